/*
 * Runs a program on a script in a child process and collects what it leaves behind, and also
 * writes one-colour PNGs. runScript makes a new directory, starts the child in it, waits for it to
 * end, then loads its standard error and trace into a RunResult. From that result readJson opens
 * further output files on demand, while events filters the trace already in memory.
 */
#include "RunnerHarness.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

extern char** environ;

namespace lumi::test {

namespace fs = std::filesystem;

// Gives JSON null when the file cannot be opened. Text that does not parse gives nlohmann's
// discarded value instead of an exception.
nlohmann::json RunResult::readJson(const std::string& name) const {
    std::ifstream in(dir / name);
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

std::vector<nlohmann::json> RunResult::events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : trace)
        if (line.value("ev", "") == ev) out.push_back(line);
    return out;
}

RunResult runScript(const std::string& program, const std::string& script,
                    const std::vector<std::string>& extraArgs) {
    static std::atomic<int> counter{0};
    RunResult r;
    // The process id keeps test processes running side by side apart, and the counter separates
    // the runs inside one process.
    r.dir = fs::temp_directory_path() /
            ("lumi-run-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(r.dir);
    fs::create_directories(r.dir / "data");
    std::ofstream(r.dir / "run.script") << script;

    std::vector<std::string> args = {program,    "--headless",
                                     "--script", (r.dir / "run.script").string(),
                                     "--trace",  (r.dir / "trace.jsonl").string()};
    // A caller's own --data replaces the default folder, so the option is never passed twice.
    if (std::find(extraArgs.begin(), extraArgs.end(), "--data") == extraArgs.end())
        args.insert(args.end(), {"--data", (r.dir / "data").string()});
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the child has
    // started.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string errPath = (r.dir / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, r.dir.c_str());
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal gives 128 plus its number, so signal 11 reads as 139. If the
        // spawn fails, exitCode stays -1.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);

    std::stringstream err;
    err << std::ifstream(errPath).rdbuf();
    r.stderrText = err.str();
    std::ifstream trace(r.dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);)
        if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line, nullptr, false));
    return r;
}

}  // namespace lumi::test

#include <png.h>

namespace lumi::test {

bool writeSolidPng(const std::filesystem::path& path, int width, int height, uint32_t rgba) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error in the calls below jumps back here, where the structs and the file are
    // released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x) {
        // The colour is packed as 0xRRGGBBAA: 0xff6fa8ff becomes the bytes ff, 6f, a8, ff.
        row[x * 4 + 0] = uint8_t(rgba >> 24);
        row[x * 4 + 1] = uint8_t(rgba >> 16);
        row[x * 4 + 2] = uint8_t(rgba >> 8);
        row[x * 4 + 3] = uint8_t(rgba);
    }
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

}  // namespace lumi::test
