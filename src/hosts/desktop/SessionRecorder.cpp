/*
 * Writes a played session as a text script, one command per line, that the runner can replay. open
 * starts the file with the options of the session, and step then adds a line for each input. Steps
 * without input are only counted in waiting_, and flushWait turns the count into one wait line
 * before anything else is written. close, which the destructor calls too, writes the last wait.
 */
#include "hosts/desktop/SessionRecorder.hpp"

#include <charconv>
#include <string_view>

#include "platform/core/FromChars.hpp"
#include "platform/core/Log.hpp"

namespace lumi {

namespace {

// Without a precision, to_chars gives the shortest text that reads back to the same value of the
// same type, and it ignores the locale, so the decimal sign is a point.
template <typename T>
std::string shortest(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// As the runner reads a number: a double.
double readBack(const std::string& text) {
    double value = 0;
    fromChars(text.data(), text.data() + text.size(), value);
    return value;
}

// Text made only of harmless characters stays as it is. Other text goes in single quotes, and a
// quote inside closes them, adds an escaped one and opens them again: it's becomes 'it'\''s'.
// Empty text becomes '', or the option would lose its value.
std::string shellQuoted(const std::string& text) {
    bool plain = !text.empty();
    for (char c : text) {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && std::string_view("_./:=+,-@%").find(c) == std::string_view::npos)
            plain = false;
    }
    if (plain) return text;
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

SessionRecorder::~SessionRecorder() {
    close();
}

bool SessionRecorder::open(const std::string& path, const Start& start) {
    // A recording still open is finished first, so its last wait goes to the old file and not to
    // the new one.
    close();
    out_.open(path, std::ios::trunc);
    if (!out_) {
        log("desktop", "cannot write the recording '" + path + "'");
        return false;
    }
    path_ = path;
    failed_ = false;
    waiting_ = 0;
    // The options stand behind a '#', which makes the line a comment in the script.
    writeLine("# replay: " + replayOptions(start));
    return isOpen();
}

void SessionRecorder::step(const RecordedStep& step) {
    if (!isOpen()) return;
    using Kind = RecordedStep::Kind;
    // Answers go before the input of the same step, so the runner knows them by the time the game
    // asks. The waits counted so far are written first to keep the answers at their place in time;
    // if the step has no input, it then starts a new count at 1.
    if (!step.urlAnswers.empty()) {
        flushWait();
        for (const auto& [url, accepted] : step.urlAnswers)
            writeUrlAnswer(url, accepted);
    }
    if (step.kind == Kind::Nothing) {
        ++waiting_;
        return;
    }
    // The wait covers the steps before this one. The step with the input is not counted, as its
    // own line stands for it.
    flushWait();
    auto touch = [&](const char* command) {
        return std::string(command) + ' ' + formatCoordinate(step.point.x) + ' ' +
               formatCoordinate(step.point.y);
    };
    switch (step.kind) {
        case Kind::Down:
            writeLine(touch("down"));
            break;
        case Kind::Move:
            writeLine(touch("move"));
            break;
        case Kind::Up:
            writeLine(touch("up"));
            break;
        case Kind::Back:
            writeLine("back");
            break;
        case Kind::Background:
            writeLine("background");
            break;
        case Kind::Foreground:
            writeLine("foreground");
            break;
        case Kind::Native:
            writeLine("native " + step.native);
            break;
        case Kind::Nothing:
            break;
    }
}

// Does nothing on a recording that is not open, so calling it twice is harmless. Steps without
// input at the end would be lost without the flush.
void SessionRecorder::close() {
    if (!isOpen()) return;
    flushWait();
    out_.close();
    if (failed_ || out_.fail()) log("desktop", "the recording '" + path_ + "' is incomplete");
}

void SessionRecorder::writeUrlAnswer(const std::string& url, bool accepted) {
    // A script line ends its words at blanks and its command at '#'; the part before a '#' is a
    // prefix of the URL, and the runner answers by prefix.
    std::string prefix = url.substr(0, url.find('#'));
    // An empty prefix is refused as well; it would match every URL.
    bool writable = !prefix.empty();
    for (unsigned char c : prefix)
        if (c <= 0x20 || c == 0x7F) writable = false;
    if (!writable) {
        log("desktop", "the recording cannot say how a URL with blanks was answered");
        return;
    }
    writeLine("url-accept " + prefix + (accepted ? " true" : " false"));
}

void SessionRecorder::flushWait() {
    if (waiting_ == 0) return;
    writeLine("wait " + formatWait(waiting_));
    waiting_ = 0;
}

void SessionRecorder::writeLine(const std::string& line) {
    out_ << line << '\n';
    // Flushed per line: a session that ends abruptly still leaves a script up to its last input.
    out_.flush();
    // A failure is logged once, and failed_ stays set so that close can say the recording is
    // incomplete.
    if (!out_ && !failed_) {
        failed_ = true;
        log("desktop", "writing the recording '" + path_ + "' failed");
    }
}

// Gives for example "--seed 7 --window 960x640", then one --kv for each stored value, quoted so
// that the line can be pasted into a shell.
std::string SessionRecorder::replayOptions(const Start& start) {
    std::string options = "--seed " + std::to_string(start.seed) + " --window " +
                          shortest(start.window.width) + "x" + shortest(start.window.height);
    for (const std::string& value : start.store)
        options += " --kv " + shellQuoted(value);
    if (start.family) options += " --family";
    return options;
}

// The runner reads a double and narrows it to a float, and rounding twice can miss the original.
// The short text is therefore tried first, as "0.1" for 0.1f; if it does not come back equal, the
// digits of the exact double are written.
std::string SessionRecorder::formatCoordinate(float value) {
    std::string text = shortest(value);
    if (static_cast<float>(readBack(text)) == value) return text;
    return shortest(static_cast<double>(value));
}

// Waits are written in seconds at 60 steps each: 90 steps give "1.5", which times 60 is 90 again.
std::string SessionRecorder::formatWait(uint64_t frames) {
    // The shortest text reads back to the same double, and that double times 60 rounds to frames.
    return shortest(static_cast<double>(frames) / 60.0);
}

}  // namespace lumi
