/*
 * Links the game to the host's static methods, the ad plug-in and the stored results of ads.
 * Requests go out as host or plug-in calls; the plug-in's events come back through the listener
 * methods, which post their work to the loop. A full-screen request tries several sources in turn
 * and now and then becomes a rating prompt. A banner's height becomes a ratio that is stored and
 * squeezes the running scene vertically.
 */
#include "bridge/CommanBridge.hpp"

#include <atomic>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/Globals.hpp"
#include "app/Keys.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Inspection.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/host/Ads.hpp"
#include "platform/host/Host.hpp"
#include "platform/storage/KeyValueStore.hpp"

using namespace lumi;

namespace {

constexpr const char* kBanner = "home";
constexpr const char* kInterstitial = "gameover";
// Filled once the bridge is built, so startNewRun() can reset an existing bridge without creating
// one.
std::atomic<CommanBridge*> made{nullptr};
constexpr int kFullAdRequestTag = 700;

// `signature` is a JNI descriptor and must agree with `args`: "()V" takes nothing and returns
// nothing, "(Ljava/lang/String;)V" takes one string.
void hostVoid(const char* method, const char* signature, const std::vector<HostArg>& args = {}) {
    Host::instance().callStaticVoidMethod(AppActivityClassName, method, signature, args);
}

bool hostBool(const char* method) {
    return Host::instance().callStaticBooleanMethod(AppActivityClassName, method, "()Z");
}

}  // namespace

// The share of the window left above a banner: 100 of 1000 gives 0.9, and no height gives 1.
// Exactly half is still accepted, while 600 of 1000 leaves 0.4 and yields nothing. The window
// check also keeps the division from meeting zero.
std::optional<float> bannerRatio(float height, float window) {
    if (!std::isfinite(height) || !std::isfinite(window) || height < 0 || window <= 0)
        return std::nullopt;
    float ratio = 1 - height / window;
    if (ratio < 0.5f) return std::nullopt;
    return ratio;
}

CommanBridge* CommanBridge::getInstance() {
    // Kept for the life of the process: never released.
    static CommanBridge* bridge = [] {
        auto* b = new CommanBridge();
        b->init();
        made = b;
        return b;
    }();
    return bridge;
}

void CommanBridge::startNewRun() {
    if (CommanBridge* bridge = made.load()) bridge->startRun();
}

bool CommanBridge::init() {
    if (!Layer::init()) return false;
    startRun();
    // Capturing `this` holds because the bridge lives as long as the process.
    Inspection::instance().add("CommanBridge.ad_gate", [this] { return ad_gate_; });
    Inspection::instance().add("CommanBridge.ad_counter", [this] { return ad_counter_; });
    return true;
}

void CommanBridge::startRun() {
    ad_gate_ = 1;
    // Starting at 7, the first three full-ad requests go to the ad sources and the fourth finds 10
    // and takes the rating branch.
    ad_counter_ = 7;
    // Every launch starts at full height, as the store's "AdScaleRatio" does.
    view_scale_ratio_ = 1;
}

void CommanBridge::showExitDialog() {
    hostVoid("showExitPop", "()V");
}

void CommanBridge::showLoadingBar() {
    hostVoid("showLoadingBar", "()V");
}

// The loading bar goes again when there is nothing to share (a failed capture): no share will
// end to take it away.
void CommanBridge::hideLoadingBar() {
    hostVoid("hideLoadingBar", "()V");
}

void CommanBridge::openShareSheet(const char* path) {
    // A std::string must not be built from a null pointer, so null is sent as an empty path.
    hostVoid("sharePhoto", "(Ljava/lang/String;)V", {HostArg(std::string(path ? path : ""))});
}

void CommanBridge::shareDone() {
    isShareRunning = false;
}

void CommanBridge::volumeOff() {
    AudioEngine::instance().setBackgroundMusicVolume(0.0f);
    AudioEngine::instance().setEffectsVolume(0.0f);
}

void CommanBridge::volumeOn() {
    if (!isMusicOn) return;
    AudioEngine::instance().setBackgroundMusicVolume(0.1f);
    AudioEngine::instance().setEffectsVolume(0.5f);
}

void CommanBridge::Ads_No_Display() {
    hostVoid("Ads_No_Display", "()V");
}
void CommanBridge::loadBanner() {
    hostVoid("BannerLoad", "()V");
}
void CommanBridge::hideBannerAd() {
    hostVoid("BannerUnLoad", "()V");
}

void CommanBridge::initAdsora() {
    Ads::instance().init("");
    Ads::instance().setListener(this);
}

void CommanBridge::loadAdsora() {
    // In family mode no interstitial is asked for, and a banner is a way out of the game that
    // no gate can stand in front of: a tap on it is the plug-in's, not the game's.
    if (isFamilyMode()) return;
    Ads::instance().cache(kInterstitial);
    Ads::instance().cache(kBanner);
}

void requestFullAdAfter(Node* chooser, float delay) {
    Action* request =
        Sequence::create(DelayTime::create(delay),
                         CallFunc::create([] { CommanBridge::getInstance()->showFullAd(); }));
    // The tag lets cancelFullAdRequest() stop this request without touching the chooser's other
    // actions.
    request->setTag(kFullAdRequestTag);
    chooser->runAction(request);
}

