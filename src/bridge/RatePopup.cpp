/*
 * Shows the rating prompt and carries out what the player picks in it. A tap on a star sets the
 * rating, which decides whether the store button or the contact button appears; those buttons call
 * the bridge, which goes through the parental gate before it opens a URL. The popup is found again
 * by its name in the running scene, and isReviewRunning tells the rest of the game that it is up.
 * A stored flag ends further prompts once the player has been sent out.
 */
#include "bridge/RatePopup.hpp"

#include <algorithm>
#include <cstdio>

#include "BuildSettings.hpp"
#include "app/Globals.hpp"
#include "app/Keys.hpp"
#include "app/Layout.hpp"
#include "app/Pictures.hpp"
#include "app/SceneFactory.hpp"
#include "bridge/CommanBridge.hpp"
#include "platform/actions/Actions.hpp"
#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/host/Host.hpp"
#include "platform/input/EventDispatcher.hpp"
#include "platform/input/Touch.hpp"
#include "platform/storage/KeyValueStore.hpp"
#include "platform/ui/Menu.hpp"
#include "platform/ui/MenuItem.hpp"

using namespace lumi;

namespace {
// showReviewPopUp gives the popup this name; closePrompt and the one-at-a-time check look it up,
// so all three must agree.
constexpr const char* kPopupName = "RatePopup";
constexpr int kStarTagBase = 100;
constexpr int kContactTag = 201;
constexpr int kRateTag = 202;
constexpr uint8_t kDimmerOpacity = 150;
constexpr Vec2 kClosePlace{537, 368};

// The prompt is gone at once; the flag follows 0.3 s later so the closing tap does not also act
// on the scene below.
void closePrompt() {
    Scene* scene = Stage::instance().getRunningScene();
    if (!scene) return;
    // The delay runs on the scene and not on the popup, whose own actions would end with its
    // removal just below.
    scene->runAction(Sequence::create(DelayTime::create(0.3f),
                                      CallFunc::create([] { isReviewRunning = false; })));
    if (Node* popup = scene->getChildByName(kPopupName)) popup->removeFromParentAndCleanup(true);
}

// The nearest place to `wanted` (a centre, in the panel's space) where a button of `button` size
// lies on both the panel and the screen: a panel of another size than the layout's must still
// let the prompt be closed. The panel is centred on the screen, which spans `screen` in the
// panel's units.
Vec2 reachablePlace(Vec2 wanted, Size panel, Size button, Size screen) {
    auto clampAxis = [](float want, float panelExtent, float screenExtent, float buttonExtent) {
        // With a panel of 600, a screen of 500 and a button of 60, the screen hides 50 units at
        // each end of the panel. The centre may then lie from 50 + 30 = 80 to 550 - 30 = 520, and
        // a wanted 537 becomes 520.
        float low = std::max(0.0f, (panelExtent - screenExtent) / 2) + buttonExtent / 2;
        float high = std::min(panelExtent, (panelExtent + screenExtent) / 2) - buttonExtent / 2;
        // The button is larger than the visible part of the panel, so it is centred there. This
        // must come before std::clamp, which is undefined when low exceeds high.
        if (low > high) return (low + high) / 2;
        return std::clamp(want, low, high);
    };
    return {clampAxis(wanted.x, panel.width, screen.width, button.width),
            clampAxis(wanted.y, panel.height, screen.height, button.height)};
}

// showReviewPopUp shows nothing once this flag is set. It is flushed at once, as the player has
// just been sent to another app and the process may not get a later chance.
void neverAskAgain() {
    KeyValueStore::instance().setIntegerForKey(keys::kIsReviewCancle, 1);
    KeyValueStore::instance().flush();
}
}  // namespace

RatePopup* RatePopup::create() {
    return initialisedOrNull(new RatePopup());
}

