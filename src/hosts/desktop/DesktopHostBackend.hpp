#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "platform/host/HostBackend.hpp"

namespace lumi {

// The host activity's part on a desktop: URLs go to the system's opener, the exit dialog is the
// desktop's own panel over the game (ExitDialog), a shared picture is shown in its folder, and the
// ad and loading-bar calls have nothing to show (they are logged). A method the desktop does not
// know, or one called with another signature, is not callable, as a missing Java method would be.
class DesktopHostBackend : public HostBackend {
  public:
    // What the backend asks of the desktop; the defaults use SDL (the exit dialog has none: the
    // window's loop sets it).
    struct Platform {
        // Whether the system accepted the URL (SDL_OpenURL).
        std::function<bool(const std::string& url)> openUrl;
        // Shows the exit dialog; it returns at once, and the dialog ends the app or not.
        std::function<void()> showExitDialog;
        // Calls a host-to-game native as the host would. The desktop loop gives the call a frame
        // of its own, so a recorded session replays it where it happened.
        std::function<void(const std::string& native)> callNative;
        // Told every answer to a URL, so that a recorded session can answer the same on replay.
        std::function<void(const std::string& url, bool accepted)> urlAnswered;
    };

    static Platform sdlPlatform();

    explicit DesktopHostBackend(Platform platform);

    bool openURL(const std::string& url) override;
    bool callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature,
                              const std::vector<HostArg>& args) override;
    std::optional<bool> callStaticBooleanMethod(const std::string& className,
                                                const std::string& method,
                                                const std::string& signature,
                                                const std::vector<HostArg>& args) override;

  private:
    bool notCallable(const std::string& method, const std::string& signature,
                     const std::string& why);
    void sharePhoto(const std::string& path);

    Platform platform_;
    std::mutex mutex_;
    std::set<std::string> reported_;
};

// True for a URL the system opener may be given: a scheme ("https:", "mailto:" ...) and something
// after it, so it can never read as an option of the opener.
bool isOpenableUrl(const std::string& url);

// The URL with what the system opener cannot take (spaces, control characters) percent-encoded;
// everything else, escapes already in it included, as it is. The game's mail URI holds spaces.
std::string openerSafeUrl(const std::string& url);

// "file://" and the path with every byte outside the unreserved set and "/" percent-encoded.
std::string fileUrl(const std::string& absolutePath);

}  // namespace lumi
