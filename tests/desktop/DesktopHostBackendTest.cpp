/*
 * Checks how the desktop backend turns the game's static method calls and URL requests into
 * actions of its platform. The fixture hands the backend a fake platform that appends requests to
 * calls and URL outcomes to answers, while acceptUrls decides what the system replies. Tests
 * compare the whole lists, so an extra, lost or reordered request fails. Rows of a table share one
 * backend, which is why lists compared row by row are cleared first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/desktop/DesktopHostBackend.hpp"
#include "unit/storage/StorageFixture.hpp"

namespace lumi {
namespace {

constexpr const char* kActivity = "org/lumivelle/game/AppActivity";

// The desktop as the backend sees it, with every request written down in order.
class DesktopHost : public testing::StorageFixture {
  protected:
    DesktopHostBackend::Platform fake() {
        DesktopHostBackend::Platform p;
        // The flag is read when the URL is opened, not when the fake is built, so a test can
        // change the reply halfway through.
        p.openUrl = [this](const std::string& url) {
            calls.push_back("open " + url);
            return acceptUrls;
        };
        p.showExitDialog = [this] { calls.push_back("exit dialog"); };
        p.callNative = [this](const std::string& name) { calls.push_back("native " + name); };
        p.urlAnswered = [this](const std::string& url, bool accepted) {
            answers.emplace_back(url, accepted);
        };
        return p;
    }

    std::vector<std::string> calls;
    std::vector<std::pair<std::string, bool>> answers;
    bool acceptUrls = true;
    // Declared last: the callbacks write to the members above, which must be built before the
    // backend and outlive it.
    DesktopHostBackend backend{fake()};
};

// The dialog is the desktop's and answers later; the call only shows it.
TEST_F(DesktopHost, TheExitPopShowsTheExitDialog) {
    EXPECT_TRUE(backend.callStaticVoidMethod(kActivity, "showExitPop", "()V", {}));
    EXPECT_EQ(calls, (std::vector<std::string>{"exit dialog"}));
}

TEST_F(DesktopHost, ASharedPictureShowsItsFolderAndThenEndsTheShare) {
    // The folder is the path without its last part, as a file URL with each odd byte escaped and
    // the slashes kept. In the second row the space becomes %20, the percent sign %25, each é its
    // two UTF-8 bytes %C3%A9, and ?# becomes %3F%23.
    const struct {
        const char* path;
        const char* folderUrl;  // null: nothing to open
    } cases[] = {
        {"/home/kid/.local/share/Lumivelle/shot.png", "file:///home/kid/.local/share/Lumivelle"},
        {"/data/my pics/100%/été?#/shot.png", "file:///data/my%20pics/100%25/%C3%A9t%C3%A9%3F%23"},
        {"relative/shot.png", nullptr},
        {"", nullptr},
    };
    // The callback must follow even when the system refuses the folder, or when there was none to
    // open.
    for (bool accepted : {true, false}) {
        acceptUrls = accepted;
        for (const auto& c : cases) {
            calls.clear();
            EXPECT_TRUE(backend.callStaticVoidMethod(
                kActivity, "sharePhoto", "(Ljava/lang/String;)V", {HostArg(std::string(c.path))}));
            std::vector<std::string> expected;
            if (c.folderUrl) expected.push_back(std::string("open ") + c.folderUrl);
            expected.push_back("native saveShareCallback");
            EXPECT_EQ(calls, expected) << c.path;
        }
    }
}

TEST_F(DesktopHost, MethodsWithNothingToShowAreLoggedAndAdsAreNotShown) {
    for (const char* method :
         {"showLoadingBar", "hideLoadingBar", "BannerLoad", "BannerUnLoad", "Ads_No_Display"})
        EXPECT_TRUE(backend.callStaticVoidMethod(kActivity, method, "()V", {})) << method;
    // One line for each of the five methods, counted before the ad calls below so that theirs
    // cannot blur the number.
    EXPECT_EQ(logLines("host").size(), 5u);
    // The result is an optional: false means the method exists and showed no ad, while an unknown
    // method gives nullopt.
    for (const char* method : {"showApplovinFullAd", "showStartAppFullAd"})
        EXPECT_EQ(backend.callStaticBooleanMethod(kActivity, method, "()Z", {}), false) << method;
    EXPECT_TRUE(calls.empty());
}

TEST_F(DesktopHost, CallsThatFitNoMethodAreNotCallable) {
    const struct {
        bool boolean;
        const char* method;
        const char* signature;
        std::vector<HostArg> args;
    } cases[] = {
        {false, "noSuchMethod", "()V", {}},
        {false, "showExitPop", "()Z", {}},
        {false, "showExitPop", "()V", {HostArg(1)}},
        {false, "sharePhoto", "()V", {}},
        {false, "sharePhoto", "(Ljava/lang/String;)V", {}},
        {false, "sharePhoto", "(Ljava/lang/String;)V", {HostArg(3)}},
        {false, "showApplovinFullAd", "()Z", {}},
        {true, "showExitPop", "()V", {}},
        {true, "showApplovinFullAd", "()V", {}},
        {true, "showStartAppFullAd", "()Z", {HostArg(true)}},
        {true, "noSuchMethod", "()Z", {}},
    };
    for (const auto& c : cases) {
        // Name, signature, arguments and the kind of call must all fit. showApplovinFullAd with
        // "()Z" is refused as a void call although the same signature works as a boolean one.
        if (c.boolean)
            EXPECT_EQ(backend.callStaticBooleanMethod(kActivity, c.method, c.signature, c.args),
                      std::nullopt)
                << c.method << c.signature;
        else
            EXPECT_FALSE(backend.callStaticVoidMethod(kActivity, c.method, c.signature, c.args))
                << c.method << c.signature;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(logLines("host").empty());
}

TEST_F(DesktopHost, OnlyWellFormedUrlsReachTheSystemWithWhatItCannotTakeEncoded) {
    const struct {
        const char* url;
        const char* opened;  // null: refused
    } cases[] = {
        {"https://play.google.com/store/apps/developer?id=Lumivelle+Studio",
         "https://play.google.com/store/apps/developer?id=Lumivelle+Studio"},
        {"mailto:support@lumivelle.example?subject=Hi%20there",
         "mailto:support@lumivelle.example?subject=Hi%20there"},
        {"market://details?id=org.lumivelle.game", "market://details?id=org.lumivelle.game"},
        {"file:///data/a%20b", "file:///data/a%20b"},
        // The rating prompt's mail URI, exactly as the game writes it.
        {"mailto:to=support@lumivelle.example?cc=&subject=Lumivelle Review &body=Write us your "
         "valuable review",
         "mailto:to=support@lumivelle.example?cc=&subject=Lumivelle%20Review%20&body=Write%20us%20"
         "your%20valuable%20review"},
        {"https://x y", "https://x%20y"},
        {"https://x\ny", "https://x%0Ay"},
        {"https://x\ty", "https://x%09y"},
        {"https://x\x7f", "https://x%7F"},
        {"", nullptr},
        {"play.google.com", nullptr},
        {"-e https://x", nullptr},
        {"--help", nullptr},
        {":nothing", nullptr},
        {"https:", nullptr},
        {"1http://x", nullptr},
        {"ht tp://x", nullptr},
    };
    for (const auto& c : cases) {
        calls.clear();
        answers.clear();
        const bool passed = c.opened != nullptr;
        EXPECT_EQ(backend.openURL(c.url), passed) << c.url;
        EXPECT_EQ(calls, passed ? std::vector<std::string>{std::string("open ") + c.opened}
                                : std::vector<std::string>{})
            << c.url;
        // The answer names the URL as the game gave it, before any encoding, and is reported for
        // refused URLs as well.
        EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{c.url, passed}}));
    }
    // A well-formed URL can still fail: the system's refusal must reach both the return value and
    // the answer.
    acceptUrls = false;
    answers.clear();
    EXPECT_FALSE(backend.openURL(cases[0].url));
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{cases[0].url, false}}));
}

}  // namespace
}  // namespace lumi
