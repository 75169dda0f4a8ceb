#include "platform/core/FromChars.hpp"

#include <cmath>

#include <fast_float/fast_float.h>

namespace lumi {

namespace {

// fast_float rounds a number too large to infinity and one too small to zero where the standard
// reports it out of range. Infinity is out of range unless the text spells it; zero, unless every
// digit before the exponent is a zero.
bool outOfRange(const char* first, const char* last, double parsed) {
    if (std::isinf(parsed)) {
        const char* c = first != last && *first == '-' ? first + 1 : first;
        return c == last || (*c != 'i' && *c != 'I');
    }
    if (parsed != 0) return false;
    for (const char* c = first; c != last && *c != 'e' && *c != 'E'; ++c)
        if (*c >= '1' && *c <= '9') return true;
    return false;
}

template <typename T>
std::from_chars_result parse(const char* first, const char* last, T& value) {
    T parsed = 0;
    auto [ptr, ec] = fast_float::from_chars(first, last, parsed);
    if (ec != std::errc()) return {ptr, ec};
    if (outOfRange(first, ptr, parsed)) return {ptr, std::errc::result_out_of_range};
    value = parsed;
    return {ptr, ec};
}

}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return parse(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return parse(first, last, value);
}

}  // namespace lumi