void cancelFullAdRequest(Node* chooser) {
    chooser->stopActionByTag(kFullAdRequestTag);
}

// Counts requests, whether or not an ad appears; those in family mode return before counting. A
// rating prompt leaves the counter at 1, so the next nine requests go to ads before it reaches 10
// again.
void CommanBridge::showFullAd() {
    if (isFamilyMode()) return;
    KeyValueStore& store = KeyValueStore::instance();
    isFullAdDisplay = true;
    if (ad_counter_ == 10) {
        ad_counter_ = 0;
        ad_gate_ = 0;
        if (store.getIntegerForKey(keys::kIsReviewCancle) != 0) {
            ad_gate_ = 1;
            // Goes one level deep only, as the counter is now 0 and the gate 1, which leads to the
            // ad branch. Both calls add 1 at their end, so the counter leaves at 2.
            showFullAd();
        } else {
            showReviewPopUp();
        }
    } else if (ad_gate_ == 1) {
        ad_gate_ = 0;
        // Each source is asked only when the one before showed nothing; the rating prompt is the
        // last resort, and only while the stored flag is 0.
        bool shown = hostBool("showApplovinFullAd");
        log("bridge", "Show Applovin FullAd");
        if (!shown && Ads::instance().isAvailable(kInterstitial)) {
            Ads::instance().show(kInterstitial);
            log("bridge", "Show AdMob FullAd");
            shown = true;
        }
        if (!shown) shown = hostBool("showStartAppFullAd");
        if (!shown && store.getIntegerForKey(keys::kIsReviewCancle) == 0) showReviewPopUp();
    }
    ad_gate_ = 1;
    ad_counter_ += 1;
}

void CommanBridge::setViewScaleRatio(float ratio, BannerSource source) {
    // NaN differs from every value, itself included, so it would pass the change test below and be
    // stored each time.
    if (!std::isfinite(ratio)) {
        log("bridge", "banner ratio ignored: not a finite number");
        return;
    }
    // The plug-in's banner takes precedence: while one is available, a host ratio is not applied.
    // One below 0.99, such as 0.9, means that the host's banner takes up room, so that banner is
    // hidden.
    if (Ads::instance().isAvailable(kBanner) && source == BannerSource::Host) {
        if (static_cast<double>(ratio) < 0.99) hideBannerAd();
        return;
    }
    KeyValueStore& store = KeyValueStore::instance();
    // An unchanged ratio neither writes the store nor starts the scaling again.
    if (store.getFloatForKey(keys::kAdScaleRatio) != ratio) {
        view_scale_ratio_ = ratio;
        store.setFloatForKey(keys::kAdScaleRatio, ratio);
        store.flush();
        resetViewScale();
    }
}

void CommanBridge::resetViewScale() {
    Scene* scene = Stage::instance().getRunningScene();
    // With no scene running, the ratio stays in view_scale_ratio_ for a later call.
    if (!scene) return;
    scene->runAction(ScaleTo::create(1.0f, 1.0f, view_scale_ratio_));
}

void CommanBridge::rewardAdSuccess() {
    // The key holds 1 for success and 2 for failure, flushed at once so the result outlasts the
    // process.
    KeyValueStore::instance().setIntegerForKey(REWARD_AD, 1);
    KeyValueStore::instance().flush();
}

void CommanBridge::rewardAdFailed() {
    if (!isFullAdDisplay) Ads_No_Display();
    KeyValueStore::instance().setIntegerForKey(REWARD_AD, 2);
    KeyValueStore::instance().flush();
}

// The plug-in calls these on its own thread; their work runs on the loop.
void CommanBridge::onAdReceived(const std::string& placement) {
    // The placement is checked before posting, so the queued work needs only `this` and not the
    // caller's string.
    if (placement != kBanner || isFamilyMode()) return;
    Stage::instance().runOnLoop([this] {
        Ads::instance().show(kBanner);
        float height = Ads::instance().getBannerHeight();
        // The plug-in's banner is up either way, so the host's goes.
        hideBannerAd();
        std::optional<float> ratio = bannerRatio(height, Stage::instance().getWindowSize().height);
        if (!ratio) {
            log("bridge", "banner height ignored: leaves less than half of the window");
            return;
        }
        setViewScaleRatio(*ratio, BannerSource::Plugin);
    });
}

void CommanBridge::onAdFailed(const std::string& placement) {
    if (placement != kBanner || isFamilyMode()) return;
    // The host's banner stands in when the plug-in has none.
    Stage::instance().runOnLoop([this] { loadBanner(); });
}

void CommanBridge::onAdWillPresent(const std::string& placement) {
    if (placement != kInterstitial) return;
    // Paired with volumeOn() at dismissal, which leaves the volumes at 0 if music is switched off.
    Stage::instance().runOnLoop([this] { volumeOff(); });
}

void CommanBridge::onAdDismissed(const std::string& placement) {
    if (placement != kInterstitial) return;
    Stage::instance().runOnLoop([this] {
        volumeOn();
        // Closing the interstitial is itself recorded as a successful reward.
        rewardAdSuccess();
    });
}

void CommanBridge::onAdWillDismiss(const std::string&) {}
void CommanBridge::onAdWillLeaveApplication(const std::string&) {}
