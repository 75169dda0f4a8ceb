#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumi::test {

// One run of a runner program on a script, in a fresh temporary directory.
struct RunResult {
    int exitCode = -1;
    std::string stderrText;
    std::filesystem::path dir;  // holds the script, trace, data/ and every file the script writes
    std::vector<nlohmann::json> trace;

    std::filesystem::path data() const { return dir / "data"; }
    nlohmann::json readJson(const std::string& name) const;
    // Trace events of one kind, in order.
    std::vector<nlohmann::json> events(const std::string& ev) const;
};

// Runs `program --headless --script S --trace T --data D [extra...]` with the working directory
// set to the run's directory, so relative file names in the script land there.
RunResult runScript(const std::string& program, const std::string& script,
                    const std::vector<std::string>& extraArgs = {});

}  // namespace lumi::test

namespace lumi::test {
// A real PNG of one colour, for asset folders made by tests.
bool writeSolidPng(const std::filesystem::path& path, int width, int height, uint32_t rgba);
}  // namespace lumi::test
