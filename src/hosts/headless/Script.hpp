#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hosts/common/StrictText.hpp"

namespace lumi {

// One line of a runner script, checked when the script is read: its command is known, it has the
// number of arguments the command takes and its numbers are numbers.
struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// What a script plays on: the runner's primitives. What the commands mean (a tap is a down and an
// up, the moves of a drag, times rounded to frames) stays with the command table in Script.cpp,
// so the script reader builds without the runner, the application or the game.
class ScriptTarget {
  public:
    enum class Touch { Down, Move, Up };

    virtual ~ScriptTarget() = default;

    // One touch (id 0) at a design point, then one frame.
    virtual void touch(Touch phase, double x, double y) = 0;
    virtual void frames(long n) = 0;
    // The centre, in design points, of the front-most visible node showing `image`; false when
    // no node shows it.
    virtual bool findImageCentre(const std::string& image, double& x, double& y) = 0;
    // Back key pressed and released, then one frame.
    virtual void backKey() = 0;
    // The app goes to the background / comes back, then one frame.
    virtual void background() = 0;
    virtual void foreground() = 0;

    // False when the file cannot be written; `shot` adds why to `reason` when it knows.
    virtual bool writeFrame(const std::string& file, std::string& reason) = 0;
    virtual bool writeSceneDump(const std::string& file) = 0;
    virtual bool writeGlobals(const std::string& file) = 0;
    virtual bool writeStore(const std::string& file) = 0;

    virtual bool hasNative(const std::string& name) = 0;
    // From another thread, waited for, then one frame.
    virtual void callNative(const std::string& name, const std::optional<std::string>& arg) = 0;

    virtual void setHostReturn(const std::string& method, bool value) = 0;
    virtual void setUrlAccepted(const std::string& prefix, bool accepted) = 0;
    virtual void setAdAvailable(const std::string& placement, bool available) = 0;
    virtual void setAdBannerHeight(float pixels) = 0;
    // From the plug-in's own thread, then one frame.
    virtual void fireAdEvent(const std::string& placement, const std::string& event) = 0;
    virtual void failNextCapture() = 0;
    virtual void failWritesMatching(const std::string& glob) = 0;
};

// Reads a whole script; on the first bad line, returns false and fills `error`.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, ScriptError& error);

// Plays one command read by parseScript; false with a message when the running game cannot do it
// (no such picture on screen, an unknown native, a file that cannot be written).
bool playScriptCommand(const ScriptCommand& command, ScriptTarget& target, std::string& error);

}  // namespace lumi
