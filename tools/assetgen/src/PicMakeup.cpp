// Makeup and dress-up: the girl with see-through eyes, every item layer, list entries and buttons.
// Every layer is drawn in design points around the face it belongs to, so it lines up by design.
#include <cmath>

#include "Girl.hpp"

namespace assetgen {

namespace {

// Places a face in design points: (x, y) is the face centre, with y counted upwards, and s is the
// scale handed to the face drawing functions. A scale of 1.95 makes the face 390 wide.
struct FaceFrame {
    double x, y, s;
};
constexpr FaceFrame kMakeupFace{342, 594.75, 1.95};
constexpr FaceFrame kDressFace{377, 868.5, 0.7};
// The body on the dress-up screen has a scale of its own, separate from the face's 0.7. The
// clothes use it too, which is what makes them fit.
constexpr double kDressBody = 1.25;

// Where the body hangs from the face (local units below the face centre) and its scale, the width
// of the chest that long hair leaves free (between the locks over the shoulders), and the top edge
// of that free chest: the torso's in the makeup, the clothes' neckline in the dress-up, where the
// clothes and not the torso meet the neck.
struct BodyFrame {
    double neck, b;
    double chest;
    bool dress;
};
constexpr BodyFrame kMakeupBody{118 * kMakeupFace.s, kMakeupFace.s, 60, false};
constexpr BodyFrame kDressUpBody{118 * kDressFace.s, kDressBody, 42, true};

struct Layer {
    double x, y;
    int w, h;
};
// Makeup categories 1..11 and dress-up layers 1..17: picture size and design position.
const Layer kMakeup[12] = {{},
                           {310, 370, 620, 1040},
                           {340, 583, 300, 90},
                           {342, 492, 420, 110},
                           {346, 589, 320, 110},
                           {346, 426, 160, 90},
                           {342, 595, 340, 120},
                           {338, 113, 320, 220},
                           {347, 381, 460, 300},
                           {347, 651, 320, 90},
                           {371, 850, 380, 200},
                           {342, 586, 320, 90}};
const Layer kDress[18] = {{},
                          {421, 461, 380, 640},
                          {376, 680, 280, 240},
                          {380, 406, 280, 400},
                          {368, 814, 260, 420},
                          {383, 932, 160, 90},
                          {372, 893, 180, 70},
                          {409, 431, 300, 220},
                          {354, 214, 220, 80},
                          {377, 865, 110, 40},
                          {379, 838, 160, 50},
                          {377, 868, 120, 45},
                          {378, 827, 60, 36},
                          {377, 867, 120, 40},
                          {377, 868, 130, 50},
                          {384, 758, 130, 190},
                          {376, 881, 120, 40},
                          {376, 820, 170, 110}};
// Dress-up layers 9..17 show makeup categories: 2, 3, 4, 5, 11, 6, 7, 9, 8.
constexpr int kDressToMakeup[18] = {0, 0, 0, 0, 1, 10, 0, 0, 0, 2, 3, 4, 5, 11, 6, 7, 9, 8};

// The neckline every dress and top of the dress-up starts at, in body units.
void necklinePath(cairo_t* cr, double lift) {
    cairo_move_to(cr, -62, 45 - lift);
    cairo_curve_to(cr, -20, 35 - lift, 20, 35 - lift, 62, 45 - lift);
}

// Long hair falls behind the neck and in locks over the shoulders: the neck and the middle of
// the chest stay free, so a necklace drawn under the hair shows. The free edges get the hair's
// outline where hair remains.
void freeNeckAndChest(cairo_t* cr, const BodyFrame& f) {
    auto region = [&](bool chest) {
        cairo_new_path(cr);
        if (!chest) return neckPath(cr, 1);
        if (f.dress) {
            necklinePath(cr, 1);
            cairo_line_to(cr, 62, 400);
            cairo_line_to(cr, -62, 400);
            cairo_close_path(cr);
        } else {
            torsoPath(cr, 1);
        }
    };
    cairo_save(cr);
    cairo_translate(cr, 0, f.neck);
    cairo_scale(cr, f.b, f.b);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    region(false);
    cairo_fill(cr);
    cairo_save(cr);
    region(true);
    cairo_clip(cr);
    cairo_rectangle(cr, -f.chest, -100, 2 * f.chest, 600);
    cairo_fill(cr);
    cairo_restore(cr);
    // The outline, on the hair side of each free edge only.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 3 / f.b);
    region(false);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_rectangle(cr, -f.chest, -100, 2 * f.chest, 600);
    cairo_clip(cr);
    region(true);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_save(cr);
    region(true);
    cairo_clip(cr);
    for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, k * f.chest, -100);
        cairo_line_to(cr, k * f.chest, 500);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_restore(cr);
}

// Worn long hair in the makeup's close-up falls behind her: the neck, the shoulders, the arms and
// the top are in front of it, so it frames her instead of covering her like a hood.
void behindTheBody(cairo_t* cr, const BodyFrame& f) {
    auto region = [&](int part) {
        cairo_new_path(cr);
        if (part == 0) return neckPath(cr, 1);
        if (part == 1) return torsoPath(cr, 1);
        armPath(cr, 1, part == 2 ? -1 : 1);
    };
    cairo_save(cr);
    cairo_translate(cr, 0, f.neck);
    cairo_scale(cr, f.b, f.b);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (int part = 0; part < 4; ++part) {
        region(part);
        cairo_fill(cr);
    }
    // The hair's edge along the body, on the hair side only.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 3 / f.b);
    for (int part = 0; part < 4; ++part) {
        region(part);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Where worn long hair may lie in the makeup (face units, y down): everywhere above the
// shoulders, and below them no wider than the locks.
void longHairEnvelope(cairo_t* cr, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, -200 * s, -220 * s);
    cairo_line_to(cr, 200 * s, -220 * s);
    cairo_line_to(cr, 200 * s, 40 * s);
    cairo_curve_to(cr, 130 * s, 90 * s, 110 * s, 120 * s, 100 * s, 165 * s);
    cairo_line_to(cr, 100 * s, 420 * s);
    cairo_line_to(cr, -100 * s, 420 * s);
    cairo_line_to(cr, -100 * s, 165 * s);
    cairo_curve_to(cr, -110 * s, 120 * s, -130 * s, 90 * s, -200 * s, 40 * s);
    cairo_close_path(cr);
}

// A lock of long hair falling in front of shoulder `k` (-1 or 1) from behind the ear, with a
// little wave, on past the bottom of the close-up; the shoulder's edge shows beside it.
void frontLock(cairo_t* cr, double s, int k) {
    cairo_new_path(cr);
    cairo_move_to(cr, k * 96 * s, 10 * s);
    cairo_curve_to(cr, k * 112 * s, 80 * s, k * 102 * s, 150 * s, k * 96 * s, 210 * s);
    cairo_curve_to(cr, k * 92 * s, 270 * s, k * 100 * s, 320 * s, k * 92 * s, 380 * s);
    cairo_line_to(cr, k * 66 * s, 380 * s);
    cairo_curve_to(cr, k * 72 * s, 320 * s, k * 62 * s, 270 * s, k * 66 * s, 210 * s);
    cairo_curve_to(cr, k * 70 * s, 150 * s, k * 80 * s, 80 * s, k * 80 * s, 40 * s);
    cairo_close_path(cr);
}

// The metal of a necklace or an earring: the gold of a golden charm, else the charm's own colour,
// so that every such item shows one colour, the one the colour slider promises.
Rgb metalFor(int charm, Rgb col) {
    return charm == 4 || charm == 5 || charm == 6 ? pal::sun : darker(col, 0.1);
}

// Cuts a transparent opening into the hair so that a face on a layer below can show through. The
// save and restore bring back the normal operator; without them the following drawing would erase
// as well.
void clearFace(cairo_t* cr, double s) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    ellipse(cr, 0, 8 * s, 98 * s, 118 * s);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A face feature of makeup category c, item i, drawn in the face's local frame (y down).
// `worn`: on the girl, where long hair leaves her neck and chest free; a list entry or a button
// shows the whole hair style.
void feature(cairo_t* cr, int c, int i, double s, bool small, const BodyFrame& bf, bool worn) {
    if (i == 0 && c != 1) return;
    const Rgb col = hue(i + c);
    const double lw = small ? 1.5 : 3;
    switch (c) {
        case 1: {  // hair: a frame around the face
            const int style = i == 0 ? 0 : (i % 2);
            const Rgb hc = i == 0 ? pal::hair : mix(pal::hair, hue(i), 0.45);
            // Worn long hair in the makeup's close-up: the back hair narrows to the shoulders
            // and lies behind her, two locks fall in front over the shoulders, and the
            // background shows beside them, so the hair frames her instead of hooding her.
            const bool behind = style == 1 && worn && !bf.dress && !small;
            if (behind) {
                cairo_save(cr);
                longHairEnvelope(cr, s);
                cairo_clip(cr);
            }
            hairBack(cr, s, hc, style);
            if (behind) {
                cairo_restore(cr);
                // The cut edge outlined, on the hair only.
                cairo_save(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
                longHairEnvelope(cr, s);
                set(cr, pal::plum);
                cairo_set_line_width(cr, lw * 2);
                cairo_stroke(cr);
                cairo_restore(cr);
                behindTheBody(cr, bf);
                for (int k = -1; k <= 1; k += 2) {
                    frontLock(cr, s, k);
                    fillGloss(cr, hc, k * 95 * s, 150 * s, 110 * s, lw);
                }
            }
            if (style == 1 && worn && bf.dress) freeNeckAndChest(cr, bf);
            if (!small && style == 1 && !behind) {
                for (int k = -1; k <= 1; k += 2) {
                    cairo_new_path(cr);
                    cairo_move_to(cr, k * 100 * s, 0);
                    cairo_curve_to(cr, k * 150 * s, 150 * s, k * 160 * s, 280 * s, k * 120 * s,
                                   330 * s);
                    cairo_curve_to(cr, k * 100 * s, 300 * s, k * 90 * s, 150 * s, k * 80 * s,
                                   60 * s);
                    cairo_close_path(cr);
                    fillGloss(cr, hc, k * 120 * s, 150 * s, 120 * s, lw);
                }
            }
            clearFace(cr, s);
            hairFront(cr, s, hc, style);
            if (i >= 1) motif(cr, i, 70 * s, -100 * s, 16 * s, hue(i + 3));
            break;
        }
        case 2:  // eyeballs
            for (int k = -1; k <= 1; k += 2) {
                ellipse(cr, k * 40 * s, 5 * s, 12 * s, 12 * s);
                fillOutline(cr, col, lw * 0.7);
                ellipse(cr, k * 40 * s, 5 * s, 6 * s, 6 * s);
                fillOutline(cr, pal::plum, 0);
                ellipse(cr, k * 40 * s - 4 * s, 1 * s, 3 * s, 3 * s);
                set(cr, pal::white);
                cairo_fill(cr);
            }
            break;
        case 3:  // blush
            for (int k = -1; k <= 1; k += 2) {
                softDot(cr, k * 64 * s, 50 * s, (20 + i % 3 * 4) * s, col, 0.7);
                if (i % 4 == 3)
                    heart(cr, k * 64 * s, 50 * s, 8 * s), set(cr, pal::white, 0.6), cairo_fill(cr);
            }
            break;
        case 4:  // eye shadow
            for (int k = -1; k <= 1; k += 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, k * 16 * s, -6 * s);
                cairo_curve_to(cr, k * 20 * s, -34 * s, k * 60 * s, -34 * s, k * 66 * s, -6 * s);
                cairo_curve_to(cr, k * 55 * s, -14 * s, k * 25 * s, -14 * s, k * 16 * s, -6 * s);
                set(cr, col, 0.75);
                cairo_fill(cr);
            }
            break;
        case 5: {  // lips
            cairo_new_path(cr);
            const double w = (22 + i % 3 * 3) * s;
            cairo_move_to(cr, -w, 72 * s);
            cairo_curve_to(cr, -w * 0.6, 62 * s, -w * 0.2, 62 * s, 0, 67 * s);
            cairo_curve_to(cr, w * 0.2, 62 * s, w * 0.6, 62 * s, w, 72 * s);
            cairo_curve_to(cr, w * 0.5, 92 * s, -w * 0.5, 92 * s, -w, 72 * s);
            fillGloss(cr, col, 0, 74 * s, w, lw * 0.8);
            shine(cr, -w * 0.3, 78 * s, 4 * s, 2 * s, 0.8);
            break;
        }
        case 6:  // eyelashes
            for (int k = -1; k <= 1; k += 2)
                for (int l = 0; l < 5; ++l) {
                    const double a = -2.6 + l * 0.22;
                    const double x = k * 40 * s + k * std::cos(a) * 20 * s,
                                 y = 5 * s + std::sin(a) * 16 * s;
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x + k * std::cos(a) * (8 + i % 3 * 3) * s,
                                  y + std::sin(a) * (10 + i % 3 * 3) * s);
                    set(cr, darker(col, 0.7));
                    cairo_set_line_width(cr, 2.5 * s + 0.5);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                    cairo_stroke(cr);
                }
            break;
        case 7: {  // necklace: around the neck, on the chest that long hair leaves free
            const double b = bf.b, y = bf.neck;
            if (bf.dress) {
                cairo_arc(cr, 0, y + 44 * b, 26 * b, 0.12, 3.02);
                set(cr, metalFor(i, col));
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
                motif(cr, i, 0, y + 80 * b, 9 * b, col);
            } else {
                cairo_arc(cr, 0, y + 32 * b, 55 * b, 0.15, 3.0);
                set(cr, metalFor(i, col));
                cairo_set_line_width(cr, 4 * b);
                cairo_stroke(cr);
                motif(cr, i, 0, y + 88 * b, 15 * b, col);
            }
            break;
        }
        case 8:  // earrings hanging from the ear lobes
            for (int k = -1; k <= 1; k += 2) {
                cairo_move_to(cr, k * 100 * s, 36 * s);
                cairo_line_to(cr, k * 100 * s, 60 * s);
                set(cr, metalFor(i, col));
                cairo_set_line_width(cr, 3 * s);
                cairo_stroke(cr);
                motif(cr, i, k * 100 * s, 72 * s, 11 * s, col);
            }
            break;
        case 9:  // eyebrows
            for (int k = -1; k <= 1; k += 2) {
                cairo_move_to(cr, k * 20 * s, -38 * s);
                cairo_curve_to(cr, k * 35 * s, (-48 - i % 3 * 3) * s, k * 50 * s,
                               (-48 - i % 3 * 3) * s, k * 62 * s, -36 * s);
                set(cr, darker(mix(pal::hair, col, 0.3), 0.2));
                cairo_set_line_width(cr, (5 + i % 2 * 2) * s);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
            break;
        case 10: {  // head accessory on top of the head
            if (i % 3 == 0) {
                cairo_new_path(cr);
                cairo_move_to(cr, -60 * s, -126 * s);
                for (int p = 0; p < 5; ++p) {
                    cairo_line_to(cr, (-45 + p * 30) * s, -170 * s);
                    cairo_line_to(cr, (-30 + p * 30) * s, -130 * s);
                }
                cairo_line_to(cr, 60 * s, -126 * s);
                cairo_close_path(cr);
                fillGloss(cr, pal::sun, 0, -145 * s, 60 * s, lw);
                ellipse(cr, 0, -140 * s, 8 * s, 8 * s);
                fillOutline(cr, col, lw * 0.6);
            } else if (i % 3 == 1) {
                cairo_arc(cr, 0, -40 * s, 100 * s, -2.6, -0.54);
                set(cr, col);
                cairo_set_line_width(cr, 12 * s);
                cairo_stroke(cr);
                motif(cr, 10, 60 * s, -115 * s, 24 * s, col);
            } else {
                motif(cr, i, -50 * s, -118 * s, 24 * s, col);
                motif(cr, i, 50 * s, -118 * s, 20 * s, col);
            }
            break;
        }
        default:  // eyeliner
            for (int k = -1; k <= 1; k += 2) {
                cairo_move_to(cr, k * 19 * s, -4 * s);
                cairo_curve_to(cr, k * 28 * s, -18 * s, k * 52 * s, -18 * s, k * 62 * s, -10 * s);
                cairo_line_to(cr, k * (68 + i % 3 * 3) * s, -18 * s);
                set(cr, i % 2 ? pal::plum : darker(col, 0.4));
                cairo_set_line_width(cr, 3 * s + 0.5);
                cairo_stroke(cr);
            }
            break;
    }
}

// Moves the origin to the face centre but leaves the scale at 1; the drawing functions get the
// face scale as an argument instead, so fixed line widths stay in design points. The new frame
// stays in force, so callers that go on in scene coordinates need a save and restore around it.
void atFace(cairo_t* cr, const FaceFrame& f) {
    withLocal(cr, f.x, f.y);
}

void makeupLayer(cairo_t* cr, int c, int i, bool worn = true) {
    atFace(cr, kMakeupFace);
    feature(cr, c, i, kMakeupFace.s, false, kMakeupBody, worn);
}

void clothes(cairo_t* cr, int k, int i) {
    // Dress, top and bottom have a cream version for item 0; the other garments draw nothing for
    // it.
    if (i == 0 && k != 1 && k != 2 && k != 3) return;
    const Rgb col = i == 0 ? pal::cream : hue(i + k);
    const double b = kDressBody, lw = 3;
    // The neck is 118 face units below the face centre: 118 * 0.7 = 82.6 design points, so y =
    // 868.5 - 82.6 = 785.9. dressBody puts its body at the same point, and the two must agree or
    // the clothes slip off the figure.
    withLocal(cr, kDressFace.x, kDressFace.y - 118 * kDressFace.s);  // the neck, y down
    switch (k) {
        case 1:  // dress
            cairo_new_path(cr);
            cairo_move_to(cr, -60 * b, 45 * b);
            cairo_curve_to(cr, -20 * b, 35 * b, 20 * b, 35 * b, 60 * b, 45 * b);
            cairo_curve_to(cr, 70 * b, 120 * b, 55 * b, 150 * b, 58 * b, 165 * b);
            // The skirt width cycles with i % 3, so the hem reaches 140, 155 or 170 to each side.
            // The left half below repeats the same terms to stay symmetrical.
            cairo_curve_to(cr, (120 + i % 3 * 15) * b, 260 * b, (135 + i % 3 * 15) * b, 300 * b,
                           (140 + i % 3 * 15) * b, 320 * b);
            cairo_curve_to(cr, 50 * b, 340 * b, -50 * b, 340 * b, -(140 + i % 3 * 15) * b, 320 * b);
            cairo_curve_to(cr, -(135 + i % 3 * 15) * b, 300 * b, -(120 + i % 3 * 15) * b, 260 * b,
                           -58 * b, 165 * b);
            cairo_curve_to(cr, -55 * b, 150 * b, -70 * b, 120 * b, -60 * b, 45 * b);
            cairo_close_path(cr);
            fillGloss(cr, col, -20 * b, 150 * b, 200 * b, lw);
            // The belt covers the waist at 165, where bodice and skirt meet.
            roundRect(cr, -60 * b, 160 * b, 120 * b, 14 * b, 7 * b);
            fillOutline(cr, lighter(col, 0.5), 2.5);
            for (int p = 0; p < 6; ++p)
                motif(cr, i, (-90 + p * 36) * b, 300 * b, 8 * b, lighter(col, 0.6));
            break;
        case 2:  // top
            cairo_new_path(cr);
            cairo_move_to(cr, -62 * b, 45 * b);
            cairo_curve_to(cr, -20 * b, 35 * b, 20 * b, 35 * b, 62 * b, 45 * b);
            // The sleeves are part of the same outline and reach out to 92. The top ends at 175,
            // below the 165 where skirts and trousers begin, so no gap opens at the waist.
            cairo_line_to(cr, 92 * b, 90 * b);
            cairo_line_to(cr, 75 * b, 110 * b);
            cairo_line_to(cr, 62 * b, 100 * b);
            cairo_line_to(cr, 60 * b, 175 * b);
            cairo_line_to(cr, -60 * b, 175 * b);
            cairo_line_to(cr, -62 * b, 100 * b);
            cairo_line_to(cr, -75 * b, 110 * b);
            cairo_line_to(cr, -92 * b, 90 * b);
            cairo_close_path(cr);
            fillGloss(cr, col, -20 * b, 100 * b, 100 * b, lw);
            motif(cr, i, 0, 110 * b, 18 * b, lighter(col, 0.5));
            break;
        case 3:  // bottom: a skirt for odd items, trousers for even ones
            // Item 0 counts as even, so the cream default is a pair of trousers.
            if (i % 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, -58 * b, 165 * b);
                cairo_line_to(cr, 58 * b, 165 * b);
                cairo_line_to(cr, 110 * b, 300 * b);
                cairo_line_to(cr, -110 * b, 300 * b);
                cairo_close_path(cr);
                fillGloss(cr, col, 0, 220 * b, 100 * b, lw);
            } else {
                cairo_new_path(cr);
                cairo_move_to(cr, -58 * b, 165 * b);
                cairo_line_to(cr, 58 * b, 165 * b);
                cairo_line_to(cr, 50 * b, 430 * b);
                cairo_line_to(cr, 8 * b, 430 * b);
                cairo_line_to(cr, 0, 240 * b);
                cairo_line_to(cr, -8 * b, 430 * b);
                cairo_line_to(cr, -50 * b, 430 * b);
                cairo_close_path(cr);
                fillGloss(cr, col, 0, 280 * b, 150 * b, lw);
            }
            break;
        case 6: {  // glasses on the eyes
            // Glasses belong to the face, so the neck frame has to go first. The restore undoes
            // the save made in dressLayer, and the new save gives that function's final restore
            // its partner again; keep the two calls as a pair.
            cairo_restore(cr);
            cairo_save(cr);
            atFace(cr, kDressFace);
            const double s = kDressFace.s;
            for (int e = -1; e <= 1; e += 2) {
                if (i % 2)
                    ellipse(cr, e * 40 * s, 5 * s, 26 * s, 22 * s);
                else
                    heart(cr, e * 40 * s, 5 * s, 24 * s);
                set(cr, col, 0.35);
                // The path is kept so that the rim can be stroked around the tinted glass.
                cairo_fill_preserve(cr);
                set(cr, darker(col, 0.3));
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
            }
            // The bridge spans -14 to 14, the inner edges of the oval lenses (40 - 26), and uses
            // the colour and line width left by the last rim.
            cairo_move_to(cr, -14 * s, 0);
            cairo_line_to(cr, 14 * s, 0);
            cairo_stroke(cr);
            break;
        }
        case 7: {  // purse by the right hand
            // Works out at (140, 300) from the neck. The position follows the body scale, while
            // the size of the purse is fixed in design points.
            const double x = 88 * b + 30, y = 240 * b;
            // This arc is the upper half of the circle because y points down. The bag is drawn
            // after it and takes its place under the handle.
            cairo_arc(cr, x, y - 10, 26, 3.3, 6.1);
            set(cr, pal::plum);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            roundRect(cr, x - 40, y - 12, 80, 60, 14);
            fillGloss(cr, col, x, y + 16, 50, lw);
            motif(cr, i, x, y + 18, 14, lighter(col, 0.5));
            break;
        }
        case 8:  // shoes
            for (int e = -1; e <= 1; e += 2) {
                // The top of the shoe, 446 - 16 = 430, meets the lower edge of the trousers.
                ellipse(cr, e * 34 * b, 446 * b, 32 * b, 16 * b);
                fillGloss(cr, col, e * 34 * b, 446 * b, 30 * b, lw);
                motif(cr, 10, e * 34 * b, 440 * b, 7 * b, lighter(col, 0.6));
            }
            break;
        default:
            break;
    }
}

void dressLayer(cairo_t* cr, int k, int i, bool worn = true) {
    if (kDressToMakeup[k]) {
        atFace(cr, kDressFace);
        feature(cr, kDressToMakeup[k], i, kDressFace.s, true, kDressUpBody, worn);
        return;
    }
    cairo_save(cr);
    clothes(cr, k, i);
    cairo_restore(cr);
}

void makeupItem(cairo_t* cr, const Job& j) {
    const int c = at(j, 0, 1), i = at(j, 1, 0);
    const Layer& l = kMakeup[std::clamp(c, 1, 11)];
    // The picture takes its size from the job and just its centre from the table, so a larger job
    // shows more around the layer without moving it.
    sceneFrame(cr, j.width, j.height, l.x, l.y);
    makeupLayer(cr, c, i);
}

void dressItem(cairo_t* cr, const Job& j) {
    const int k = at(j, 0, 1), i = at(j, 1, 0);
    const Layer& l = kDress[std::clamp(k, 1, 17)];
    sceneFrame(cr, j.width, j.height, l.x, l.y);
    dressLayer(cr, k, i);
}

// Draws the makeup figure without brows, mouth and cheeks, because categories 9, 5 and 3 supply
// those as separate layers.
void makeupChar(cairo_t* cr, const Job& j) {
    sceneFrame(cr, j.width, j.height, 370, 464);
    atFace(cr, kMakeupFace);
    const double s = kMakeupFace.s;
    cairo_save(cr);
    // Steps down from face centre to neck, 118 * 1.95 or about 230 points. The body comes before
    // the face so that the face overlaps the neck.
    cairo_translate(cr, 0, 118 * s);
    body(cr, s, pal::lilac, false);
    cairo_restore(cr);
    FaceStyle st;
    st.eyeHoles = true;
    st.brows = false;
    st.mouth = false;
    st.cheeks = false;
    face(cr, s, st);
}

// Draws the eye whites that belong under the transparent eyes of the two figures. For makeup the
// picture is centred at eye height: 594.75 - 5 * 1.95 = 585.
void eyeBack(cairo_t* cr, const Job& j) {
    const bool dress = param(j, "dress", 0) != 0;
    sceneFrame(cr, j.width, j.height, dress ? 376 : 342, dress ? 867 : 585);
    const FaceFrame& f = dress ? kDressFace : kMakeupFace;
    atFace(cr, f);
    eyeWhites(cr, f.s, 40, 5, 22, 15);
}

// The dress-up's body, from the neck (0, 0) down, in body units. Its slip is never meant to be
// seen: it lies inside every dress and inside every top with every bottom (necklines at 45 and
// 37.5 in the middle, sides no closer than 57.5, tops down to 175, skirts and trousers from 165,
// the trousers' legs parting from 240), and the arms meet the body under the shoulders.
void dressUpBody(cairo_t* cr, double s) {
    roundRect(cr, -22 * s, -10 * s, 44 * s, 60 * s, 10 * s);
    fillOutline(cr, pal::skinShade, 3);
    for (int k = -1; k <= 1; k += 2) {
        roundRect(cr, k * 28 * s - 14 * s, 246 * s, 28 * s, 194 * s, 12 * s);
        fillOutline(cr, pal::skin, 3);
        ellipse(cr, k * 32 * s, 444 * s, 26 * s, 14 * s);
        fillOutline(cr, pal::cream, 3);
    }
    for (int k = -1; k <= 1; k += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, k * 58 * s, 47 * s);
        cairo_curve_to(cr, k * 98 * s, 110 * s, k * 105 * s, 170 * s, k * 96 * s, 225 * s);
        cairo_line_to(cr, k * 78 * s, 225 * s);
        cairo_curve_to(cr, k * 80 * s, 170 * s, k * 72 * s, 120 * s, k * 50 * s, 80 * s);
        cairo_close_path(cr);
        fillOutline(cr, pal::skin, 3);
        ellipse(cr, k * 88 * s, 232 * s, 14 * s, 14 * s);
        fillOutline(cr, pal::skin, 3);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, -54 * s, 48 * s);
    cairo_curve_to(cr, -20 * s, 40 * s, 20 * s, 40 * s, 54 * s, 48 * s);
    cairo_line_to(cr, 52 * s, 244 * s);
    cairo_curve_to(cr, 20 * s, 248 * s, -20 * s, 248 * s, -52 * s, 244 * s);
    cairo_close_path(cr);
    fillOutline(cr, pal::cream, 3);
}

