#pragma once

#include <cstdint>
#include <random>

namespace lumi {

// The one seedable source of randomness; the same seed replays the same game.
class Random {
  public:
    static Random& instance();

    void seed(uint32_t value);
    uint32_t next32();
    // Uniform in [low, high], both ends included; low > high gives low.
    int32_t rangeInt(int32_t low, int32_t high);

  private:
    std::mt19937 engine_{1};
};

}  // namespace lumi