bool RatePopup::init() {
    if (!Layer::init()) return false;
    const float rx = layout::rx(), ry = layout::ry();

    std::string missing;
    // Checked before anything is built and before isReviewRunning is set, so a prompt that cannot
    // be shown does not leave the game thinking one is up.
    if (!picturesLoad({"RP_BG.png", "RP_Back_Panel.png", "RP_Rate_Us.png", "Rate_Close_Button.png",
                       "RP_Star_Off.png", "RP_Star_On.png", "RP_Contect.png", "RP_Rate.png"},
                      missing)) {
        log("bridge", "rating prompt not shown: cannot load " + missing);
        return false;
    }

    touch_listener_ = addSceneTouchListener(this);

    dimmer_ = MenuItemImage::create("RP_BG.png", "RP_BG.png");
    dimmer_->setScale(rx, ry);
    bool portrait = screenSize.height > screenSize.width;
    dimmer_->setPosition(portrait ? Vec2{384, 512} : Vec2{512, 384});
    dimmer_->getNormalImage()->setOpacity(kDimmerOpacity);
    if (Sprite* selected = dimmer_->getSelectedImage()) selected->setOpacity(kDimmerOpacity);
    // The dimmer is a menu item but must not react to taps itself; onTouchesBegan handles them for
    // the whole prompt.
    dimmer_->setEnabled(false);
    Menu* menu = Menu::createWithItems({dimmer_});
    menu->setPosition(0, 0);
    addChild(menu);

    isReviewRunning = true;

    Size dim = dimmer_->getContentSize();
    panel_ = Sprite::create("RP_Back_Panel.png");
    panel_->setPosition(dim.width / 2, dim.height / 2);
    panel_->setScale(rx, ry);
    dimmer_->addChild(panel_);
    Size panel = panel_->getContentSize();

    title_ = Sprite::create("RP_Rate_Us.png");
    title_->setPosition(panel.width / 2, panel.height * 0.83f);
    panel_->addChild(title_);

    close_button_ = Sprite::create("Rate_Close_Button.png");
    // The dimmer and the panel both carry the ratios.
    Size screen{screenSize.width / (rx * rx), screenSize.height / (ry * ry)};
    // The panel's scale is nested in the dimmer's, so one panel unit covers rx * rx on the screen.
    // With rx 1.5, a screen 1152 wide spans 1152 / 2.25 = 512 panel units.
    close_button_->setPosition(
        reachablePlace(kClosePlace, panel, close_button_->getContentSize(), screen));
    panel_->addChild(close_button_);

    for (int n = 1; n <= 5; ++n) {
        MenuItemImage* star = MenuItemImage::create("RP_Star_Off.png", "RP_Star_Off.png");
        star->setTag(kStarTagBase + n);
        // Gives x 93 for the first star (99 * 101 - 9906), then steps of 99 up to 489 for the
        // fifth.
        star->setPosition(float(99 * (100 + n) - 9906), panel.height * 0.55f);
        panel_->addChild(star);
        Sprite* lit = Sprite::create("RP_Star_On.png");
        Size s = star->getContentSize();
        lit->setPosition(s.width / 2, s.height * 0.49f);
        // The lit picture lies hidden over the unlit star, and setRating only switches its
        // visibility.
        lit->setVisible(false);
        star->addChild(lit);
        stars_[n - 1] = star;
        lit_stars_[n - 1] = lit;
    }

    contact_button_ = MenuItemImage::create("RP_Contect.png", "RP_Contect.png");
    contact_button_->setTag(kContactTag);
    rate_button_ = MenuItemImage::create("RP_Rate.png", "RP_Rate.png");
    rate_button_->setTag(kRateTag);
    // Both buttons share one place and start at scale 0, so neither shows until a star has been
    // tapped.
    for (MenuItemImage* button : {contact_button_, rate_button_}) {
        button->setScale(0);
        button->setPosition(panel.width / 2, panel.height * 0.25f);
        panel_->addChild(button);
    }
    return true;
}

void RatePopup::jellyEffect(Node* node) {
    node->runAction(layout::jelly(0.2f));
}