void dressBody(cairo_t* cr, const Job& j) {
    sceneFrame(cr, j.width, j.height, 424, 524);
    withLocal(cr, kDressFace.x, kDressFace.y - 118 * kDressFace.s);
    dressUpBody(cr, kDressBody);
    cairo_translate(cr, 0, -118 * kDressFace.s);
    FaceStyle st;
    st.eyeHoles = true;
    st.brows = false;
    st.mouth = false;
    st.cheeks = false;
    face(cr, kDressFace.s, st);
}

void entryCard(cairo_t* cr, double w, double h, Rgb c) {
    roundRect(cr, 4, 4, w - 8, h - 8, 22);
    fillOutline(cr, lighter(c, 0.75), 3);
    shine(cr, w * 0.25, h * 0.18, w * 0.12, h * 0.05, 0.7);
}

// Fits a layer picture of size (lw, lh) at design (px, py) into a box of the card.
void fitLayer(cairo_t* cr, double cx, double cy, double box, const Layer& l, double zoom) {
    // The smaller ratio makes the whole layer fit, and zoom then enlarges it on purpose. The lips
    // layer, 340 x 120, in a box of 180 gives 0.53, and zoom 1.6 raises that to about 0.85.
    const double k = std::min(box / l.w, box / l.h) * zoom;
    // Read the steps from the last to the first: design points become picture points, the
    // picture's middle moves to the origin, is scaled, and lands on (cx, cy). The caller has to
    // save and restore around this.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -l.w / 2.0, -l.h / 2.0);
    sceneFrame(cr, l.w, l.h, l.x, l.y);
}

