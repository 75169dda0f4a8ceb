#include "hosts/headless/Script.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace lumi {

namespace {

enum class Arg { Number, Text, Bool, Rest };

// One line plays at most a day of simulated time, so its frame count is always a sound integer.
constexpr double kMaxSeconds = 24 * 60 * 60;

struct Shape {
    std::vector<Arg> required;
    std::vector<Arg> optional;
    bool morePoints = false;  // any number of further X Y pairs
};

const std::map<std::string, Shape>& commandShapes() {
    using enum Arg;
    static const std::map<std::string, Shape> shapes = {
        {"wait", {{Number}, {}}},
        {"tap", {{Number, Number}, {}}},
        {"down", {{Number, Number}, {}}},
        {"move", {{Number, Number}, {}}},
        {"up", {{Number, Number}, {}}},
        {"drag", {{Number, Number, Number, Number, Number}, {}}},
        {"path", {{Number, Number, Number, Number, Number}, {}, true}},
        {"tap-image", {{Text}, {}}},
        {"back", {{}, {}}},
        {"background", {{}, {}}},
        {"foreground", {{}, {}}},
        {"shot", {{Text}, {}}},
        {"dump", {{Text}, {}}},
        {"globals", {{Text}, {}}},
        {"kv", {{Text}, {}}},
        {"native", {{Text}, {Text}}},
        {"host-return", {{Text, Bool}, {}}},
        {"url-accept", {{Text, Bool}, {}}},
        {"ad-available", {{Text, Bool}, {}}},
        {"ad-banner-height", {{Number}, {}}},
        {"ad-event", {{Text, Text}, {}}},
        {"fault", {{Text}, {Text}}},
    };
    return shapes;
}

bool checkArg(Arg kind, const std::string& text, std::string& message) {
    if (kind == Arg::Number) {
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

}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands,
                 ScriptError& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand cmd;
        cmd.line = lineNo;
        if (!(words >> cmd.name)) continue;
        for (std::string w; words >> w;)
            cmd.args.push_back(w);

        auto shape = commandShapes().find(cmd.name);
        if (shape == commandShapes().end()) {
            error = {lineNo, "unknown command '" + cmd.name + "'"};
            return false;
        }
        const Shape& s = shape->second;
        size_t n = cmd.args.size();
        const bool countFits =
            s.morePoints ? n >= s.required.size() && n % 2 == 1
                         : n >= s.required.size() && n <= s.required.size() + s.optional.size();
        if (s.morePoints && !countFits) {
            error = {lineNo, "'" + cmd.name + "' takes a time and two or more X Y points, got " +
                                 std::to_string(n) + " argument(s)"};
            return false;
        }
        if (!countFits) {
            std::string expected = std::to_string(s.required.size());
            if (!s.optional.empty())
                expected += " to " + std::to_string(s.required.size() + s.optional.size());
            error = {lineNo, "'" + cmd.name + "' takes " + expected + " argument(s), got " +
                                 std::to_string(n)};
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            Arg kind = i < s.required.size() ? s.required[i]
                       : s.morePoints        ? Arg::Number
                                             : s.optional[i - s.required.size()];
            std::string message;
            if (!checkArg(kind, cmd.args[i], message)) {
                error = {lineNo, message};
                return false;
            }
        }
        if (cmd.name == "wait" || cmd.name == "drag" || cmd.name == "path") {
            const std::string& time = cmd.name == "path" ? cmd.args.front() : cmd.args.back();
            double seconds;
            parseNumber(time, seconds);
            if (seconds < 0) {
                error = {lineNo, "negative time: '" + time + "'"};
                return false;
            }
            if (seconds > kMaxSeconds) {
                error = {lineNo, "time longer than a day: '" + cmd.args.back() + "'"};
                return false;
            }
        }
        if (cmd.name == "fault") {
            const std::string& kind = cmd.args[0];
            if (kind == "capture-fail" && n == 1) {
            } else if (kind == "write-fail" && n == 2) {
            } else {
                error = {lineNo, "fault takes 'capture-fail' or 'write-fail GLOB'"};
                return false;
            }
        }
        if (cmd.name == "ad-event") {
            static const char* events[] = {"received",  "failed",       "will-present",
                                           "dismissed", "will-dismiss", "will-leave"};
            bool known = false;
            for (const char* e : events)
                known = known || cmd.args[1] == e;
            if (!known) {
                error = {lineNo, "unknown ad event '" + cmd.args[1] + "'"};
                return false;
            }
        }
        commands.push_back(std::move(cmd));
    }
    return true;
}

}  // namespace lumi
