/*
 * Supplies the data that makes DecorationScene the hand's scene; the behaviour itself stays in
 * that base class. The table ties each picture to the global that numbers it, gives the nail
 * placements for eight shapes and lists four accessory categories. Picture, placement and category
 * entries are found by position, so their order matters as much as their content.
 */
#include "decoration/Hand_Decoration.hpp"

#include "app/SceneFactory.hpp"
#include "decoration/DecorationGlobals.hpp"

using namespace lumi;

namespace {

// These are positions in the table's .pictures list and must follow its order: kHandSticker is 4,
// and the fifth entry is the one that reads Hand_Stiker_int. A picture inserted in the list
// without a matching change here would make categories alter the wrong picture.
enum HandPicture { kBackground, kHand, kNailsOverlay, kRing, kHandSticker, kBracelet };

// The x scale and the rotation of each nail are the same for every shape.
constexpr float kScaleX[kNailSlotCount] = {0.1176f, 0.1856f, 0.1764f, 0.1807f, 0.1418f};
constexpr float kRotation[kNailSlotCount] = {42.35f, 16.91f, 16.91f, 16.51f, -4.62f};
// Shared by shapes 1, 2 and 6, which differ only in where the nails sit.
constexpr float kScaleY1[kNailSlotCount] = {0.1565f, 0.2088f, 0.2145f, 0.2115f, 0.1734f};

// Builds one placement row from five places and five y scales. In the first row nail 1 sits at
// (625, 522) with scales 0.1176 and 0.1565 and a rotation of 42.35. More than five places would
// write past the arrays; fewer would leave the remaining nails at scale zero.
NailPlacement shape(std::initializer_list<Vec2> places, const float (&scaleY)[kNailSlotCount]) {
    NailPlacement p{};
    int k = 0;
    for (Vec2 place : places) {
        p.place[k] = place;
        p.scaleX[k] = kScaleX[k];
        p.scaleY[k] = scaleY[k];
        p.rotation[k] = kRotation[k];
        ++k;
    }
    return p;
}

// The digit in each of these names is the shape that uses the scales, so this one goes with the
// third placement row.
constexpr float kScaleY3[kNailSlotCount] = {0.1515f, 0.201f, 0.2045f, 0.2025f, 0.1756f};
constexpr float kScaleY4[kNailSlotCount] = {0.1415f, 0.2f, 0.1945f, 0.1925f, 0.1556f};
constexpr float kScaleY5[kNailSlotCount] = {0.1315f, 0.18f, 0.18f, 0.1805f, 0.146f};
constexpr float kScaleY7[kNailSlotCount] = {0.143f, 0.195f, 0.194f, 0.2005f, 0.16f};
constexpr float kScaleY8[kNailSlotCount] = {0.1495f, 0.1985f, 0.1985f, 0.198f, 0.166f};

}  // namespace

const DecorationTable& Hand_Decoration::table() {
    // Built once, on the first call. Categories are numbered from 1 by their order here, and that
    // number goes into the list and flying-copy names: the ring is fourth because its pictures are
    // "Hand_main_item_4_%d.png". Each category's place repeats the position of the picture it
    // changes, (390, 650) for the ring, so that the copy lands on it.
    static const DecorationTable hand{
        .side = NailSide::Hand,
        .paintingScene = "Nail_Color",
        .hintPlaces = {{585, 547}, {505, 861}, {434, 940}, {338, 918}, {172, 846}},
        .pictures =
            {
                {.pattern = "nail_Bg.png", .position = {384, 512}, .z = 0, .captured = true},
                {.pattern = "nail_hend.png", .position = {330, 473}, .z = 0, .captured = true},
                {.pattern = "Hand_main_item_1_%d.png",
                 .number = &Nail_int,
                 .position = {430, 744},
                 .z = 0},
                {.pattern = "Hand_main_item_4_%d.png",
                 .number = &Hand_Ring,
                 .position = {390, 650},
                 .z = 10},
                {.pattern = "Hand_main_item_2_%d.png",
                 .number = &Hand_Stiker_int,
                 .position = {346, 473},
                 .z = 10},
                {.pattern = "Hand_main_item_3_%d.png",
                 .number = &Hand_Braslate_int,
                 .position = {164, 196},
                 .z = 10},
            },
        .background = kBackground,
        .nailsOverlay = kNailsOverlay,
        .placements =
            {
                shape({{625, 522}, {548, 846}, {471, 918}, {380, 897}, {214, 811}}, kScaleY1),
                shape({{625, 525}, {548, 854}, {469, 922}, {379, 904}, {215, 818}}, kScaleY1),
                shape({{627, 530}, {551, 859}, {473, 930}, {382, 910}, {213, 823}}, kScaleY3),
                shape({{622, 522}, {548, 845}, {469, 917}, {378, 897}, {215, 812}}, kScaleY4),
                shape({{625, 525}, {549, 851}, {470, 920}, {380, 903}, {215, 815}}, kScaleY5),
                shape({{628, 528}, {552, 860}, {475, 930}, {385, 912}, {214, 823}}, kScaleY1),
                shape({{627, 528}, {552, 858}, {474, 930}, {382, 910}, {214, 824}}, kScaleY7),
                shape({{631, 531}, {554, 865}, {473, 934}, {383, 915}, {213, 826}}, kScaleY8),
            },
        .categories =
            {
                {.button = "hend_ring_button_1.png",
                 .buttonPosition = {80, 820},
                 .listPattern = "hand_Penal_item_%d_%d.png",
                 .itemCount = 8,
                 .place = {430, 744},
                 .changedPictures = {kNailsOverlay, -1},
                 .changesShape = true},
                {.button = "hend_ring_button_2.png",
                 .buttonPosition = {80, 680},
                 .listPattern = "hand_Penal_item_%d_%d.png",
                 .itemCount = 10,
                 .place = {346, 473},
                 .changedPictures = {kHandSticker, -1}},
                {.button = "hend_ring_button_3.png",
                 .buttonPosition = {80, 540},
                 .listPattern = "hand_Penal_item_%d_%d.png",
                 .itemCount = 10,
                 .place = {164, 196},
                 .changedPictures = {kBracelet, -1}},
                {.button = "hend_ring_button_4.png",
                 .buttonPosition = {80, 400},
                 .listPattern = "hand_Penal_item_%d_%d.png",
                 .itemCount = 10,
                 .place = {390, 650},
                 .changedPictures = {kRing, -1}},
            },
    };
    // The scene keeps a reference to the table rather than a copy, which is why it must be static
    // and outlive every scene.
    return hand;
}

Scene* Hand_Decoration::createScene() {
    return sceneWith<Hand_Decoration>();
}

Hand_Decoration* Hand_Decoration::create() {
    return initialisedOrNull(new Hand_Decoration());
}
