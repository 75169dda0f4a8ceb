#pragma once

#include <functional>
#include <optional>

#include "platform/core/Layer.hpp"
#include "platform/host/AdPlugin.hpp"

// The layout ratio that leaves room above a banner `height` pixels high in a window `window`
// pixels high. A height the host or the plug-in reports is outside input: one that is not finite,
// is negative, or would leave less than half of the window gives nothing.
std::optional<float> bannerRatio(float height, float window);

// Whose banner a layout ratio is for: the ad plug-in's, or the host activity's own (reported
// through the natives). The plug-in's banner, when it has one, wins over the host's.
enum class BannerSource { Plugin, Host };

// A chooser's interstitial request, `delay` seconds into its visit. It belongs to the visit: a
// chooser that is left before it fires cancels it, so no interstitial or prompt lands on the next
// scene.
void requestFullAdAfter(lumi::Node* chooser, float delay);
void cancelFullAdRequest(lumi::Node* chooser);

// The ways out of the game, as the parental gate's trace events name them.
namespace ways {
inline constexpr const char* kDeveloperPage = "developer-page";  // the title's more apps
inline constexpr const char* kStorePage = "store-page";          // the rating prompt's rate
inline constexpr const char* kMail = "mail";                     // the rating prompt's write
inline constexpr const char* kShare = "share";                   // the camera's picture, sent on
}  // namespace ways

// The one object through which the game talks to the host activity, the ad plug-in and the URL
// opener. Created on first use and kept for the life of the process. Its operations run on the
// loop thread; the host's natives hand their work to the loop before calling it.
class CommanBridge : public lumi::Layer, public lumi::AdListener {
  public:
    static CommanBridge* getInstance();

    bool init() override;
    std::string gameClassName() const override { return "CommanBridge"; }

    // Host activity.
    void showExitDialog();
    void showLoadingBar();
    void hideLoadingBar();
    void openShareSheet(const char* path);
    void shareDone();
    void volumeOff();
    void volumeOn();
    void Ads_No_Display();
    void loadBanner();
    void hideBannerAd();

    // Ads and the banner layout.
    void initAdsora();
    void loadAdsora();
    void showFullAd();
    void setViewScaleRatio(float ratio, BannerSource source);
    void resetViewScale();
    // The vertical scale the running scene is squeezed to above the banner (1 = full height).
    // The store keeps a copy under "AdScaleRatio"; the game reads this one.
    float viewScaleRatio() const { return view_scale_ratio_; }
    void rewardAdSuccess();
    void rewardAdFailed();

    // Rating prompt.
    void showReviewPopUp();
    void Remove_ReviewPopUP();
    void giveRate();
    void contactUs();

    // Every way out of the game goes through here, named by one of `ways` below. In family mode
    // `leave` runs only after a grown-up has answered the parental gate, and `shut` (if any) runs
    // when the gate lets nothing pass; one "leave" trace event says which. Otherwise `leave` runs
    // at once, as if there were no gate.
    void throughParentalGate(const char* way, std::function<void()> leave,
                             std::function<void()> shut = {});

    // Plug-in listener, in the plug-in's slot order.
    void onAdReceived(const std::string& placement) override;
    void onAdFailed(const std::string& placement) override;
    void onAdWillPresent(const std::string& placement) override;
    void onAdDismissed(const std::string& placement) override;
    void onAdWillDismiss(const std::string& placement) override;
    void onAdWillLeaveApplication(const std::string& placement) override;

    // The ad gate and counter a launch starts with, for a bridge made before it (a launch again
    // in the same process); a bridge made later starts with them anyway.
    static void startNewRun();
    int32_t adGate() const { return ad_gate_; }
    int32_t adCounter() const { return ad_counter_; }

  private:
    CommanBridge() = default;
    void startRun();

    int32_t ad_gate_ = 1;
    int32_t ad_counter_ = 7;
    float view_scale_ratio_ = 1;
};
