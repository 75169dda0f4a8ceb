/*
 * Describes the foot decoration as one constant table and leaves the behaviour to DecorationScene,
 * which receives that table through the constructor. The table lists the layered pictures, the
 * spots for the five nails and three categories of choices, and its parts refer to one another by
 * picture index. Both factories only pass the class to shared helpers.
 */
#include "decoration/Leg_Decoration.hpp"

#include "app/SceneFactory.hpp"
#include "decoration/DecorationGlobals.hpp"

using namespace lumi;

namespace {

// Indexes into the pictures list below, so both must keep the same order: kShoeFront is 6 and has
// to stay the seventh entry. A picture inserted without its enumerator would shift what
// background, nailsOverlay and changedPictures point at.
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
    // Built once, on the first call, so the returned reference stays valid until the program ends.
    // The number fields hold the addresses of globals, not their values, so a choice changed later
    // can still be read through the table.
    static const DecorationTable foot{
        .side = NailSide::Foot,
        .paintingScene = "LegNail_Color",
        .hintPlaces = {{457, 960}, {388, 917}, {338, 890}, {270, 866}, {228, 802}},
        .pictures =
            {
                {.pattern = "nail_Bg.png", .position = {384, 512}, .z = 0},
                {.pattern = "Shose_Back_%d.png",
                 .number = &Shose_Back_int,
                 .position = {422, 523},
                 .z = 0},
                {.pattern = "Leg_Nail.png", .position = {404, 400}, .z = 0, .captured = true},
                {.pattern = "Lag_nail_All.png", .position = {392, 856}, .z = 0},
                {.pattern = "Leg_Main_Item_2_%d.png",
                 .number = &Leg_Stiker_int,
                 .position = {364, 535},
                 .z = 10},
                {.pattern = "Leg_Main_Item_1_%d.png",
                 .number = &Leg_Braslate_int,
                 .position = {342, 50},
                 .z = 10},
                {.pattern = "Shose_front_%d.png",
                 .number = &Shose_Firnt,
                 .position = {416, 522},
                 .z = 10,
                 .afterCapture = true},
            },
        .background = kBackground,
        .nailsOverlay = kNailsOverlay,
        .placements = {NailPlacement{
            .place = {{494, 905}, {419, 888}, {364, 858}, {312, 832}, {269, 779}},
            .scaleX = {0.2616f, 0.1773f, 0.1773f, 0.1622f, 0.1232f},
            .scaleY = {0.2607f, 0.1766f, 0.1766f, 0.1766f, 0.1409f},
            .rotation = {-6.17f, -6.35f, -4.96f, -1.81f, 2.9f},
        }},
        .categories =
            {
                {.button = "Leg_Button_1.png",
                 .buttonPosition = {80, 720},
                 .listPattern = "Leg_Penal_item_%d_%d.png",
                 .itemCount = 8,
                 .place = {422, 523},
                 .changedPictures = {kShoeBack, kShoeFront}},
                {.button = "Leg_Button_2.png",
                 .buttonPosition = {80, 560},
                 .listPattern = "hand_Penal_item_%d_%d.png",
                 .itemCount = 10,
                 .place = {364, 535},
                 .changedPictures = {kFootSticker, -1}},
                {.button = "Leg_Button_3.png",
                 .buttonPosition = {80, 400},
                 .listPattern = "hand_Penal_item_%d_%d.png",
                 .itemCount = 10,
                 .place = {342, 50},
                 .changedPictures = {kLegBracelet, -1}},
            },
    };
    // Shoes change two pictures, back and front; the other categories change one and carry -1 in
    // the second place.
    return foot;
}

Scene* Leg_Decoration::createScene() {
    return sceneWith<Leg_Decoration>();
}

Leg_Decoration* Leg_Decoration::create() {
    return initialisedOrNull(new Leg_Decoration());
}
