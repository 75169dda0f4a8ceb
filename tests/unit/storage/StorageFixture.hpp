/*
 * Gives each storage test its own temporary directory and restores the shared state afterwards.
 * SetUp points FileUtils at a data directory and opens a trace file next to it, so that the trace
 * never appears among the files a test lists. The helpers then read back events, log lines and raw
 * file contents. Derived fixtures that override SetUp or TearDown have to call these versions as
 * well.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi::testing {

// A fresh writable directory per test, and the trace captured beside it so that tests can count
// the log lines and file events an operation produced.
class StorageFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumi-storage-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string holds the real directory name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        previousWritable_ = FileUtils::instance().getWritablePath();
        FileUtils::instance().setWritablePath(root_ + "/data");
        FileUtils::instance().clearWriteFaults();
        setLogToStderr(false);
        ASSERT_TRUE(Trace::instance().open(root_ + "/trace.jsonl"));
    }

    // The trace is closed before its directory is removed. The earlier writable path is put back
    // only if it still exists, and the error code keeps the file system calls from throwing during
    // cleanup.
    void TearDown() override {
        Trace::instance().close();
        setLogToStderr(true);
        FileUtils::instance().clearWriteFaults();
        std::error_code ec;
        if (std::filesystem::is_directory(previousWritable_, ec))
            FileUtils::instance().setWritablePath(previousWritable_);
        std::filesystem::remove_all(root_, ec);
    }

    // Callers append file names directly, so they rely on this path ending with a slash.
    std::string dataDir() const { return FileUtils::instance().getWritablePath(); }

    // Reads the whole trace file anew on each call, so the result covers everything since SetUp.
    // Parsing is told not to throw, and lines that aren't valid JSON are skipped.
    std::vector<nlohmann::json> traceEvents(std::string_view ev) const {
        std::vector<nlohmann::json> events;
        std::ifstream in(root_ + "/trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto event = nlohmann::json::parse(line, nullptr, false);
            if (!event.is_discarded() && event.value("ev", "") == ev) events.push_back(event);
        }
        return events;
    }

    // Log lines are trace events of kind "log", which is why they can be counted only while a
    // trace is recorded.
    std::vector<std::string> logLines(std::string_view tag) const {
        std::vector<std::string> lines;
        for (const auto& event : traceEvents("log"))
            if (event.value("tag", "") == tag) lines.push_back(event.value("text", ""));
        return lines;
    }

    // Names in the writable directory, sorted.
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        // With an error code the iterator doesn't throw for a missing directory, and the list
        // stays empty.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir(), ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes past FileUtils, so neither write faults nor file events apply, and binary mode keeps
    // the bytes unchanged.
    void writeRaw(const std::string& name, std::string_view bytes) const {
        std::ofstream out(dataDir() + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A file that can't be opened reads as an empty string.
    std::string readRaw(const std::string& name) const {
        std::ifstream in(dataDir() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::string root_;
    std::string previousWritable_;
};

}  // namespace lumi::testing
