#pragma once

#include <string>

#include "platform/core/Layer.hpp"
#include "platform/input/EventListener.hpp"

namespace lumi {
class Scene;
class Menu;
class MenuItemImage;
}  // namespace lumi

// The settings panel every play scene embeds: a toggle button that slides out a way back to the
// activity chooser, a music-and-sound switch and a camera button. It also owns the back key of
// the play scenes. In family mode the camera keeps its picture in the game's album and offers
// it to the share sheet only through the parental gate.
class SettingPanel : public lumi::Layer {
  public:
    static SettingPanel* create();
    // A panel added to `activity` at `z`, at its place left of the screen; null, with nothing
    // added, when it cannot be made.
    static SettingPanel* addTo(lumi::Node* activity, int z);
    std::string gameClassName() const override { return "SettingPanel"; }

    bool init() override;
    void penal_open();
    void settingAction(lumi::Node* sender);
    void enablePanel(float dt);
    void disablePanel();
    void showPanel();
    void hidePanel();
    void jellyEffect(lumi::Node* node);
    void level_btn_effect(float dt);
    void navigationLevel(float dt);
    void afterCaptured(bool succeeded, const std::string& path);
    void onKeyReleased(lumi::KeyCode key, lumi::Event* event);
    void onExitTransitionDidStart() override;

    int32_t isOpen() const { return open_; }

  private:
    SettingPanel() = default;
    void scheduleEnablePanel(float delay);
    void slideOut();
    void toggle();
    static std::string nextAlbumPicture();
    static void keptInAlbum(lumi::Scene* scene);

    lumi::MenuItemImage* buttons_[4] = {};
    lumi::Menu* menu_ = nullptr;
    int32_t open_ = 0;
};
