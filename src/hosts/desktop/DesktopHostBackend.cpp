/*
 * Answers the game's host calls by looking up the method name in a fixed table, then checking
 * kind, signature and arguments before acting. A call that does not fit ends in notCallable, which
 * logs that method and signature once. URLs are checked and escaped before the opener gets them,
 * and the answer is passed on with the URL as the game wrote it. Opening, the dialog and native
 * calls go through the Platform functions, which may be empty and are tested before each call. The
 * mutex guards only the set of methods already reported.
 */
#include "hosts/desktop/DesktopHostBackend.hpp"

#include <SDL.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.hpp"

namespace lumi {

namespace {

// The return type a method is called for; a void call to a Boolean entry is refused, and the other
// way round.
enum class Kind { Void, Boolean };

// Host methods of the game's activity that the desktop answers, and what it does for each.
enum class Action { ExitDialog, Share, LogOnly, AnswerFalse };

// One row of the table. Name, signature and kind must match the call before the action is looked
// at.
struct Method {
    const char* name;
    const char* signature;
    Kind kind;
    Action action;
};

constexpr std::array kMethods{
    Method{"showExitPop", "()V", Kind::Void, Action::ExitDialog},
    Method{"sharePhoto", "(Ljava/lang/String;)V", Kind::Void, Action::Share},
    Method{"showLoadingBar", "()V", Kind::Void, Action::LogOnly},
    Method{"hideLoadingBar", "()V", Kind::Void, Action::LogOnly},
    Method{"BannerLoad", "()V", Kind::Void, Action::LogOnly},
    Method{"BannerUnLoad", "()V", Kind::Void, Action::LogOnly},
    Method{"Ads_No_Display", "()V", Kind::Void, Action::LogOnly},
    Method{"showApplovinFullAd", "()Z", Kind::Boolean, Action::AnswerFalse},
    Method{"showStartAppFullAd", "()Z", Kind::Boolean, Action::AnswerFalse},
};

bool isAsciiAlpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiAlnum(unsigned char c) {
    return isAsciiAlpha(c) || (c >= '0' && c <= '9');
}

// Matches by name alone, so a name can have one row only: a second one would never be found. The
// pointer stays valid because the table is static.
const Method* findMethod(const std::string& name) {
    for (const Method& m : kMethods)
        if (name == m.name) return &m;
    return nullptr;
}

// Walks PATH piece by piece. With "/bin:/usr/bin" (13 characters) the pieces start at 0 and 5; the
// next start is 14, past the size, and the loop ends. Empty pieces are skipped, and an unset PATH
// gives one empty piece and so false.
bool hasProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// Fills in openUrl only. The other functions stay empty until the owner sets them, and an empty
// one is simply not called.
DesktopHostBackend::Platform DesktopHostBackend::sdlPlatform() {
    Platform p;
    p.openUrl = [](const std::string& url) {
#if defined(__linux__)
        // SDL hands the URL to xdg-open and reports success once it has started a process,
        // whether or not the opener exists.
        if (!hasProgram("xdg-open")) {
            logWarning("host", "no xdg-open on this system: '" + url + "' is not opened");
            return false;
        }
#endif
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        logWarning("host", "the system did not open '" + url + "': " + SDL_GetError());
        return false;
    };
    return p;
}

DesktopHostBackend::DesktopHostBackend(Platform platform) : platform_(std::move(platform)) {}

// A malformed URL never reaches the opener, but its refusal is still reported through urlAnswered.
// The opener gets the escaped form and urlAnswered the original, since that is the text the game
// will ask with again on a replay.
bool DesktopHostBackend::openURL(const std::string& url) {
    bool accepted = false;
    if (!isOpenableUrl(url))
        log("host", "refused to open a malformed URL");
    else
        accepted = platform_.openUrl && platform_.openUrl(openerSafeUrl(url));
    if (platform_.urlAnswered) platform_.urlAnswered(url, accepted);
    return accepted;
}

// Returns false so that a void call can return it directly. The set insertion succeeds only the
// first time a method and signature pair is seen, so a call repeated every frame leaves one log
// line; the lock makes that hold across threads.
bool DesktopHostBackend::notCallable(const std::string& method, const std::string& signature,
                                     const std::string& why) {
    std::lock_guard lock(mutex_);
    if (reported_.insert(method + signature).second)
        log("host", "no desktop host method " + method + signature + ": " + why);
    return false;
}

// The class name is ignored. True means the method was found and carried out, even where that is
// only a log line or the dialog function is empty; false means it is not callable.
bool DesktopHostBackend::callStaticVoidMethod(const std::string&, const std::string& method,
                                              const std::string& signature,
                                              const std::vector<HostArg>& args) {
    const Method* m = findMethod(method);
    if (!m || m->kind != Kind::Void || signature != m->signature)
        return notCallable(method, signature, m ? "another signature" : "unknown");
    switch (m->action) {
        case Action::ExitDialog:
            if (!args.empty()) return notCallable(method, signature, "arguments do not fit");
            if (platform_.showExitDialog) platform_.showExitDialog();
            return true;
        case Action::Share:
            // The type is tested before std::get, which would throw on an argument that is not a
            // string.
            if (args.size() != 1 || !std::holds_alternative<std::string>(args[0]))
                return notCallable(method, signature, "arguments do not fit");
            sharePhoto(std::get<std::string>(args[0]));
            return true;
        case Action::LogOnly:
            if (!args.empty()) return notCallable(method, signature, "arguments do not fit");
            log("host", method + ": nothing to show on the desktop");
            return true;
        // The rows with this action are Boolean and were turned away above; the case completes the
        // switch.
        case Action::AnswerFalse:
            break;
    }
    return notCallable(method, signature, "unknown");
}

// Keeps two answers apart: nullopt says there is no such method, while false is the method's own
// answer, here that no ad was shown.
std::optional<bool> DesktopHostBackend::callStaticBooleanMethod(const std::string&,
                                                                const std::string& method,
                                                                const std::string& signature,
                                                                const std::vector<HostArg>& args) {
    const Method* m = findMethod(method);
    if (!m || m->kind != Kind::Boolean || signature != m->signature) {
        notCallable(method, signature, m ? "another signature" : "unknown");
        return std::nullopt;
    }
    if (!args.empty()) {
        notCallable(method, signature, "arguments do not fit");
        return std::nullopt;
    }
    return false;
}

void DesktopHostBackend::sharePhoto(const std::string& path) {
    std::filesystem::path picture(path);
    if (picture.is_absolute() && picture.has_parent_path()) {
        std::string folder = fileUrl(picture.parent_path().string());
        if (!platform_.openUrl || !platform_.openUrl(folder))
            log("host", "sharePhoto: could not show the picture's folder");
    } else {
        log("host", "sharePhoto: not an absolute path: '" + path + "'");
    }
    // The share is over either way; the game keeps its camera button off until it hears so.
    if (platform_.callNative) platform_.callNative("saveShareCallback");
}

// The part before the first colon must start with a letter and go on with letters, digits, '+',
// '-' or '.'. "https:" fails because nothing follows the colon (5 + 1 equals the size 6), and
// "-x:y" fails on its first character.
bool isOpenableUrl(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == url.size()) return false;
    if (!isAsciiAlpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!isAsciiAlnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// Each escaped byte becomes '%' and two hex digits: a space, 0x20, gives 2 and 0, so "%20". The
// loop variable must be unsigned, or UTF-8 bytes above 0x7F could turn negative and count as
// control characters.
std::string openerSafeUrl(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string fileUrl(const std::string& absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : absolutePath) {
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

}  // namespace lumi
