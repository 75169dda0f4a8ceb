#pragma once

#include <cstdint>
#include <string>

#include "nails/NailGlobals.hpp"
#include "platform/core/Types.hpp"

// Everything in which the hand and the foot differ for the scenes that show their nails: the
// nail shapes, the nail pictures, the crop of a saved nail, the slot files and working pictures,
// and the side's globals. The painting and the decoration scenes read a side only through this.

enum class NailSide { Hand, Foot };

inline constexpr int32_t kMaxNailShapes = 8;

// File names take the slot number in place of "%d"; the others are working files of one side.
// Picture patterns take the shape first when the side has shapes, then the texture number.
struct NailSideTable {
    const char* slotFile;                 // the sticker list; the seed asset has the same name
    const char* photo;                    // the painted nail with its stickers, cropped to the nail
    const char* photoMain;                // the same crop without stickers
    const char* normalPhotoWithStickers;  // full-size capture, the crop source
    const char* normalPhotoPlain;         // the same without stickers
    const char* stickerToSave;            // background and finger, the painting scene's mask
    const char* bareMask;                 // the bare hand or foot, the decoration scene's mask
    int32_t* whichNail;
    bool* isVisbal;
    int32_t* nailTexture;
    int32_t* shape;  // the chosen nail shape; null for a side with a single shape
    int32_t shapeCount;
    const char* blankNail;     // the unpainted nail, also the painting scene's mask image
    const char* shapeOverlay;  // the outline drawn over a nail
    const char* texture;       // the texture picture laid over a nail
    // Centre of the full-size capture when a nail of shape s (index s - 1) is cut, raw.
    lumi::Vec2 cropAnchors[kMaxNailShapes];
    const char* welcome;  // the voice line as the painting scene opens
    const char* praise;   // the voice line among the painting scene's praises
};

inline constexpr NailSideTable kHandSide{
    .slotFile = "GameData_%d.plist",
    .photo = "Photo_%d.png",
    .photoMain = "PhotoMain_%d.png",
    .normalPhotoWithStickers = "normal_Photo_2.png",
    .normalPhotoPlain = "normal_Photo_1.png",
    .stickerToSave = "StikerToSave_1.png",
    .bareMask = "hand_1.png",
    .whichNail = &Which_Nail,
    .isVisbal = is_Visbal,
    .nailTexture = Nail_texture,
    .shape = &Nail_int,
    .shapeCount = kMaxNailShapes,
    .blankNail = "Nail_Whilte_Color_%d.png",
    .shapeOverlay = "Nail_Transfart_Color_%d.png",
    .texture = "Nail_Texture_%d_%d.png",
    .cropAnchors = {{132.5f, 121.5f},
                    {132.5f, 167.5f},
                    {132.5f, 200.5f},
                    {132.5f, 154.5f},
                    {132.5f, 193.5f},
                    {132.5f, 190.5f},
                    {132.5f, 217.5f},
                    {132.5f, 237.5f}},
    .welcome = "lets paint my nails.mp3",
    .praise = "my nails look so pretty.mp3",
};

inline constexpr NailSideTable kFootSide{
    .slotFile = "LegGameData_%d.plist",
    .photo = "LegPhoto_%d.png",
    .photoMain = "LegPhotoMain_%d.png",
    .normalPhotoWithStickers = "Legnormal_Photo_2.png",
    .normalPhotoPlain = "Legnormal_Photo_1.png",
    .stickerToSave = "StikerToSave_2.png",
    .bareMask = "Leghand_1.png",
    .whichNail = &Leg_Which_Nail,
    .isVisbal = Leg_is_Visbal,
    .nailTexture = Leg_Nail_texture,
    .shape = nullptr,
    .shapeCount = 1,
    .blankNail = "Leg_White_Part.png",
    .shapeOverlay = "Leg_Nail_Texture.png",
    .texture = "Leg_Nail_Texture_%d.png",
    .cropAnchors = {{142.5f, 135.5f}},
    .welcome = "lets paint my toes.mp3",
    .praise = "my toes look so pretty.mp3",
};

const NailSideTable& nailSide(NailSide side);

// The side's nail shape, 1 for a side with one shape. A stored shape outside 1 to the shape count
// is replaced by the last shape, with one log line.
int32_t currentShape(const NailSideTable& side);
std::string blankNailImage(const NailSideTable& side);
std::string shapeOverlayImage(const NailSideTable& side);
std::string textureImage(const NailSideTable& side, int32_t texture);
lumi::Vec2 cropAnchor(const NailSideTable& side);
