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

// At most `maxUnits` UTF-16 units of a Java string, as standard UTF-8. Only that much is copied
// out of the JVM, so a huge string costs no more than a short one.
struct JavaText {
    std::string utf8;
    bool isNull = true;
    // The Java string is longer than what was read.
    bool cut = false;
    size_t units = 0;
};
JavaText readJavaText(JNIEnv* env, jstring text, size_t maxUnits);

// A short, printable prefix of outside text for a log line: control characters as '?', and the
// full length when it was cut.
std::string forLog(std::string_view text, size_t maxBytes = 40);
std::string forLog(const JavaText& text, size_t maxBytes = 40);

}  // namespace lumi::jni
