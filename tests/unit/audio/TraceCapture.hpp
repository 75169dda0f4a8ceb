#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi::test {

// A scratch directory that disappears with the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumi-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // With a trailing '/', as FileUtils wants directories.
    std::string dir() const { return path_.string() + '/'; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }

  private:
    std::filesystem::path path_;
};

// Records the trace into a scratch file for the lifetime of the object; log lines go to the trace
// only, so test output stays readable.
class TraceCapture {
  public:
    TraceCapture() {
        EXPECT_TRUE(Trace::instance().open(dir_.file("trace.jsonl")));
        setLogToStderr(false);
    }
    ~TraceCapture() {
        Trace::instance().close();
        setLogToStderr(true);
    }

    std::string text() const {
        std::ifstream in(dir_.file("trace.jsonl"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every event of kind `ev` (all when empty), without its time stamp.
    std::vector<nlohmann::json> events(const std::string& ev = {}) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(dir_.file("trace.jsonl"));
        for (std::string line; std::getline(in, line);) {
            nlohmann::json event = nlohmann::json::parse(line);
            if (!ev.empty() && event.value("ev", "") != ev) continue;
            event.erase("t");
            found.push_back(std::move(event));
        }
        return found;
    }

  private:
    TempDir dir_;
};

}  // namespace lumi::test