void entry(cairo_t* cr, const Job& j) {
    const std::string kind = j.params.value("kind", std::string("makeup"));
    const int c = at(j, 0, 1), i = at(j, 1, 1);
    const double w = j.width, h = j.height;
    entryCard(cr, w, h, hue(i + c));
    cairo_save(cr);
    if (kind == "makeup") {
        // zoom onto the feature: small features fill the card
        static const double zoom[12] = {1, 1, 1.1, 1.1, 1.1, 1.6, 1.1, 1.2, 1.1, 1.1, 1.1, 1.1};
        Layer l = kMakeup[std::clamp(c, 1, 11)];
        if (c == 1) l = {342, 620, 560, 620};
        fitLayer(cr, w / 2, h / 2, w - 20, l, zoom[std::clamp(c, 1, 11)]);
        if (c == 1 || c == 2 || c == 4 || c == 6 || c == 9 || c == 11) {
            cairo_save(cr);
            atFace(cr, kMakeupFace);
            if (c != 1)
                eyeWhites(cr, kMakeupFace.s, 40, 5, 22, 15);
            else {
                FaceStyle st;
                face(cr, kMakeupFace.s, st);
            }
            cairo_restore(cr);
        }
        makeupLayer(cr, c, i, false);
    } else {
        Layer l = kDress[std::clamp(c, 1, 8)];
        fitLayer(cr, w / 2, h / 2, w - 20, l, 1.0);
        dressLayer(cr, c, i, false);
    }
    cairo_restore(cr);
}

