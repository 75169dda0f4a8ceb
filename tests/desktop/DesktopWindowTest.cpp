// The real game in a real SDL window on a virtual X server, driven by synthetic mouse input:
// the title screen's play button leads to the activity chooser, the window shows the game, closing
// the window ends the program cleanly, and the session's recording replays headless to the same
// trace.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace lumi {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kScreen = "-screen 0 800x1100x24";
// A landscape screen: the portrait game fills it with bars on both sides.
constexpr const char* kWideScreen = "-screen 0 1280x800x24";

std::optional<std::string> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        fs::path candidate = fs::path(dir) / name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

// The environment of this process with some variables replaced.
class Environment {
  public:
    Environment() {
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            auto eq = entry.find('=');
            if (eq != std::string::npos) vars_[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    void set(const std::string& name, const std::string& value) { vars_[name] = value; }
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& [name, value] : vars_)
            out.push_back(name + "=" + value);
        return out;
    }

  private:
    std::map<std::string, std::string> vars_;
};

// A child process in a process group of its own, killed with its group if still running when
// the object goes.
class Child {
  public:
    struct Io {
        int in = -1;          // fd for the child's stdin; -1: /dev/null
        int out = -1;         // fd for its stdout; -1: /dev/null
        std::string errFile;  // its stderr; empty: /dev/null
    };

    Child(const std::vector<std::string>& args, const Environment& env, const Io& io) {
        std::vector<std::string> owned = args;
        std::vector<char*> argv;
        for (auto& a : owned)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envEntries = env.entries();
        std::vector<char*> envp;
        for (auto& e : envEntries)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (io.in >= 0)
            posix_spawn_file_actions_adddup2(&actions, io.in, 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (io.out >= 0)
            posix_spawn_file_actions_adddup2(&actions, io.out, 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2,
                                         io.errFile.empty() ? "/dev/null" : io.errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        if (posix_spawnp(&pid_, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // The exit code (128 + signal when killed) once it has ended within the timeout.
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        auto end = Clock::now() + timeout;
        while (!status_ && pid_ > 0) {
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                break;
            }
            if (Clock::now() >= end) break;
            std::this_thread::sleep_for(20ms);
        }
        return status_;
    }
    bool running() { return started() && !wait(0ms); }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a helper program to its end; its stdout, or nothing when it failed or hung.
std::optional<std::string> capture(const std::vector<std::string>& args, const Environment& env,
                                   std::chrono::milliseconds timeout = 10s) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    Child child(args, env, {-1, fds[1], {}});
    close(fds[1]);
    std::string out;
    auto end = Clock::now() + timeout;
    char buffer[4096];
    for (;;) {
        int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) break;
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, size_t(n));
    }
    close(fds[0]);
    std::optional<int> code = child.wait(2s);
    if (code != 0) return std::nullopt;
    return out;
}

std::string readFile(const fs::path& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

std::vector<nlohmann::json> readTrace(const fs::path& path) {
    std::vector<nlohmann::json> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_discarded()) events.push_back(std::move(event));
    }
    return events;
}

bool traceShowsScene(const fs::path& trace, const std::string& name) {
    for (const auto& e : readTrace(trace))
        if (e.value("ev", "") == "scene" && e.value("name", "") == name) return true;
    return false;
}

// Whether the game's input came back on after the scene `name` began: its fade has ended.
bool traceShowsInputOnAfterScene(const fs::path& trace, const std::string& name) {
    bool entered = false;
    for (const auto& e : readTrace(trace)) {
        const std::string ev = e.value("ev", "");
        if (ev == "scene" && e.value("name", "") == name) entered = true;
        if (entered && ev == "input" && e.value("enabled", false)) return true;
    }
    return false;
}

// Every event but log lines: what the game did, which the replay must repeat exactly.
std::vector<nlohmann::json> gameEvents(const fs::path& trace) {
    std::vector<nlohmann::json> events;
    for (auto& e : readTrace(trace))
        if (e.value("ev", "") != "log") events.push_back(std::move(e));
    return events;
}

