/*
 * Turns the text of a runner script into checked commands and plays them on a ScriptTarget. One
 * table drives both halves: reading finds a line's row to check the count, kinds and ranges of its
 * arguments, and playing finds the same row to call its function. Play functions index and convert
 * arguments without testing them again, so a command must have passed parseScript before it
 * reaches playScriptCommand. What depends on the running game, such as whether a picture is on
 * screen, is found out only while playing.
 */
#include "hosts/headless/Script.hpp"

#include <cmath>
#include <sstream>

#include "platform/core/Types.hpp"

namespace lumi {

namespace {

// Seconds: a number that is a time, so it is also checked to be from none to a day long.
enum class Arg { Number, Seconds, Text, Bool };

using Args = std::vector<std::string>;
using Touch = ScriptTarget::Touch;

// One line plays at most a day of simulated time, so its frame count is always a sound integer.
constexpr double kMaxSeconds = 24 * 60 * 60;

// The parse result is dropped because checkArg has already accepted the text when the script was
// read.
double number(const std::string& text) {
    double v = 0;
    parseNumber(text, v);
    return v;
}

bool boolean(const std::string& text) {
    bool b = false;
    parseBool(text, b);
    return b;
}

// Counts 60 frames to a second and rounds to the nearest: 0.5 gives 30, 0.01 gives 1 (from 0.6)
// and 0.005 gives 0 (from 0.3), so callers must cope with no frames at all. The limit in checkTime
// caps the result at 5,184,000, which fits even a 32-bit long.
long frameCount(const std::string& seconds) {
    return std::lround(number(seconds) * 60);
}

// Each touch call plays a frame, so the press and the release land in separate frames.
void tap(ScriptTarget& target, double x, double y) {
    target.touch(Touch::Down, x, y);
    target.touch(Touch::Up, x, y);
}

void drag(const Args& a, ScriptTarget& target) {
    double x1 = number(a[0]), y1 = number(a[1]), x2 = number(a[2]), y2 = number(a[3]);
    long n = frameCount(a[4]);
    target.touch(Touch::Down, x1, y1);
    // Counting from 1 to n makes the last move land on the end point. With n at 0 the body is
    // skipped, so the division by n never sees zero and only the down and the up are played.
    for (long i = 1; i <= n; ++i) {
        double f = double(i) / double(n);
        target.touch(Touch::Move, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
    }
    target.touch(Touch::Up, x2, y2);
}

// Follows a line through two or more points at constant speed, whatever the lengths of its legs.
// The first argument is the time and the rest are X Y pairs; the argument count checked by
// checkLine ensures that at least two points exist, which front(), back() and the first leg need.
void path(const Args& a, ScriptTarget& target) {
    std::vector<Vec2> points;
    for (size_t i = 1; i + 1 < a.size(); i += 2)
        points.push_back({float(number(a[i])), float(number(a[i + 1]))});
    // Distance travelled on arrival at each point. Points (0,0), (30,0) and (30,10) give 0, 30 and
    // 40, so with n at 4 the moves are at distances 10, 20, 30 and 40: three on the first leg and
    // one on the second.
    std::vector<double> reach{0};
    for (size_t i = 1; i < points.size(); ++i) {
        Vec2 d = points[i] - points[i - 1];
        reach.push_back(reach.back() + std::hypot(double(d.x), double(d.y)));
    }
    long n = frameCount(a[0]);
    target.touch(Touch::Down, points.front().x, points.front().y);
    size_t leg = 1;
    for (long i = 1; i <= n; ++i) {
        // Moves are spread evenly over the length of the whole line.
        double at = reach.back() * double(i) / double(n);
        // `at` only grows, so the leg never has to step back, and a loop is needed because one
        // frame may pass several short legs. The test on `leg + 1` keeps the index on the last leg
        // even if rounding puts `at` slightly past the end.
        while (leg + 1 < points.size() && reach[leg] < at)
            ++leg;
        double len = reach[leg] - reach[leg - 1];
        // A leg between two equal points has no length; taking 1 puts the touch on its end point
        // instead of dividing by zero.
        double f = len > 0 ? (at - reach[leg - 1]) / len : 1;
        Vec2 from = points[leg - 1], to = points[leg];
        target.touch(Touch::Move, from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
    }
    target.touch(Touch::Up, points.back().x, points.back().y);
}

// Passes `ok` through so that a table row can return it directly; `error` is left alone on
// success.
bool written(bool ok, const std::string& file, std::string& error) {
    if (!ok) error = "cannot write '" + file + "'";
    return ok;
}

// The allowed count depends on the first word, which the table's one-or-two range cannot express.
// The play function reads a[1] for 'write-fail' on the strength of this check.
bool checkFault(const Args& a, std::string& message) {
    if ((a[0] == "capture-fail" && a.size() == 1) || (a[0] == "write-fail" && a.size() == 2))
        return true;
    message = "fault takes 'capture-fail' or 'write-fail GLOB'";
    return false;
}

// Runs after the argument count is checked, so a[1] exists. A misspelt event thus stops the script
// while it is read, before anything has been played.
bool checkAdEvent(const Args& a, std::string& message) {
    static const char* events[] = {"received",  "failed",       "will-present",
                                   "dismissed", "will-dismiss", "will-leave"};
    for (const char* e : events)
        if (a[1] == e) return true;
    message = "unknown ad event '" + a[1] + "'";
    return false;
}

// One row a command: the kinds of its arguments, what else is checked when the script is read,
// and what it does when played.
struct Command {
    const char* name;
    std::vector<Arg> required;
    std::vector<Arg> optional = {};
    bool morePoints = false;  // any number of further X Y pairs
    // Null when the count and the kinds of the arguments say enough; checkLine tests for that.
    // `play` is called without such a test, so a new row must set it.
    bool (*check)(const Args&, std::string& message) = nullptr;
    bool (*play)(const Args&, ScriptTarget&, std::string& error);
};

// Built on the first call and kept until the program ends, so pointers to its rows from
// findCommand stay valid.
const std::vector<Command>& commandTable() {
    using enum Arg;
    static const std::vector<Command> table = {
        {.name = "wait",
         .required = {Seconds},
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 t.frames(frameCount(a[0]));
                 return true;
             }},
        {.name = "tap",
         .required = {Number, Number},
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 tap(t, number(a[0]), number(a[1]));
                 return true;
             }},
        {.name = "down",
         .required = {Number, Number},
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 t.touch(Touch::Down, number(a[0]), number(a[1]));
                 return true;
             }},
        {.name = "move",
         .required = {Number, Number},
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 t.touch(Touch::Move, number(a[0]), number(a[1]));
                 return true;
             }},
        {.name = "up",
         .required = {Number, Number},
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 t.touch(Touch::Up, number(a[0]), number(a[1]));
                 return true;
             }},
        {.name = "drag",
         .required = {Number, Number, Number, Number, Seconds},
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 drag(a, t);
                 return true;
             }},
        {.name = "path",
         .required = {Seconds, Number, Number, Number, Number},
         .morePoints = true,
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 path(a, t);
                 return true;
             }},
        {.name = "tap-image",
         .required = {Text},
         .play =
             [](const Args& a, ScriptTarget& t, std::string& error) {
                 double x = 0, y = 0;
                 // The picture is looked up when the command is played, so it can be one that
                 // earlier commands brought on screen.
                 if (!t.findImageCentre(a[0], x, y)) {
                     error = "no visible node shows '" + a[0] + "'";
                     return false;
                 }
                 tap(t, x, y);
                 return true;
             }},
        {.name = "back",
         .required = {},
         .play =
             [](const Args&, ScriptTarget& t, std::string&) {
                 t.backKey();
                 return true;
             }},
        {.name = "background",
         .required = {},
         .play =
             [](const Args&, ScriptTarget& t, std::string&) {
                 t.background();
                 return true;
             }},
        {.name = "foreground",
         .required = {},
         .play =
             [](const Args&, ScriptTarget& t, std::string&) {
                 t.foreground();
                 return true;
             }},
        {.name = "shot",
         .required = {Text},
         .play =
             [](const Args& a, ScriptTarget& t, std::string& error) {
                 std::string reason;
                 if (t.writeFrame(a[0], reason)) return true;
                 // `reason` follows the closing quote directly, so the target has to supply its
                 // own separator; when it stays empty the message ends at the file name.
                 error = "cannot write the frame to '" + a[0] + "'" + reason;
                 return false;
             }},
        {.name = "dump",
         .required = {Text},
         .play = [](const Args& a, ScriptTarget& t,
                    std::string& error) { return written(t.writeSceneDump(a[0]), a[0], error); }},
        {.name = "globals",
         .required = {Text},
         .play = [](const Args& a, ScriptTarget& t,
                    std::string& error) { return written(t.writeGlobals(a[0]), a[0], error); }},
        {.name = "kv",
         .required = {Text},
         .play = [](const Args& a, ScriptTarget& t,
                    std::string& error) { return written(t.writeStore(a[0]), a[0], error); }},
        {.name = "native",
         .required = {Text},
         .optional = {Text},
         .play =
             [](const Args& a, ScriptTarget& t, std::string& error) {
                 // Native names are known to the target and not to this table, so an unknown one
                 // fails while playing and not while reading.
                 if (!t.hasNative(a[0])) {
                     error = "unknown native '" + a[0] + "'";
                     return false;
                 }
                 // A missing second argument is passed on as no value, which the target can tell
                 // apart from a text.
                 t.callNative(a[0], a.size() > 1 ? std::optional<std::string>(a[1]) : std::nullopt);
                 return true;
             }},
        {.name = "host-return",
         .required = {Text, Bool},
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 t.setHostReturn(a[0], boolean(a[1]));
                 return true;
             }},
        {.name = "url-accept",
         .required = {Text, Bool},
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 t.setUrlAccepted(a[0], boolean(a[1]));
                 return true;
             }},
        {.name = "ad-available",
         .required = {Text, Bool},
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 t.setAdAvailable(a[0], boolean(a[1]));
                 return true;
             }},
        {.name = "ad-banner-height",
         .required = {Number},
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 t.setAdBannerHeight(static_cast<float>(number(a[0])));
                 return true;
             }},
        {.name = "ad-event",
         .required = {Text, Text},
         .check = checkAdEvent,
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 t.fireAdEvent(a[0], a[1]);
                 return true;
             }},
        {.name = "fault",
         .required = {Text},
         .optional = {Text},
         .check = checkFault,
         .play =
             [](const Args& a, ScriptTarget& t, std::string&) {
                 if (a[0] == "capture-fail")
                     t.failNextCapture();
                 else
                     t.failWritesMatching(a[1]);
                 return true;
             }},
    };
    return table;
}

