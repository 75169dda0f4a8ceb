/*
 * Converts text between standard UTF-8 and the forms JNI takes and gives, and shortens outside
 * text for log lines. Both directions pass through single code points: decodeUtf8 feeds
 * toModifiedUtf8 on the way into the JVM, fromUtf16 joins surrogates on the way out, and
 * appendUtf8 does the encoding for both. No state is kept between calls. When the JVM fails, the
 * pending exception is cleared and logged here, so callers see only a null or empty result.
 */
#include "hosts/jni/JniStrings.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/Log.hpp"

namespace lumi::jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point from the front of `in`, which it consumes; kReplacement for an ill-formed
// sequence (overlong forms, encoded surrogates, values beyond U+10FFFF, truncation).
char32_t decodeUtf8(std::string_view& in) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(in[i]); };
    // Needs a non-empty view; toModifiedUtf8 checks that before each call.
    uint8_t lead = byte(0);
    size_t length;
    char32_t cp;
    char32_t minimum;
    if (lead < 0x80) {
        in.remove_prefix(1);
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // `minimum` is the smallest code point that needs this length. C0 80 decodes to 0, which
        // is below 0x80, so it is refused as overlong.
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A stray continuation byte or F8 to FF. One byte is dropped so that the caller's loop
        // moves on.
        in.remove_prefix(1);
        return kReplacement;
    }
    // Stops at the first byte that is not a continuation and leaves it unread, as it may start the
    // next character: E2 82 41 gives one U+FFFD, then 'A'.
    size_t i = 1;
    for (; i < length && i < in.size() && (byte(i) & 0xC0) == 0x80; ++i)
        cp = (cp << 6) | (byte(i) & 0x3F);
    in.remove_prefix(i);
    if (i < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    return cp;
}

// Does not refuse surrogates, because toModifiedUtf8 relies on getting them as three bytes each.
// U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string printablePrefix(std::string_view text, size_t maxBytes) {
    size_t end = std::min(text.size(), maxBytes);
    // Back to the start of a UTF-8 sequence, so the prefix never ends in half a character.
    if (end < text.size())
        while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80)
            --end;
    std::string out;
    // Bytes from 0x80 up pass unchanged, which keeps multi-byte characters whole. Without the cast
    // they would be negative where char is signed, and would turn into '?'.
    for (char c : text.substr(0, end))
        out += (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return out;
}

}  // namespace

std::string toModifiedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t cp = decodeUtf8(utf8);
        if (cp == 0) {
            // NewStringUTF reads up to the first zero byte, so a raw NUL would cut the text short.
            out += "\xC0\x80";
        } else if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00: six bytes in place of four.
            cp -= 0x10000;
            appendUtf8(out, 0xD800 + (cp >> 10));
            appendUtf8(out, 0xDC00 + (cp & 0x3FF));
        } else {
            appendUtf8(out, cp);
        }
    }
    return out;
}

std::string fromUtf16(const jchar* units, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t unit = units[i];
        // The bound on i + 1 comes before the reads of the next unit, so a high surrogate at the
        // very end counts as unpaired.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

jstring newString(JNIEnv* env, std::string_view utf8) {
    jstring text = env->NewStringUTF(toModifiedUtf8(utf8).c_str());
    if (!text) {
        // Most JNI calls are not allowed while an exception is pending.
        env->ExceptionClear();
        log("jni", "the JVM could not make a string");
    }
    return text;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize length = env->GetStringLength(text);
    // The length is fetched separately because the lent characters need not end in a zero. They
    // must go back through ReleaseStringChars once converted.
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        env->ExceptionClear();
        log("jni", "the JVM could not lend a string's characters");
        return {};
    }
    std::string out = fromUtf16(units, static_cast<size_t>(length));
    env->ReleaseStringChars(text, units);
    return out;
}

JavaText readJavaText(JNIEnv* env, jstring text, size_t maxUnits) {
    JavaText out;
    if (!text) return out;
    out.isNull = false;
    jsize length = env->GetStringLength(text);
    out.units = static_cast<size_t>(length);
    // With 100 units and a `maxUnits` of 40, 40 are taken, `cut` is true and `units` stays 100. If
    // the limit falls inside a surrogate pair, the half that was read becomes U+FFFD.
    jsize taken = static_cast<jsize>(std::min<size_t>(out.units, maxUnits));
    out.cut = taken < length;
    std::vector<jchar> units(static_cast<size_t>(taken));
    if (taken > 0) env->GetStringRegion(text, 0, taken, units.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        log("jni", "the JVM could not lend a string's characters");
        // Makes forLog add the length even though no text was read.
        out.cut = true;
        return out;
    }
    out.utf8 = fromUtf16(units.data(), units.size());
    return out;
}

std::string forLog(std::string_view text, size_t maxBytes) {
    std::string out = printablePrefix(text, maxBytes);
    if (maxBytes < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string forLog(const JavaText& text, size_t maxBytes) {
    if (text.isNull) return "null";
    std::string out = printablePrefix(text.utf8, maxBytes);
    // `cut` counts too, since text already shortened by readJavaText may fit in `maxBytes`. The
    // length is in UTF-16 units, the only full size known without reading the whole string.
    if (text.cut || maxBytes < text.utf8.size())
        out += "... (" + std::to_string(text.units) + " characters)";
    return out;
}

}  // namespace lumi::jni
