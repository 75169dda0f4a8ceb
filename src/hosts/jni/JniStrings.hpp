#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace lumi::jni {

// JNI speaks "modified UTF-8": NUL as C0 80 and characters beyond U+FFFF as two encoded
// surrogates. Ill-formed input bytes become U+FFFD, so NewStringUTF always gets valid text.
std::string toModifiedUtf8(std::string_view utf8);
// UTF-16 code units to standard UTF-8; an unpaired surrogate becomes U+FFFD.
std::string fromUtf16(const jchar* units, size_t count);

// A new local reference, or null (with any pending exception cleared and a log line) when the JVM
// cannot make one.
jstring newString(JNIEnv* env, std::string_view utf8);
// The text of a Java string as standard UTF-8; empty for null.
std::string toUtf8(JNIEnv* env, jstring text);

}  // namespace lumi::jni
