#include "decoration/Leg_Decoration.hpp"

#include "app/SceneFactory.hpp"
#include "decoration/DecorationGlobals.hpp"

using namespace lumi;

namespace {

enum FootPicture {
    kBackground,
    kShoeBack,
    kFoot,
    kNailsOverlay,
    kFootSticker,
    kLegBracelet,
    kShoeFront
};

}  // namespace

const DecorationTable& Leg_Decoration::table() {
    static const DecorationTable foot{
        NailSide::Foot,
        "LegNail_Color",
        {{457, 960}, {388, 917}, {338, 890}, {270, 866}, {228, 802}},
        {
            {"nail_Bg.png", nullptr, {384, 512}, 0, false, false},
            {"Shose_Back_%d.png", &Shose_Back_int, {422, 523}, 0, false, false},
            {"Leg_Nail.png", nullptr, {404, 400}, 0, true, false},
            {"Lag_nail_All.png", nullptr, {392, 856}, 0, false, false},
            {"Leg_Main_Item_2_%d.png", &Leg_Stiker_int, {364, 535}, 10, false, false},
            {"Leg_Main_Item_1_%d.png", &Leg_Braslate_int, {342, 50}, 10, false, false},
            {"Shose_front_%d.png", &Shose_Firnt, {416, 522}, 10, false, true},
        },
        kBackground,
        kNailsOverlay,
        nullptr,
        {NailPlacement{{{494, 905}, {419, 888}, {364, 858}, {312, 832}, {269, 779}},
                       {0.2616f, 0.1773f, 0.1773f, 0.1622f, 0.1232f},
                       {0.2607f, 0.1766f, 0.1766f, 0.1766f, 0.1409f},
                       {-6.17f, -6.35f, -4.96f, -1.81f, 2.9f}}},
        "Leg_White_Part.png",
        "Leg_Nail_Texture.png",
        "Leg_Nail_Texture_%d.png",
        {
            {"Leg_Button_1.png",
             {80, 720},
             "Leg_Penal_item_%d_%d.png",
             8,
             {422, 523},
             {kShoeBack, kShoeFront},
             false},
            {"Leg_Button_2.png",
             {80, 560},
             "hand_Penal_item_%d_%d.png",
             10,
             {364, 535},
             {kFootSticker, -1},
             false},
            {"Leg_Button_3.png",
             {80, 400},
             "hand_Penal_item_%d_%d.png",
             10,
             {342, 50},
             {kLegBracelet, -1},
             false},
        },
    };
    return foot;
}

Scene* Leg_Decoration::createScene() {
    return sceneWith<Leg_Decoration>();
}

Leg_Decoration* Leg_Decoration::create() {
    return initialisedOrNull(new Leg_Decoration());
}