template <typename Predicate>
bool waitFor(std::chrono::milliseconds timeout, Predicate done) {
    auto end = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// Words of a shell command line: blanks separate, single quotes quote.
std::vector<std::string> shellWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (quoted) {
            if (c == '\'')
                quoted = false;
            else
                word += c;
        } else if (c == '\'') {
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// An X window dump (xwd) of a 24- or 32-bit true-colour screen. The header is big-endian; the
// pixels are in the byte order the header names.
std::optional<Image> readXwd(const fs::path& path) {
    std::string data = readFile(path);
    if (data.size() < 100) return std::nullopt;
    auto field = [&](int i) {
        const auto* p = reinterpret_cast<const uint8_t*>(data.data()) + 4 * i;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
             byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
             masks[3] = {field(14), field(15), field(16)}, colours = field(19);
    if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 || width > 10000 ||
        height == 0 || height > 10000)
        return std::nullopt;
    size_t offset = size_t(headerSize) + size_t(colours) * 12;
    size_t bytes = bitsPerPixel / 8;
    if (bytesPerLine < width * bytes || data.size() < offset + size_t(bytesPerLine) * height)
        return std::nullopt;
    Image image{int(width), int(height), std::vector<uint8_t>(size_t(width) * height * 3)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(data.data()) + offset +
                            y * bytesPerLine + x * bytes;
            uint32_t pixel = 0;
            for (size_t b = 0; b < bytes; ++b)
                pixel |= uint32_t(p[b]) << (8 * (byteOrder == 0 ? b : bytes - 1 - b));
            for (int c = 0; c < 3; ++c) {
                if (!masks[c]) return std::nullopt;
                uint32_t value = (pixel & masks[c]) >> std::countr_zero(masks[c]);
                uint32_t max = masks[c] >> std::countr_zero(masks[c]);
                image.rgb[(size_t(y) * width + x) * 3 + c] = uint8_t(value * 255 / max);
            }
        }
    }
    return image;
}

bool writePng(const fs::path& path, const Image& image) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgb.data() + size_t(y) * image.width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// What a window manager sends when the player clicks the close button.
bool askWindowToClose(const std::string& display, const std::string& xauthority,
                      unsigned long window) {
    std::optional<std::string> previous;
    if (const char* v = std::getenv("XAUTHORITY")) previous = v;
    setenv("XAUTHORITY", xauthority.c_str(), 1);
    Display* d = XOpenDisplay(display.c_str());
    if (previous)
        setenv("XAUTHORITY", previous->c_str(), 1);
    else
        unsetenv("XAUTHORITY");
    if (!d) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
    XCloseDisplay(d);
    return sent != 0;
}

// The size of the icon a window shows (its _NET_WM_ICON's first picture), or nothing.
std::optional<std::pair<long, long>> windowIconSize(const std::string& display,
                                                    const std::string& xauthority,
                                                    unsigned long window) {
    std::optional<std::string> previous;
    if (const char* v = std::getenv("XAUTHORITY")) previous = v;
    setenv("XAUTHORITY", xauthority.c_str(), 1);
    Display* d = XOpenDisplay(display.c_str());
    if (previous)
        setenv("XAUTHORITY", previous->c_str(), 1);
    else
        unsetenv("XAUTHORITY");
    if (!d) return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::pair<long, long>> size;
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_ICON", False), 0, 2, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 2) {
        const long* values = reinterpret_cast<const long*>(data);
        size = std::make_pair(values[0], values[1]);
    }
    if (data) XFree(data);
    XCloseDisplay(d);
    return size;
}

