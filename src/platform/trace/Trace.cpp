/*
 * Writes events to a file as one JSON object per line, flushed after each. The named methods only
 * build the fields of their event and hand them to event(), which stamps the time last given to
 * setTime, applies the size limit and writes. One mutex guards the stream, the time and the byte
 * count, so events from several threads come out as whole lines. While no file is open, events are
 * dropped.
 */
#include "platform/trace/Trace.hpp"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/FromChars.hpp"
#include "platform/core/Log.hpp"

namespace lumi {

using nlohmann::json;

// Prints the float in its shortest form and parses that text as a double: 0.1f becomes "0.1" and
// then the double 0.1. NaN and infinities go back unchanged, which the JSON library writes as
// null.
double floatForJson(float value) {
    if (!std::isfinite(value)) return value;
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double out = value;
    if (ec == std::errc()) fromChars(buffer, end, out);
    return out;
}

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

// Closes first, because an ofstream that is still open refuses a second open. Whatever the path
// held is discarded, and the byte count and the full mark start over with the new file.
bool Trace::open(const std::string& path) {
    std::lock_guard lock(mutex_);
    out_.close();
    out_.open(path, std::ios::out | std::ios::trunc);
    written_ = 0;
    full_ = false;
    return out_.is_open();
}

void Trace::setSizeLimit(uint64_t bytes) {
    std::lock_guard lock(mutex_);
    sizeLimit_ = bytes;
}

void Trace::close() {
    std::lock_guard lock(mutex_);
    out_.close();
}

bool Trace::isOpen() const {
    std::lock_guard lock(mutex_);
    return out_.is_open();
}

void Trace::setTime(double seconds) {
    std::lock_guard lock(mutex_);
    time_ = seconds;
}

double Trace::time() const {
    std::lock_guard lock(mutex_);
    return time_;
}

void Trace::event(std::string_view ev, json fields) {
    // Filled under the lock but logged after it: mutex_ is not recursive, so a log call that
    // traces itself from inside the block would deadlock.
    std::string limitText;
    {
        std::lock_guard lock(mutex_);
        if (!out_.is_open() || full_) return;
        // Rounded to the microsecond so that a trace reads as the frame times it stands for.
        double t = std::round(time_ * 1e6) / 1e6;
        json line = {{"t", t}, {"ev", ev}};
        // A field named "t" or "ev" would replace the stamp set above.
        for (auto& [key, value] : fields.items())
            line[key] = std::move(value);
        // Bytes that are not valid UTF-8 become replacement characters; by default dump would
        // throw on them.
        std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
        // The 1 is the newline. With a limit of 100 and 60 bytes written, a text of 39 still fits
        // and one of 40 ends the trace. The closing line takes the place of that event and is not
        // measured itself, so the file can end above the limit.
        if (sizeLimit_ && written_ + text.size() + 1 > sizeLimit_) {
            full_ = true;
            limitText = "the trace reached its limit of " + std::to_string(sizeLimit_) +
                        " bytes; later events are left out";
            text = json{{"t", t},
                        {"ev", "log"},
                        {"tag", "trace"},
                        {"text", limitText},
                        {"level", "warning"}}
                       .dump();
        }
        out_ << text << '\n';
        out_.flush();
        written_ += text.size() + 1;
    }
    // Outside the lock: the log line comes back here, and finds the trace full.
    if (!limitText.empty()) logWarning("trace", limitText);
}

void Trace::scene(std::string_view name, std::optional<double> fade) {
    // A missing fade is written as null, so the key is present in every scene event.
    event("scene", {{"name", name}, {"fade", fade ? json(*fade) : json(nullptr)}});
}

void Trace::effect(std::string_view file, bool loop) {
    event("effect", {{"file", file}, {"loop", loop}});
}

void Trace::effects(std::string_view op) {
    event("effects", {{"op", op}});
}

void Trace::music(std::string_view op, std::string_view file, bool loop) {
    json fields = {{"op", op}};
    if (op == "play") {
        fields["file"] = file;
        fields["loop"] = loop;
    }
    event("music", std::move(fields));
}

void Trace::volume(std::string_view which, float value) {
    // The field is named after the volume itself: which "x" at 0.5 gives "x":0.5.
    event("volume", {{std::string(which), floatForJson(value)}});
}

void Trace::host(std::string_view method, std::string_view sig, const json& args,
                 std::optional<bool> ret) {
    json fields = {{"method", method}, {"sig", sig}, {"args", args}};
    if (ret) fields["ret"] = *ret;
    event("host", std::move(fields));
}

void Trace::url(std::string_view url, bool accepted) {
    event("url", {{"url", url}, {"accepted", accepted}});
}

void Trace::leave(std::string_view way, bool passed, std::string_view why) {
    event("leave", {{"way", way}, {"passed", passed}, {"why", why}});
}

void Trace::kvBool(std::string_view key, bool value) {
    event("kv", {{"key", key}, {"type", "bool"}, {"value", value}});
}

void Trace::kvInt(std::string_view key, int64_t value) {
    event("kv", {{"key", key}, {"type", "int"}, {"value", value}});
}

void Trace::kvFloat(std::string_view key, float value) {
    event("kv", {{"key", key}, {"type", "float"}, {"value", floatForJson(value)}});
}

void Trace::file(std::string_view op, std::string_view name) {
    event("file", {{"op", op}, {"name", name}});
}

void Trace::input(bool enabled) {
    event("input", {{"enabled", enabled}});
}

void Trace::ad(std::string_view op, std::string_view placement) {
    event("ad", {{"op", op}, {"placement", placement}});
}

void Trace::capture(std::string_view name, bool ok) {
    event("capture", {{"name", name}, {"ok", ok}});
}

void Trace::log(std::string_view tag, std::string_view text, const char* level) {
    if (level)
        event("log", {{"tag", tag}, {"text", text}, {"level", level}});
    else
        event("log", {{"tag", tag}, {"text", text}});
}

void Trace::draw(int drawCalls, int quads) {
    event("draw", {{"calls", drawCalls}, {"quads", quads}});
}

}  // namespace lumi
