#include "platform/core/Random.hpp"

namespace lumi {

Random& Random::instance() {
    static Random random;
    return random;
}

void Random::seed(uint32_t value) {
    engine_.seed(value);
}

uint32_t Random::next32() {
    return static_cast<uint32_t>(engine_());
}

int32_t Random::rangeInt(int32_t low, int32_t high) {
    if (low >= high) return low;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    // Rejection sampling keeps the distribution exactly uniform and the same on every library.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t value;
    do {
        value = next32();
    } while (value >= limit);
    return static_cast<int32_t>(low + static_cast<int64_t>(value % span));
}

}  // namespace lumi
