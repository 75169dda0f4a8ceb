#pragma once

namespace lumi {
class LayerColor;
class Node;
class Sprite;
}  // namespace lumi

// The dimmed cover with the turning loading picture that the nail scenes show while pictures are
// being written or rebuilt. Its nodes belong to the scene it is shown in; showing it twice or
// removing it twice does nothing more.
class LoadingOverlay {
  public:
    static constexpr int kTag = 10;
    static constexpr int kZ = 150;

    void show(lumi::Node* scene);
    void remove();
    bool shown() const { return loading_layer != nullptr; }

  private:
    lumi::LayerColor* loading_layer = nullptr;
    lumi::Sprite* loading_sprite = nullptr;
};
