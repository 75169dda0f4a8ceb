#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lumi {

class Scene;

// Random play for soak tests: taps on what the running scene shows, drags, taps anywhere, waits,
// the back key and trips to the background, as runner script lines. The monkey draws from its
// own random engine, so the game's random sequence is the one a script of the same lines gives:
// its log replays the run exactly.
class Monkey {
  public:
    // A `child` monkey plays as a small child does with a parental gate in front of every way
    // out (family mode): besides taps and drags, holds of 0.3 to 4 s and bursts of fast taps.
    Monkey(uint32_t seed, double seconds, bool child = false);

    // The lines that start every run (how the simulated host answers).
    std::vector<std::string> prelude();
    // The next script line for the scene on screen; empty when the simulated time is used up.
    std::string next(Scene* running, double now);

  private:
    double uniform(double lo, double hi);
    bool chance(double p);
    // The centre, in design points, of a random visible node with a size that lies on screen.
    bool pickTarget(Scene* scene, double& x, double& y);

    std::string childLine(Scene* running);

    std::mt19937 random_;
    double end_;
    bool child_;
    bool inBackground_ = false;
    // The rest of a gesture that takes several lines (a hold, a burst of taps).
    std::vector<std::string> pending_;
};

// Watches for the state a child cannot leave: input switched off, no transition and no action
// running anywhere, for longer than kFreezeSeconds.
class FreezeWatch {
  public:
    static constexpr double kFreezeSeconds = 2.0;

    // Called after each frame; true once when a still spell passes the limit.
    bool frameDone(double dt);

  private:
    double still_ = 0;
    bool reported_ = false;
};

}  // namespace lumi
