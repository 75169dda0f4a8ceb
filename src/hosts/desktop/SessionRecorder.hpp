#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Types.hpp"

namespace lumi {

// What one step of the desktop loop fed the game, as the runner can feed it again.
struct RecordedStep {
    enum class Kind { Nothing, Down, Move, Up, Back, Background, Foreground, Native };
    Kind kind = Kind::Nothing;
    // Down, Move, Up: design points.
    Vec2 point;
    // Native: the native's name.
    std::string native;
    // What the desktop answered to the URLs the game opened in this step; written before the
    // step so that the runner's simulated host answers the same.
    std::vector<std::pair<std::string, bool>> urlAnswers;
};

// Writes a desktop session as a runner script: a first comment line with the options that replay
// it, then one command per loop step that carried input and `wait` for each run of steps that did
// not. The runner's input commands each run one frame, so the desktop loop feeds at most one
// input per step and a step with input is written as that command alone.
class SessionRecorder {
  public:
    struct Start {
        uint32_t seed = 1;
        Size window;
        // "KEY=TYPE:VALUE": the store the session started from.
        std::vector<std::string> store;
        // Family mode, which the runner starts without.
        bool family = false;
    };

    ~SessionRecorder();

    // False, with a log line, when the file cannot be written.
    bool open(const std::string& path, const Start& start);
    bool isOpen() const { return out_.is_open(); }
    void step(const RecordedStep& step);
    // Writes the last run of waiting steps and closes the file.
    void close();

    // The header line's options, quoted for a POSIX shell where needed.
    static std::string replayOptions(const Start& start);
    // Shortest text that reads back (as the runner reads numbers) to exactly this float.
    static std::string formatCoordinate(float value);
    // Text S with round(S * 60) == frames.
    static std::string formatWait(uint64_t frames);

  private:
    void flushWait();
    void writeUrlAnswer(const std::string& url, bool accepted);
    void writeLine(const std::string& line);

    std::ofstream out_;
    std::string path_;
    uint64_t waiting_ = 0;
    bool failed_ = false;
};

}  // namespace lumi
