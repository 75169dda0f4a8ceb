/*
 * Converts whole words only, so leftover characters make a text fail instead of being dropped.
 */
#include "hosts/common/StrictText.hpp"

#include <cmath>
#include <system_error>

#include "platform/core/FromChars.hpp"

namespace lumi {

bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // Stepped over here, so fromChars never sees the plus sign.
    if (*begin == '+') ++begin;
    auto [ptr, ec] = fromChars(begin, end, value);
    // Reaching `end` is what refuses "12px".
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool parseBool(const std::string& text, bool& value) {
    if (text == "true" || text == "false") {
        value = text == "true";
        return true;
    }
    return false;
}

}  // namespace lumi