constexpr double kPi = 3.14159265358979323846;

// The icon of makeup category c on its button, centred at (cx, cy), about 150 x 100 at s = 1:
// each category has a shape and a colour of its own (an eye with a coloured iris, a powder
// compact, a palette, lips, a lashed lid, a brown brow and its pencil, a liner pen ...), so a
// child who cannot read tells the buttons apart. Returns false for the hair, drawn from its
// layer.
bool makeupCatIcon(cairo_t* cr, int c, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    auto almond = [&](double rx, double ry) {
        cairo_new_path(cr);
        cairo_move_to(cr, -rx, 0);
        cairo_curve_to(cr, -rx * 0.5, -ry * 1.35, rx * 0.5, -ry * 1.35, rx, 0);
        cairo_curve_to(cr, rx * 0.5, ry * 1.35, -rx * 0.5, ry * 1.35, -rx, 0);
        cairo_close_path(cr);
    };
    bool drawn = true;
    switch (c) {
        case 2:  // coloured eyes: one big eye, its iris bright blue
            almond(60, 30);
            fillOutline(cr, pal::white, 3);
            cairo_save(cr);
            almond(60, 30);
            cairo_clip(cr);
            ellipse(cr, 0, 0, 27, 27);
            fillGloss(cr, pal::sky, 0, 0, 27, 3);
            ellipse(cr, 0, 0, 12, 12);
            set(cr, pal::plum);
            cairo_fill(cr);
            ellipse(cr, -8, -8, 6, 6);
            set(cr, pal::white);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        case 3:  // blush: an open compact of pink powder and its round brush
            ellipse(cr, -14, 0, 44, 44);
            fillGloss(cr, pal::sun, -14, 0, 44, 3);
            ellipse(cr, -14, 0, 33, 33);
            fillGloss(cr, mix(pal::pink, pal::coral, 0.3), -14, 0, 33, 2.5);
            heart(cr, -14, 2, 12);
            set(cr, pal::white, 0.55);
            cairo_fill(cr);
            cairo_move_to(cr, 30, 22);
            cairo_line_to(cr, 60, -30);
            set(cr, pal::plum);
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
            cairo_move_to(cr, 30, 22);
            cairo_line_to(cr, 60, -30);
            set(cr, pal::lilac);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            ellipse(cr, 26, 32, 17, 14);
            fillOutline(cr, lighter(pal::coral, 0.4), 3);
            break;
        case 4: {  // eye shadow: a palette of six colours
            roundRect(cr, -62, -38, 124, 76, 14);
            fillOutline(cr, mix(pal::plum, pal::lilac, 0.35), 3);
            static const Rgb pans[6] = {pal::pink, pal::lilac, pal::mint,
                                        pal::sky,  pal::sun,   pal::coral};
            for (int k = 0; k < 6; ++k) {
                const double x = -40 + (k % 3) * 40, y = -14 + (k / 3) * 28;
                ellipse(cr, x, y, 15, 11);
                fillGloss(cr, pans[k], x, y, 15, 2.5);
            }
            break;
        }
        case 5: {  // lips, whole, well inside the rim
            const double w = 56;
            cairo_new_path(cr);
            cairo_move_to(cr, -w, 0);
            cairo_curve_to(cr, -w * 0.6, -30, -w * 0.2, -30, 0, -16);
            cairo_curve_to(cr, w * 0.2, -30, w * 0.6, -30, w, 0);
            cairo_curve_to(cr, w * 0.5, 44, -w * 0.5, 44, -w, 0);
            cairo_close_path(cr);
            fillGloss(cr, Rgb{0.86, 0.1, 0.3}, 0, 4, w, 3);
            cairo_move_to(cr, -w * 0.9, 1);
            cairo_curve_to(cr, -w * 0.3, 8, w * 0.3, 8, w * 0.9, 1);
            set(cr, pal::plum);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            shine(cr, -18, 16, 10, 4, 0.8);
            break;
        }
        case 6:  // lashes: an eye under a dark lid with long, curled lashes
            cairo_save(cr);
            cairo_translate(cr, 0, 12);
            cairo_new_path(cr);
            cairo_move_to(cr, -50, 0);
            cairo_curve_to(cr, -25, 27, 25, 27, 50, 0);
            cairo_close_path(cr);
            fillOutline(cr, pal::white, 3);
            ellipse(cr, 0, 6, 10, 10);
            set(cr, pal::plum);
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, -54, 0);
            cairo_curve_to(cr, -25, -10, 25, -10, 54, 0);
            set(cr, pal::plum);
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
            for (int k = 0; k < 7; ++k) {
                const double t = (k + 0.5) / 7.0;
                const double x = -48 + 96 * t, y = -7 * std::sin(t * kPi);
                const double a = -kPi / 2 + (t - 0.5) * 2.0;
                const double len = 34 - 8 * std::fabs(t - 0.5);
                cairo_move_to(cr, x, y);
                cairo_curve_to(
                    cr, x + std::cos(a) * len * 0.5, y + std::sin(a) * len * 0.5,
                    x + std::cos(a) * len + (t < 0.5 ? -8 : 8), y + std::sin(a) * len * 0.8,
                    x + std::cos(a) * len + (t < 0.5 ? -10 : 10), y + std::sin(a) * len * 0.6);
                cairo_set_line_width(cr, 5);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
            break;
        case 10: {  // head accessory: a golden crown with a gem
            cairo_new_path(cr);
            cairo_move_to(cr, -56, 30);
            cairo_line_to(cr, -62, -28);
            cairo_line_to(cr, -30, 0);
            cairo_line_to(cr, 0, -40);
            cairo_line_to(cr, 30, 0);
            cairo_line_to(cr, 62, -28);
            cairo_line_to(cr, 56, 30);
            cairo_close_path(cr);
            fillGloss(cr, pal::sun, 0, 0, 60, 3);
            for (int k = -1; k <= 1; ++k) {
                ellipse(cr, k * 31, 16, k == 0 ? 10 : 7, k == 0 ? 10 : 7);
                fillOutline(cr, k == 0 ? pal::pink : pal::sky, 2.5);
            }
            break;
        }
        case 7:  // necklace: a golden chain with a heart
            cairo_arc(cr, 0, -36, 56, 0.35, kPi - 0.35);
            set(cr, pal::plum);
            cairo_set_line_width(cr, 9);
            cairo_stroke(cr);
            cairo_arc(cr, 0, -36, 56, 0.35, kPi - 0.35);
            set(cr, pal::sun);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            heart(cr, 0, 26, 22);
            fillGloss(cr, pal::coral, 0, 26, 22, 3);
            break;
        case 8:  // earrings: two drops on golden hooks
            for (int k = -1; k <= 1; k += 2) {
                cairo_arc(cr, k * 34, -30, 12, kPi, 2 * kPi);
                set(cr, pal::sun);
                cairo_set_line_width(cr, 5);
                cairo_stroke(cr);
                cairo_move_to(cr, k * 34 + 12, -30);
                cairo_line_to(cr, k * 34, -6);
                cairo_stroke(cr);
                cairo_new_path(cr);
                cairo_move_to(cr, k * 34, -10);
                cairo_curve_to(cr, k * 34 + 22, 14, k * 34 + 18, 40, k * 34, 40);
                cairo_curve_to(cr, k * 34 - 18, 40, k * 34 - 22, 14, k * 34, -10);
                fillGloss(cr, pal::coral, k * 34, 18, 22, 3);
            }
            break;
        case 9:  // brows: one thick brown brow over its pencil
            cairo_new_path(cr);
            cairo_move_to(cr, -60, 0);
            cairo_curve_to(cr, -40, -36, 10, -40, 60, -14);
            cairo_curve_to(cr, 20, -26, -30, -22, -60, 0);
            cairo_close_path(cr);
            fillOutline(cr, darker(pal::hair, 0.1), 3);
            cairo_move_to(cr, -52, 34);
            cairo_line_to(cr, 40, 14);
            set(cr, pal::plum);
            cairo_set_line_width(cr, 16);
            cairo_stroke(cr);
            cairo_move_to(cr, -52, 34);
            cairo_line_to(cr, 40, 14);
            set(cr, lighter(pal::hair, 0.2));
            cairo_set_line_width(cr, 10);
            cairo_stroke(cr);
            cairo_move_to(cr, 40, 9);
            cairo_line_to(cr, 62, 12);
            cairo_line_to(cr, 42, 20);
            cairo_close_path(cr);
            fillOutline(cr, pal::skin, 2.5);
            break;
        case 11:  // liner: a black pen drawing its winged line
            cairo_move_to(cr, -60, 28);
            cairo_curve_to(cr, -30, 40, 10, 36, 40, 12);
            cairo_line_to(cr, 58, 2);
            set(cr, pal::plum);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            cairo_save(cr);
            cairo_translate(cr, 0, -8);
            cairo_rotate(cr, -0.5);
            roundRect(cr, -60, -9, 90, 18, 6);
            fillOutline(cr, darker(pal::plum, 0.3), 3);
            roundRect(cr, -50, -4, 30, 4, 2);
            set(cr, pal::white, 0.6);
            cairo_fill(cr);
            cairo_move_to(cr, 30, -8);
            cairo_line_to(cr, 54, 0);
            cairo_line_to(cr, 30, 8);
            cairo_close_path(cr);
            fillOutline(cr, pal::sun, 2.5);
            cairo_restore(cr);
            break;
        default:
            drawn = false;
            break;
    }
    cairo_restore(cr);
    return drawn;
}

