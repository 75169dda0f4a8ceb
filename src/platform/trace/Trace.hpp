#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lumi {

// The double that prints like the float (0.1f as 0.1, not 0.10000000149011612), for JSON output.
double floatForJson(float value);

// One JSON object per line, each stamped with the stage's simulated time. Engine services write
// their own events, so game code never has to remember to trace.
class Trace {
  public:
    static Trace& instance();

    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    // A trace that would grow past `bytes` (0: no limit) ends there with one last line saying so,
    // so a host that calls into the game in a loop cannot fill the disk. Counts from the next
    // open.
    void setSizeLimit(uint64_t bytes);

    void setTime(double seconds);
    double time() const;

    void scene(std::string_view name, std::optional<double> fade);
    void effect(std::string_view file, bool loop);
    void effects(std::string_view op);
    void music(std::string_view op, std::string_view file = {}, bool loop = false);
    void volume(std::string_view which, float value);
    void host(std::string_view method, std::string_view sig, const nlohmann::json& args,
              std::optional<bool> ret);
    void url(std::string_view url, bool accepted);
    // A way out of the app met a parental gate: which one, whether it let it pass and why.
    void leave(std::string_view way, bool passed, std::string_view why);
    void kvBool(std::string_view key, bool value);
    void kvInt(std::string_view key, int64_t value);
    void kvFloat(std::string_view key, float value);
    void file(std::string_view op, std::string_view name);
    void input(bool enabled);
    void ad(std::string_view op, std::string_view placement);
    void capture(std::string_view name, bool ok);
    // `level` is left out for debug lines; "warning" or "error" otherwise.
    void log(std::string_view tag, std::string_view text, const char* level = nullptr);
    void draw(int drawCalls, int quads);

    // Any other event: `fields` is merged into the line after `t` and `ev`.
    void event(std::string_view ev, nlohmann::json fields);

  private:
    Trace() = default;

    mutable std::mutex mutex_;
    std::ofstream out_;
    double time_ = 0;
    uint64_t sizeLimit_ = 0;
    uint64_t written_ = 0;
    bool full_ = false;
};

}  // namespace lumi
