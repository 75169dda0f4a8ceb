#pragma once

#include <string>
#include <string_view>

#include "platform/storage/Value.hpp"

namespace lumi {

// XML property lists (the Apple plist 1.0 text format) whose root is a dictionary. Elements:
// string, real, integer, true, false, dict, array; date and data read as their text.
class PropertyList {
  public:
    // Containers nest at most this deep (the root dictionary counts as 1).
    static constexpr int kMaxDepth = 64;

    // Resolved through FileUtils::fullPathForFilename. A missing file is an empty dictionary; a
    // malformed one is an empty dictionary and one "plist" log line.
    static ValueMap readDictionary(const std::string& nameOrPath);
    static ValueMap readDictionaryFromString(std::string_view text);

    // Written atomically through FileUtils (traced, subject to write faults); `path` is absolute
    // or relative to the writable directory. Null values are left out. False, with a log line,
    // when the dictionary nests too deep or the write fails.
    static bool writeDictionary(const ValueMap& dict, const std::string& path);
    // The document text; empty when the dictionary nests deeper than kMaxDepth.
    static std::string toXml(const ValueMap& dict);
};

}  // namespace lumi