void catButton(cairo_t* cr, const Job& j) {
    const std::string kind = j.params.value("kind", std::string("makeup"));
    const int c = at(j, 0, 1);
    const double w = j.width, h = j.height;
    pillButton(cr, 3, 3, w - 6, h - 6, hue(c));
    Job sub;
    sub.width = j.width;
    sub.height = j.height;
    cairo_save(cr);
    roundRect(cr, 10, 8, w - 20, h - 20, (h - 20) / 2);
    cairo_clip(cr);
    if (kind == "makeup") {
        if (!makeupCatIcon(cr, c, w / 2, h / 2 - 3, std::min(w, h) / 130.0)) {
            Layer l = kMakeup[std::clamp(c, 1, 11)];
            if (c == 1) l = {342, 620, 560, 620};
            fitLayer(cr, w / 2, h / 2 - 3, std::min(w, h) - 16, l, 1.0);
            makeupLayer(cr, c, c == 1 ? 1 : 3, false);
        }
    } else {
        fitLayer(cr, w / 2, h / 2 - 3, std::min(w, h) - 14, kDress[std::clamp(c, 1, 8)], 1.0);
        dressLayer(cr, c, 2, false);
    }
    cairo_restore(cr);
}

// Ties the family names in the jobs to the functions above. The names r1, r2 and so on also occur
// in the hair pictures; the unnamed namespace keeps them apart.
const RegisterPicture r1("makeupitem", makeupItem), r2("dressitem", dressItem),
    r3("makeupchar", makeupChar), r4("eyeback", eyeBack), r5("dressbody", dressBody),
    r6("entry", entry), r7("catbutton", catButton);

}  // namespace
}  // namespace assetgen