// An X server of its own for the test: `xvfb-run` around a shell that reports the display and
// then waits for its input to close, so the server goes away with this object, or with the test
// process if it dies.
class VirtualScreen {
  public:
    explicit VirtualScreen(const Environment& env, const char* screen = kScreen) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        server_.emplace(std::vector<std::string>{"xvfb-run", "-a", "-s", screen, "sh", "-c",
                                                 "echo \"$DISPLAY\"; echo \"$XAUTHORITY\"; "
                                                 "exec cat >/dev/null"},
                        env, Child::Io{in[0], out[1], {}});
        close(in[0]);
        close(out[1]);
        hold_ = in[1];
        std::string text;
        auto end = Clock::now() + 30s;
        char buffer[512];
        while (std::count(text.begin(), text.end(), '\n') < 2 && Clock::now() < end) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, size_t(n));
        }
        close(out[0]);
        std::stringstream lines(text);
        std::getline(lines, display_);
        std::getline(lines, xauthority_);
    }
    ~VirtualScreen() {
        if (hold_ >= 0) close(hold_);
        if (server_) server_->wait(10s);
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    bool ready() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    const std::string& xauthority() const { return xauthority_; }

  private:
    std::optional<Child> server_;
    int hold_ = -1;
    std::string display_;
    std::string xauthority_;
};

class DesktopWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // ./lumi installs these; a machine without them cannot show that the window works.
        for (const char* tool : {"xvfb-run", "xdotool", "xwd"})
            if (!findProgram(tool))
                GTEST_FAIL() << tool << " is not installed (Debian packages xvfb, xauth, "
                             << "xdotool, x11-apps)";
        dir = fs::temp_directory_path() / ("lumi-desktop-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "replay-data");
    }
    void TearDown() override {
        if (!HasFailure() && !dir.empty()) fs::remove_all(dir);
    }

    // The game's environment on `screen`: its display, the dummy sound device and, under
    // AddressSanitizer, no leak check at exit: SDL's D-Bus connection and the Mesa driver that
    // EGL loads for the window leak at exit, with stacks too shallow to suppress by name (full
    // unwinding makes the game crawl). The headless replays run the same game code with leak
    // checks on. False when the screen has no display.
    static bool useScreen(Environment& env, const VirtualScreen& screen) {
        if (!screen.ready()) return false;
        env.set("DISPLAY", screen.display());
        env.set("XAUTHORITY", screen.xauthority());
        env.set("SDL_AUDIODRIVER", "dummy");
#if defined(__SANITIZE_ADDRESS__)
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.set("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
#endif
        return true;
    }

    // The id of the game's window, or empty when none appeared within 20 s or the game ended.
    static std::string findWindow(Child& game, const Environment& env) {
        std::string window;
        waitFor(20s, [&] {
            if (!game.running()) return true;
            auto found = capture({"xdotool", "search", "--name", "^Lumivelle$"}, env);
            if (found && !found->empty()) window = found->substr(0, found->find('\n'));
            return !window.empty();
        });
        return window;
    }

    // A click at design point (x, y) of a window of the design's size, 768 x 1024.
    static bool clickDesign(const std::string& window, const Environment& env, int x, int y) {
        return capture({"xdotool", "mousemove", "--window", window, std::to_string(x),
                        std::to_string(1024 - y), "click", "1"},
                       env)
            .has_value();
    }

    // What the game wrote to its stderr (every game here writes it to dir/stderr.txt).
    std::string gameOutput() const {
        return "lumivelle said:\n" + readFile(dir / "stderr.txt");
    }

    fs::path dir;
};

