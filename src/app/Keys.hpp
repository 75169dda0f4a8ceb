/*
 * Gives code that writes a setting and code that reads it one shared spelling; the two strings
 * holding %d are patterns that need a number formatted in before use as a key.
 */
#pragma once

// Persistent key-value keys, written exactly as stored.
namespace keys {
inline constexpr const char* kIsGameLaunchFirstTime = "isGameLaunchFirstTime";
inline constexpr const char* kIsMusicOn = "isMusicOn";
inline constexpr const char* kIsSoundOn = "isSoundOn";
inline constexpr const char* kIsReviewCancle = "isReviewCancle";
inline constexpr const char* kAdScaleRatio = "AdScaleRatio";
inline constexpr const char* kCurrentBalence = "Current_Balence";
inline constexpr const char* kPasswordReset = "password_reset";
inline constexpr const char* kPsswordFormat = "Pssword_%d";
inline constexpr const char* kPsswordBoolFormat = "Pssword_bool_%d";
}  // namespace keys
