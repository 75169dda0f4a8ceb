#pragma once

#include <cctype>
#include <string>

namespace lumi::test {

// How often `what` occurs in `text`, counting occurrences that do not overlap.
inline long occurrences(const std::string& text, const std::string& what) {
    long n = 0;
    if (what.empty()) return n;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// How many keys <key>PREFIX<digits></key> a property list's text holds.
inline long numberedKeys(const std::string& text, const std::string& prefix) {
    const std::string open = "<key>" + prefix;
    long n = 0;
    for (auto at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const auto first = at + open.size();
        auto end = first;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > first && text.compare(end, 6, "</key>") == 0) ++n;
    }
    return n;
}

}  // namespace lumi::test
