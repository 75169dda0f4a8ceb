#include "platform/host/HostBackend.hpp"

#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/core/FromChars.hpp"

namespace lumi {

namespace {

// The shortest text that reads back as the same float, so 0.1f is traced as 0.1 rather than
// as the double it widens to.
nlohmann::json floatJson(float value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc()) return value;
    double shortest = 0;
    fromChars(text, end, shortest);
    return shortest;
}

}  // namespace

nlohmann::json toJson(const HostArg& arg) {
    return std::visit(
        [](const auto& value) -> nlohmann::json {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>)
                return floatJson(value);
            else
                return value;
        },
        arg);
}

nlohmann::json toJson(const std::vector<HostArg>& args) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& arg : args)
        array.push_back(toJson(arg));
    return array;
}

}  // namespace lumi