// Takes 1 to 5; a larger value would index past lit_stars_. The stars are all put out first so
// that a lower rating also clears the higher ones: going from 5 to 3 leaves indices 0 to 2 lit.
void RatePopup::setRating(int32_t stars) {
    for (Sprite* lit : lit_stars_)
        lit->setVisible(false);
    for (int i = 0; i < stars; ++i)
        lit_stars_[i]->setVisible(true);
    rating_ = stars;
    // Four or five stars offer the store page, one to three offer the mail.
    bool offerStore = stars >= 4;
    rate_button_->setScale(offerStore ? 1.0f : 0.0f);
    contact_button_->setScale(offerStore ? 0.0f : 1.0f);
}

void RatePopup::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    // Only the first touch of a batch counts, and the chain below lets it trigger one action at
    // most.
    if (touches.empty()) return;
    Vec2 p = panel_->convertToNodeSpace(touches.front()->getLocation());
    AudioEngine& audio = AudioEngine::instance();
    CommanBridge* bridge = CommanBridge::getInstance();

    if (layout::hits(contact_button_, p) && layout::idle(contact_button_)) {
        audio.playEffect("tap button.mp3");
        jellyEffect(contact_button_);
        bridge->contactUs();
    } else if (layout::hits(rate_button_, p) && layout::idle(rate_button_)) {
        audio.playEffect("tap button.mp3");
        jellyEffect(rate_button_);
        // Without a gate this can close the prompt before it returns, so nothing of the popup
        // should be used after the call. The same goes for contactUs and Remove_ReviewPopUP.
        bridge->giveRate();
    } else if (layout::hits(close_button_, p) && layout::idle(close_button_)) {
        audio.playEffect("tap button.mp3");
        jellyEffect(close_button_);
        bridge->Remove_ReviewPopUP();
    } else {
        for (int n = 1; n <= 5; ++n) {
            if (!layout::hits(stars_[n - 1], p)) continue;
            // Tapping the current rating again changes nothing.
            if (n != rating_) setRating(n);
            break;
        }
    }
}

void RatePopup::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void RatePopup::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

// --- The bridge's rating operations ---------------------------------------------------------

void CommanBridge::showReviewPopUp() {
    if (KeyValueStore::instance().getIntegerForKey(keys::kIsReviewCancle) != 0) return;
    Scene* scene = Stage::instance().getRunningScene();
    // One prompt at a time: closing a second one would clear isReviewRunning under the first.
    if (!scene || scene->getChildByName(kPopupName)) return;
    RatePopup* popup = RatePopup::create();
    // No popup was made because a picture is missing; the scene stays as it was and the prompt can
    // be tried again later.
    if (!popup) return;
    popup->setName(kPopupName);
    scene->addChild(popup, 5000);
}

// Closing by the cross does not store the flag, so the prompt may come back another time.
void CommanBridge::Remove_ReviewPopUP() {
    closePrompt();
}

void CommanBridge::giveRate() {
    // No `shut` is passed, so a refused gate simply leaves the prompt up. When the URL does not
    // open, the prompt also stays and the flag is not stored, so the player can try again.
    throughParentalGate(ways::kStorePage, [] {
        if (!Host::instance().openURL(build::kStorePageUrl)) return;
        closePrompt();
        neverAskAgain();
    });
}

void CommanBridge::contactUs() {
    throughParentalGate(ways::kMail, [] {
        char uri[512];
        std::snprintf(uri, sizeof uri,
                      "mailto:to=%s?cc=&subject=%s Review &body=Write us your valuable review",
                      build::kSupportMail, "Lumivelle");
        // The store page is tried only when the mail URL does not open. Either one opening counts
        // as done; when both fail, the prompt stays up and may be shown again.
        if (!Host::instance().openURL(uri) && !Host::instance().openURL(build::kStorePageUrl))
            return;
        closePrompt();
        neverAskAgain();
    });
}