TEST_F(DesktopWindow, PlayLeadsToTheChooserAndTheRecordingReplaysHeadless) {
    Environment env;
    VirtualScreen screen(env);
    ASSERT_TRUE(useScreen(env, screen)) << "xvfb-run gave no display";

    const fs::path trace = dir / "trace.jsonl", recording = dir / "session.script";
    // A window of the design's size rather than full screen.
    std::vector<std::string> args = {LUMIVELLE,      "--data",           (dir / "data").string(),
                                     "--record",     recording.string(), "--trace",
                                     trace.string(), "--window",         "768x1024"};
    Child game(args, env, {-1, -1, (dir / "stderr.txt").string()});
    ASSERT_TRUE(game.started());

    std::string window = findWindow(game, env);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << gameOutput();

    // The title screen; its play button grows for a while, so the clicks below retry.
    ASSERT_TRUE(waitFor(30s, [&] { return traceShowsScene(trace, "Main_Screen"); }))
        << gameOutput();

    std::string header = readFile(recording);
    header = header.substr(0, header.find('\n'));
    ASSERT_TRUE(header.starts_with("# replay: ")) << header;
    std::vector<std::string> replayOptions = shellWords(header.substr(10));
    auto windowOption = std::find(replayOptions.begin(), replayOptions.end(), "--window");
    ASSERT_NE(windowOption, replayOptions.end()) << header;
    ASSERT_NE(windowOption + 1, replayOptions.end()) << header;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf((windowOption + 1)->c_str(), "%dx%d", &width, &height), 2) << header;
    EXPECT_EQ(width, 768);
    EXPECT_EQ(height, 1024);

    // The play button's centre, design point (557, 102), in window pixels (origin top-left). A
    // click that comes before the button has grown is a miss; the next one hits.
    std::string x = std::to_string(557 * width / 768);
    std::string y = std::to_string(height - 102 * height / 1024);
    bool chooser = false;
    for (auto end = Clock::now() + 45s; !chooser && Clock::now() < end;) {
        ASSERT_TRUE(capture({"xdotool", "mousemove", "--window", window, x, y, "click", "1"}, env));
        chooser = waitFor(3s, [&] { return traceShowsScene(trace, "Level_Screen"); });
    }
    ASSERT_TRUE(chooser) << "the play button did not lead to the chooser\n" << gameOutput();

    // Past the fade (the chooser switches input back on as it ends), then a photograph of the
    // whole screen.
    ASSERT_TRUE(waitFor(30s, [&] { return traceShowsInputOnAfterScene(trace, "Level_Screen"); }))
        << "the fade to the chooser did not end\n"
        << gameOutput();
    const fs::path dump = dir / "screen.xwd";
    ASSERT_TRUE(capture({"xwd", "-root", "-silent", "-out", dump.string()}, env));
    std::optional<Image> shot = readXwd(dump);
    ASSERT_TRUE(shot) << "unreadable xwd dump";
    // Kept in the build tree for a person to look at.
    EXPECT_TRUE(writePng(fs::path(LUMI_TEST_OUTPUT_DIR) / "desktop_window.png", *shot));
    std::set<uint32_t> colours;
    size_t lit = 0;
    for (size_t i = 0; i < shot->rgb.size(); i += 3) {
        uint32_t c =
            uint32_t(shot->rgb[i]) << 16 | uint32_t(shot->rgb[i + 1]) << 8 | shot->rgb[i + 2];
        colours.insert(c);
        if (c != 0) ++lit;
    }
    EXPECT_GT(colours.size(), 100u) << "the screen is nearly uniform";
    // The window covers 768 x 1024 of the 800 x 1100 black root.
    EXPECT_GT(lit, shot->rgb.size() / 3 * 8 / 10) << "the window shows nothing";

    ASSERT_TRUE(askWindowToClose(screen.display(), screen.xauthority(), std::stoul(window)));
    std::optional<int> code = game.wait(15s);
    ASSERT_TRUE(code) << "closing the window did not end the program\n" << gameOutput();
    EXPECT_EQ(*code, 0) << gameOutput();

    // The recording, replayed by the runner from a fresh store, does what the session did.
    const fs::path replayTrace = dir / "replay.jsonl";
    std::vector<std::string> replay = {
        LUMIVELLE, "--headless",         "--script", recording.string(),
        "--trace", replayTrace.string(), "--data",   (dir / "replay-data").string()};
    replay.insert(replay.end(), replayOptions.begin(), replayOptions.end());
    Child runner(replay, Environment(), {-1, -1, (dir / "replay-stderr.txt").string()});
    std::optional<int> replayCode = runner.wait(120s);
    ASSERT_TRUE(replayCode) << "the replay did not finish";
    EXPECT_EQ(*replayCode, 0) << readFile(dir / "replay-stderr.txt");
    EXPECT_TRUE(traceShowsScene(replayTrace, "Level_Screen"));
    std::vector<nlohmann::json> played = gameEvents(trace), replayed = gameEvents(replayTrace);
    EXPECT_EQ(played.size(), replayed.size());
    for (size_t i = 0; i < std::min(played.size(), replayed.size()); ++i)
        ASSERT_EQ(played[i], replayed[i])
            << "the replay parts from the session at event " << i << "\n"
            << readFile(recording);
}

