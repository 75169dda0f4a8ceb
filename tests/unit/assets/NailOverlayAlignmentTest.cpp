// The nail overlays of the asset pack against the nail tables of the hand and foot scenes: each
// nail picture is placed where the scene places it, and its centre must fall on an opaque pixel
// of the overlay (the overlay is also the mask that lets the nail pictures show through).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "unit/assets/Pack.hpp"
#include "unit/render/RenderTestSupport.hpp"

namespace lumi {
namespace {

struct NailPlace {
    float x, y, scaleX, scaleY, rotation;
};
using NailTable = std::array<NailPlace, 5>;

constexpr std::array<float, 5> kHandScaleX{0.1176f, 0.1856f, 0.1764f, 0.1807f, 0.1418f};
constexpr std::array<float, 5> kHandRotation{42.35f, 16.91f, 16.91f, 16.51f, -4.62f};
constexpr std::array<std::array<float, 10>, 8> kHandPlaces{{
    {625, 522, 548, 846, 471, 918, 380, 897, 214, 811},
    {625, 525, 548, 854, 469, 922, 379, 904, 215, 818},
    {627, 530, 551, 859, 473, 930, 382, 910, 213, 823},
    {622, 522, 548, 845, 469, 917, 378, 897, 215, 812},
    {625, 525, 549, 851, 470, 920, 380, 903, 215, 815},
    {628, 528, 552, 860, 475, 930, 385, 912, 214, 823},
    {627, 528, 552, 858, 474, 930, 382, 910, 214, 824},
    {631, 531, 554, 865, 473, 934, 383, 915, 213, 826},
}};
constexpr std::array<float, 5> kShape1ScaleY{0.1565f, 0.2088f, 0.2145f, 0.2115f, 0.1734f};
constexpr std::array<std::array<float, 5>, 8> kHandScaleY{{
    kShape1ScaleY,
    kShape1ScaleY,
    {0.1515f, 0.201f, 0.2045f, 0.2025f, 0.1756f},
    {0.1415f, 0.2f, 0.1945f, 0.1925f, 0.1556f},
    {0.1315f, 0.18f, 0.18f, 0.1805f, 0.146f},
    kShape1ScaleY,
    {0.143f, 0.195f, 0.194f, 0.2005f, 0.16f},
    {0.1495f, 0.1985f, 0.1985f, 0.198f, 0.166f},
}};

constexpr NailTable kFootTable{{
    {494, 905, 0.2616f, 0.2607f, -6.17f},
    {419, 888, 0.1773f, 0.1766f, -6.35f},
    {364, 858, 0.1773f, 0.1766f, -4.96f},
    {312, 832, 0.1622f, 0.1766f, -1.81f},
    {269, 779, 0.1232f, 0.1409f, 2.9f},
}};

constexpr NailTable handTable(int shape) {
    NailTable table{};
    for (int k = 0; k < 5; ++k) {
        const auto& places = kHandPlaces[size_t(shape - 1)];
        table[size_t(k)] = {places[size_t(2 * k)], places[size_t(2 * k + 1)],
                            kHandScaleX[size_t(k)], kHandScaleY[size_t(shape - 1)][size_t(k)],
                            kHandRotation[size_t(k)]};
    }
    return table;
}

// An overlay at least this opaque under a nail's centre.
constexpr uint8_t kOpaque = 128;

class NailOverlayAlignmentTest : public rendertest::GLTest {
  protected:
    void SetUp() override {
        assets_ = lumi::test::packDir().string();
        if (assets_.empty() || !std::filesystem::is_directory(assets_))
            GTEST_FAIL() << "no generated asset pack at '" << assets_ << "'";
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        renderer_->setClearColor({0, 0, 0, 0});
    }

    // Draws the overlay alone on a transparent frame, then checks every nail centre; returns the
    // failures as text. The nail picture is drawn too, to report how much of it the overlay covers.
    std::string check(const std::string& overlay, Vec2 overlayAt, const std::string& nailPicture,
                      const NailTable& table) {
        std::string overlayPath = assets_ + "/" + overlay;
        std::string nailPath = assets_ + "/" + nailPicture;
        if (!std::filesystem::exists(overlayPath)) return overlay + " is missing\n";
        if (!std::filesystem::exists(nailPath)) return nailPicture + " is missing\n";
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::create(overlayPath);
        sprite->setPosition(overlayAt);
        scene->addChild(sprite);
        draw(scene);
        Image overlayFrame = frame_;
        bool drawn = false;
        for (size_t i = 3; i < overlayFrame.rgba.size() && !drawn; i += 4)
            drawn = overlayFrame.rgba[i] >= kOpaque;
        if (!drawn) return overlay + " draws nothing (unreadable or empty; see the log)\n";

        std::string failures;
        for (size_t k = 0; k < table.size(); ++k) {
            const NailPlace& n = table[k];
            Scene* nailScene = Scene::create();
            Sprite* nail = Sprite::create(nailPath);
            nail->setPosition(n.x, n.y);
            nail->setScale(n.scaleX, n.scaleY);
            nail->setRotation(n.rotation);
            nailScene->addChild(nail);
            draw(nailScene);
            // Share of the nail picture's visible pixels that lie on the overlay's opaque ones.
            int nailPixels = 0, covered = 0;
            for (size_t i = 3; i < frame_.rgba.size(); i += 4) {
                if (frame_.rgba[i] < kOpaque) continue;
                ++nailPixels;
                if (overlayFrame.rgba[i] >= kOpaque) ++covered;
            }
            Vec2 centre = nail->convertToWorldSpace(
                {nail->getContentSize().width / 2, nail->getContentSize().height / 2});
            int x = int(centre.x), y = int(centre.y);
            frame_ = overlayFrame;
            uint8_t alpha = pixel(x, y).a;
            if (alpha < kOpaque) {
                char line[200];
                std::snprintf(line, sizeof line,
                              "nail %zu at (%d, %d): overlay alpha %d there; %d of %d nail pixels "
                              "on the overlay\n",
                              k + 1, x, y, int(alpha), covered, nailPixels);
                failures += line;
            }
            AutoreleasePool::instance().drain();
        }
        return failures;
    }

    std::string assets_;
};

TEST_F(NailOverlayAlignmentTest, HandNailsSitOnTheOverlayOfEveryShape) {
    for (int shape = 1; shape <= 8; ++shape) {
        std::string n = std::to_string(shape);
        EXPECT_EQ(check("Hand_main_item_1_" + n + ".png", {430, 744},
                        "Nail_Whilte_Color_" + n + ".png", handTable(shape)),
                  "")
            << "Hand_main_item_1_" << shape << ".png";
    }
}

TEST_F(NailOverlayAlignmentTest, FootNailsSitOnTheOverlay) {
    EXPECT_EQ(check("Lag_nail_All.png", {392, 856}, "Leg_White_Part.png", kFootTable), "")
        << "Lag_nail_All.png";
}

}  // namespace
}  // namespace lumi