const Command* findCommand(const std::string& name) {
    for (const Command& c : commandTable())
        if (name == c.name) return &c;
    return nullptr;
}

// Checks the form only, and Text takes any word. The range of a Seconds argument is left to
// checkTime, which can then convert the text knowing that it parses.
bool checkArg(Arg kind, const std::string& text, std::string& message) {
    if (kind == Arg::Number || kind == Arg::Seconds) {
        double v;
        if (!parseNumber(text, v)) {
            message = "not a number: '" + text + "'";
            return false;
        }
    } else if (kind == Arg::Bool) {
        bool b;
        if (!parseBool(text, b)) {
            message = "expected true or false, got '" + text + "'";
            return false;
        }
    }
    return true;
}

bool checkTime(const std::string& text, std::string& message) {
    double seconds = number(text);
    if (seconds < 0) {
        message = "negative time: '" + text + "'";
        return false;
    }
    if (seconds > kMaxSeconds) {
        message = "time longer than a day: '" + text + "'";
        return false;
    }
    return true;
}

// The shape and the further checks of one line; false with a message.
bool checkLine(const Command& c, const ScriptCommand& cmd, std::string& message) {
    size_t n = cmd.args.size();
    // With `morePoints` the count must be odd, one time plus whole pairs: `path` takes 5, 7 or 9
    // arguments, while 6 would leave an X without its Y.
    const bool countFits =
        c.morePoints ? n >= c.required.size() && n % 2 == 1
                     : n >= c.required.size() && n <= c.required.size() + c.optional.size();
    if (c.morePoints && !countFits) {
        message = "'" + cmd.name + "' takes a time and two or more X Y points, got " +
                  std::to_string(n) + " argument(s)";
        return false;
    }
    if (!countFits) {
        std::string expected = std::to_string(c.required.size());
        if (!c.optional.empty())
            expected += " to " + std::to_string(c.required.size() + c.optional.size());
        message = "'" + cmd.name + "' takes " + expected + " argument(s), got " + std::to_string(n);
        return false;
    }
    // Usable only once the count fits, since that keeps the index inside `optional`. For `native`
    // with two arguments, index 1 maps to optional[0]; for `path`, index 5 and up are Number.
    auto kindOf = [&c](size_t i) {
        return i < c.required.size() ? c.required[i]
               : c.morePoints        ? Arg::Number
                                     : c.optional[i - c.required.size()];
    };
    for (size_t i = 0; i < n; ++i)
        if (!checkArg(kindOf(i), cmd.args[i], message)) return false;
    // A second pass, so a malformed argument anywhere in the line is reported before a time out of
    // range. It also comes before the row's own check, which may rely on every argument being well
    // formed.
    for (size_t i = 0; i < n; ++i)
        if (kindOf(i) == Arg::Seconds && !checkTime(cmd.args[i], message)) return false;
    return !c.check || c.check(cmd.args, message);
}

}  // namespace

// Appends to `commands` without clearing it, and after a bad line the commands read before it are
// still there, so the caller must go by the result.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands,
                 ScriptError& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // A '#' starts a comment even in the middle of a word, and words are split at white space,
        // so no argument can hold either.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand cmd;
        cmd.line = lineNo;
        // Blank and comment-only lines are skipped after being counted, which keeps reported line
        // numbers equal to those in the text.
        if (!(words >> cmd.name)) continue;
        for (std::string w; words >> w;)
            cmd.args.push_back(w);

        const Command* command = findCommand(cmd.name);
        if (!command) {
            error = {lineNo, "unknown command '" + cmd.name + "'"};
            return false;
        }
        std::string message;
        if (!checkLine(*command, cmd, message)) {
            error = {lineNo, message};
            return false;
        }
        commands.push_back(std::move(cmd));
    }
    return true;
}

// Only the name is looked up again; the arguments go to the row as they are.
bool playScriptCommand(const ScriptCommand& command, ScriptTarget& target, std::string& error) {
    const Command* row = findCommand(command.name);
    if (!row) {
        error = "unknown command '" + command.name + "'";
        return false;
    }
    return row->play(command.args, target, error);
}

}  // namespace lumi