// Without --window the game fills the screen; on a landscape screen the portrait picture keeps
// its shape between two black bars, a click on a bar is no touch, a click on the picture lands
// where it is drawn, and hiding the window (as minimising does) pauses the music and the effects
// until it is back.
TEST_F(DesktopWindow, FullScreenKeepsTheAspectWithBarsAndMinimisingPauses) {
    Environment env;
    VirtualScreen screen(env, kWideScreen);
    ASSERT_TRUE(useScreen(env, screen)) << "xvfb-run gave no display";
    const fs::path trace = dir / "trace.jsonl", recording = dir / "session.script";
    Child game({LUMIVELLE, "--data", (dir / "data").string(), "--trace", trace.string(), "--record",
                recording.string()},
               env, {-1, -1, (dir / "stderr.txt").string()});
    ASSERT_TRUE(game.started());

    std::string window = findWindow(game, env);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << gameOutput();
    ASSERT_TRUE(waitFor(30s, [&] { return traceShowsScene(trace, "Main_Screen"); }))
        << gameOutput();
    std::this_thread::sleep_for(4s);
    // The pack's icon.
    EXPECT_EQ(windowIconSize(screen.display(), screen.xauthority(), std::stoul(window)),
              std::make_pair(256L, 256L));

    // 768 x 1024 scaled to the screen's 800 rows: 600 x 800, 340 columns of bar on each side.
    constexpr int kLeft = 340, kWidth = 600, kHeight = 800;
    const fs::path dump = dir / "screen.xwd";
    ASSERT_TRUE(capture({"xwd", "-root", "-silent", "-out", dump.string()}, env));
    std::optional<Image> shot = readXwd(dump);
    ASSERT_TRUE(shot) << "unreadable xwd dump";
    ASSERT_EQ(shot->width, 1280);
    EXPECT_TRUE(writePng(fs::path(LUMI_TEST_OUTPUT_DIR) / "desktop_fullscreen.png", *shot));
    auto litColumn = [&](int x) {
        size_t lit = 0;
        for (int y = 0; y < shot->height; ++y) {
            const uint8_t* p = &shot->rgb[(size_t(y) * shot->width + x) * 3];
            if (p[0] | p[1] | p[2]) ++lit;
        }
        return lit;
    };
    for (int x : {0, kLeft - 1, kLeft + kWidth, 1279})
        EXPECT_EQ(litColumn(x), 0u) << "column " << x << " is no bar";
    for (int x : {kLeft, kLeft + kWidth / 2, kLeft + kWidth - 1})
        EXPECT_GT(litColumn(x), size_t(shot->height) * 9 / 10) << "column " << x;

    // The recording replays at the picture's size.
    std::string header = readFile(recording);
    header = header.substr(0, header.find('\n'));
    EXPECT_NE(header.find("--window 600x800"), std::string::npos) << header;

    // On a bar, where the play button would be if the picture were stretched: nothing.
    std::string y = std::to_string(kHeight - 102 * kHeight / 1024);
    ASSERT_TRUE(capture(
        {"xdotool", "mousemove", "--window", window, std::to_string(1100), y, "click", "1"}, env));
    EXPECT_FALSE(waitFor(2s, [&] { return traceShowsScene(trace, "Level_Screen"); }));
    // The play button where the picture shows it.
    std::string x = std::to_string(kLeft + 557 * kWidth / 768);
    bool chooser = false;
    for (auto end = Clock::now() + 30s; !chooser && Clock::now() < end;) {
        ASSERT_TRUE(capture({"xdotool", "mousemove", "--window", window, x, y, "click", "1"}, env));
        chooser = waitFor(3s, [&] { return traceShowsScene(trace, "Level_Screen"); });
    }
    ASSERT_TRUE(chooser) << "the play button did not lead to the chooser\n" << gameOutput();

    auto count = [&](const std::string& ev, const std::string& op) {
        size_t n = 0;
        for (const auto& e : readTrace(trace))
            if (e.value("ev", "") == ev && e.value("op", "") == op) ++n;
        return n;
    };
    ASSERT_EQ(count("music", "pause"), 0u);
    ASSERT_TRUE(capture({"xdotool", "windowunmap", window}, env));
    EXPECT_TRUE(waitFor(5s, [&] { return count("music", "pause") == 1; })) << gameOutput();
    EXPECT_EQ(count("effects", "pause"), 1u);
    EXPECT_EQ(count("music", "resume"), 0u);
    ASSERT_TRUE(capture({"xdotool", "windowmap", window}, env));
    EXPECT_TRUE(waitFor(5s, [&] { return count("music", "resume") == 1; })) << gameOutput();
    EXPECT_EQ(count("effects", "resume"), 1u);

    ASSERT_TRUE(askWindowToClose(screen.display(), screen.xauthority(), std::stoul(window)));
    std::optional<int> code = game.wait(15s);
    ASSERT_TRUE(code) << "closing the window did not end the program\n" << gameOutput();
    EXPECT_EQ(*code, 0) << gameOutput();

    // The touches went through the bars as design points: the runner, stretching nothing at the
    // picture's size, replays them to the chooser.
    std::vector<std::string> replay = {LUMIVELLE,  "--headless",
                                       "--script", recording.string(),
                                       "--trace",  (dir / "replay.jsonl").string(),
                                       "--data",   (dir / "replay-data").string()};
    for (const std::string& word : shellWords(header.substr(10)))
        replay.push_back(word);
    Child runner(replay, Environment(), {-1, -1, (dir / "replay-stderr.txt").string()});
    std::optional<int> replayCode = runner.wait(120s);
    ASSERT_TRUE(replayCode) << "the replay did not finish";
    EXPECT_EQ(*replayCode, 0) << readFile(dir / "replay-stderr.txt");
    EXPECT_TRUE(traceShowsScene(dir / "replay.jsonl", "Level_Screen"));
}

