/*
 * Feeds the input through property-list parsing into a particle definition and traps on a bad
 * emission rate.
 */
#include "FuzzSupport.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/storage/PropertyList.hpp"

using namespace lumi;

// A particle definition from the pack: any property-list text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writableDirectory();
    ValueMap dict = PropertyList::readDictionaryFromString(fuzz::asText(data, size));
    ParticleDefinition definition = ParticleDefinition::fromDictionary(dict, "fuzz.plist");
    double rate = definition.emissionRate();
    // Negated so that NaN traps too; `rate < 0` would let it pass.
    if (!(rate >= 0)) __builtin_trap();
    return 0;
}
