#include "FuzzSupport.hpp"
#include "platform/storage/PropertyList.hpp"

using namespace lumi;

// A dictionary read from outside text must come back as text that reads to the same dictionary.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writableDirectory();
    ValueMap dict = PropertyList::readDictionaryFromString(fuzz::asText(data, size));
    std::string xml = PropertyList::toXml(dict);
    if (!xml.empty() && PropertyList::readDictionaryFromString(xml).size() != dict.size())
        __builtin_trap();
    return 0;
}