size_t traceCount(const fs::path& trace, const std::string& ev, const std::string& field,
                  const std::string& value) {
    size_t n = 0;
    for (const auto& e : readTrace(trace))
        if (e.value("ev", "") == ev && e.value(field, "") == value) ++n;
    return n;
}

bool traceHas(const fs::path& trace, const std::string& ev, const std::string& field,
              const std::string& value) {
    return traceCount(trace, ev, field, value) > 0;
}

// The window's default family mode: the camera of a play scene keeps its picture in the album,
// and the share sheet (on the desktop, the picture's folder) waits behind the parental gate.
TEST_F(DesktopWindow, FamilyCameraKeepsThePictureAndTheGateHoldsTheShare) {
    Environment env;
    VirtualScreen screen(env);
    ASSERT_TRUE(useScreen(env, screen)) << "xvfb-run gave no display";
    const fs::path trace = dir / "trace.jsonl";
    Child game({LUMIVELLE, "--data", (dir / "data").string(), "--trace", trace.string(), "--window",
                "768x1024"},
               env, {-1, -1, (dir / "stderr.txt").string()});
    ASSERT_TRUE(game.started());
    std::string window = findWindow(game, env);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << gameOutput();
    auto click = [&](int x, int y) { return clickDesign(window, env, x, y); };

    ASSERT_TRUE(waitFor(30s, [&] { return traceShowsScene(trace, "Main_Screen"); }))
        << gameOutput();
    bool chooser = false;
    for (auto end = Clock::now() + 45s; !chooser && Clock::now() < end;) {
        ASSERT_TRUE(click(557, 102));
        chooser = waitFor(3s, [&] { return traceShowsScene(trace, "Level_Screen"); });
    }
    ASSERT_TRUE(chooser) << gameOutput();
    // The desktop clock runs one frame interval a drawn frame, so a loaded machine runs it slower
    // than the wall clock: every step waits for what the game says, never for a set time.
    bool spa = false;
    for (auto end = Clock::now() + 45s; !spa && Clock::now() < end;) {
        ASSERT_TRUE(click(384, 512));  // the first card: the face spa
        spa = waitFor(3s, [&] { return traceShowsScene(trace, "Hair_Spa"); });
    }
    ASSERT_TRUE(spa) << gameOutput();
    auto inputOnInSpa = [&] {
        bool inSpa = false;
        for (const auto& e : readTrace(trace)) {
            if (e.value("ev", "") == "scene") inSpa = e.value("name", "") == "Hair_Spa";
            if (inSpa && e.value("ev", "") == "input" && e.value("enabled", false)) return true;
        }
        return false;
    };
    ASSERT_TRUE(waitFor(20s, inputOnInSpa)) << gameOutput();
    auto taps = [&] {
        int n = 0;
        for (const auto& e : readTrace(trace))
            if (e.value("ev", "") == "effect" && e.value("file", "") == "tap button.mp3") ++n;
        return n;
    };

    // The panel's toggle: opening it plays its tap twice, closing it once. Then its camera, once
    // the panel takes touches again.
    bool kept = false;
    for (auto end = Clock::now() + 60s; !kept && Clock::now() < end;) {
        int before = taps();
        ASSERT_TRUE(click(84, 962));
        if (!waitFor(3s, [&] { return taps() > before; })) continue;
        std::this_thread::sleep_for(300ms);
        if (taps() - before < 2) continue;  // it was open and closed: the next click opens it
        for (int tries = 0; !kept && tries < 5; ++tries) {
            std::this_thread::sleep_for(700ms);
            ASSERT_TRUE(click(342, 962));
            kept = waitFor(3s,
                           [&] { return traceHas(trace, "capture", "name", "album/Photo_1.png"); });
        }
    }
    ASSERT_TRUE(kept) << "the camera kept no picture\n" << gameOutput();
    EXPECT_TRUE(fs::exists(dir / "data" / "album" / "Photo_1.png"));
    EXPECT_TRUE(traceHas(trace, "effect", "file", "particle_sparkle.mp3"));

    // The gate is up: the back key closes it, and nothing was shared.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(capture({"xdotool", "key", "--window", window, "Escape"}, env));
    ASSERT_TRUE(waitFor(5s, [&] { return traceHas(trace, "leave", "why", "back"); }))
        << gameOutput();
    EXPECT_FALSE(traceHas(trace, "host", "method", "sharePhoto"));
    EXPECT_FALSE(traceHas(trace, "leave", "why", "answer"));

    ASSERT_TRUE(askWindowToClose(screen.display(), screen.xauthority(), std::stoul(window)));
    std::optional<int> code = game.wait(15s);
    ASSERT_TRUE(code) << gameOutput();
    EXPECT_EQ(*code, 0) << gameOutput();
    EXPECT_FALSE(traceHas(trace, "host", "method", "sharePhoto"));
}

// The title's back key asks the host for its exit dialog: on the desktop, the pack's own panel
// over the title. While it is up the title hears no touch; the stay button and the back key
// close it, the leave button ends the program.
TEST_F(DesktopWindow, TheExitDialogIsThePacksPanelOverTheGame) {
    Environment env;
    VirtualScreen screen(env);
    ASSERT_TRUE(useScreen(env, screen)) << "xvfb-run gave no display";
    const fs::path trace = dir / "trace.jsonl";
    Child game({LUMIVELLE, "--data", (dir / "data").string(), "--trace", trace.string(), "--window",
                "768x1024"},
               env, {-1, -1, (dir / "stderr.txt").string()});
    ASSERT_TRUE(game.started());
    std::string window = findWindow(game, env);
    ASSERT_FALSE(window.empty()) << "no window appeared\n" << gameOutput();
    auto click = [&](int x, int y) { return clickDesign(window, env, x, y); };
    auto escape = [&] {
        return capture({"xdotool", "key", "--window", window, "Escape"}, env).has_value();
    };
    auto said = [&](const std::string& text) { return traceCount(trace, "log", "text", text); };
    ASSERT_TRUE(waitFor(30s, [&] { return traceShowsScene(trace, "Main_Screen"); }))
        << gameOutput();
    // The title takes the back key once its entrance is over, and again a second after it last
    // asked for the dialog: retried until the dialog opens for the nth time.
    auto openDialog = [&](size_t nth) {
        bool open = false;
        for (auto end = Clock::now() + 45s; !open && Clock::now() < end;) {
            if (!escape()) return false;
            open = waitFor(3s, [&] { return said("exit dialog: open") == nth; });
        }
        return open;
    };
    ASSERT_TRUE(openDialog(1)) << gameOutput();
    EXPECT_EQ(traceCount(trace, "host", "method", "showExitPop"), 1u);
    // The title goes on below, its buttons growing in.
    std::this_thread::sleep_for(3s);
    const fs::path dump = dir / "screen.xwd";
    ASSERT_TRUE(capture({"xwd", "-root", "-silent", "-out", dump.string()}, env));
    std::optional<Image> shot = readXwd(dump);
    ASSERT_TRUE(shot) << "unreadable xwd dump";
    EXPECT_TRUE(writePng(fs::path(LUMI_TEST_OUTPUT_DIR) / "desktop_exit_dialog.png", *shot));
    // The stay button's mint and the leave button's coral where the dialog puts them.
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &shot->rgb[(size_t(1024 - y) * shot->width + x) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    std::array<int, 3> stay = pixel(244 + 40, 512 + 30), leave = pixel(524 + 60, 512 - 60);
    EXPECT_GT(stay[1], stay[0] + 40) << "no mint stay button";
    EXPECT_GT(leave[0], leave[2] + 40) << "no coral leave button";

    // The title's play button, below the panel: the title does not hear it.
    ASSERT_TRUE(click(557, 102));
    EXPECT_FALSE(waitFor(2s, [&] { return traceShowsScene(trace, "Level_Screen"); }));
    ASSERT_TRUE(click(244, 512));
    ASSERT_TRUE(waitFor(5s, [&] { return said("exit dialog: stay") == 1; })) << gameOutput();

    // Open again; the back key stays.
    ASSERT_TRUE(openDialog(2)) << gameOutput();
    ASSERT_TRUE(escape());
    ASSERT_TRUE(waitFor(5s, [&] { return said("exit dialog: stay (back key)") == 1; }))
        << gameOutput();
    EXPECT_TRUE(game.running());

    // Open once more and leave.
    ASSERT_TRUE(openDialog(3)) << gameOutput();
    ASSERT_TRUE(click(524, 512));
    std::optional<int> code = game.wait(15s);
    ASSERT_TRUE(code) << "the leave button did not end the program\n" << gameOutput();
    EXPECT_EQ(*code, 0) << gameOutput();
    EXPECT_EQ(said("exit dialog: leave"), 1u);
    EXPECT_EQ(traceCount(trace, "host", "method", "showExitPop"), 3u);
    EXPECT_FALSE(traceShowsScene(trace, "Level_Screen"));
}

}  // namespace
}  // namespace lumi
