// Nail salon and decoration: blank nails, overlays, textures, finger, hand, foot, accessories.
// The hand's five nail shapes and the fingers under them follow the decoration nail table, so a
// nail picture placed by that table lies on its nail.
#include <cmath>
#include <vector>

#include "Gen.hpp"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Centre of a nail in scene units, in the y-up frame that placeNail expects.
struct NailPlace {
    double x, y;
};
// Indexed by shape, then by finger. Row 0 is all zeros because shape 0 is the toe shape, so look
// up only shapes 1 to 8 here and in kHandScaleY.
const NailPlace kHandPlaces[9][5] = {{},
                                     {{625, 522}, {548, 846}, {471, 918}, {380, 897}, {214, 811}},
                                     {{625, 525}, {548, 854}, {469, 922}, {379, 904}, {215, 818}},
                                     {{627, 530}, {551, 859}, {473, 930}, {382, 910}, {213, 823}},
                                     {{622, 522}, {548, 845}, {469, 917}, {378, 897}, {215, 812}},
                                     {{625, 525}, {549, 851}, {470, 920}, {380, 903}, {215, 815}},
                                     {{628, 528}, {552, 860}, {475, 930}, {385, 912}, {214, 823}},
                                     {{627, 528}, {552, 858}, {474, 930}, {382, 910}, {214, 824}},
                                     {{631, 531}, {554, 865}, {473, 934}, {383, 915}, {213, 826}}};
// The width scale depends on the finger alone, while the height scale also varies with the shape.
// On a nail 263 wide, finger 2 comes out 263 * 0.1764 = 46.4 scene units wide.
const double kHandScaleX[5] = {0.1176, 0.1856, 0.1764, 0.1807, 0.1418};
// Clockwise degrees from straight up, so finger 0 leans right by 42.35 and finger 4 leans slightly
// left.
const double kHandRot[5] = {42.35, 16.91, 16.91, 16.51, -4.62};
const double kHandScaleY[9][5] = {{},
                                  {0.1565, 0.2088, 0.2145, 0.2115, 0.1734},
                                  {0.1565, 0.2088, 0.2145, 0.2115, 0.1734},
                                  {0.1515, 0.201, 0.2045, 0.2025, 0.1756},
                                  {0.1415, 0.2, 0.1945, 0.1925, 0.1556},
                                  {0.1315, 0.18, 0.18, 0.1805, 0.146},
                                  {0.1565, 0.2088, 0.2145, 0.2115, 0.1734},
                                  {0.143, 0.195, 0.194, 0.2005, 0.16},
                                  {0.1495, 0.1985, 0.1985, 0.198, 0.166}};
// The toe tables have no shape index, since the foot has one shape. Entry k must describe the same
// toe in all four toe tables, because they are read together with one index.
const NailPlace kToePlaces[5] = {{494, 905}, {419, 888}, {364, 858}, {312, 832}, {269, 779}};
const double kToeScaleX[5] = {0.2616, 0.1773, 0.1773, 0.1622, 0.1232};
const double kToeScaleY[5] = {0.2607, 0.1766, 0.1766, 0.1766, 0.1409};
const double kToeRot[5] = {-6.17, -6.35, -4.96, -1.81, 2.9};

constexpr int kToeShape = 0;  // the foot's single nail shape
const Rgb kNailWhite{1.0, 0.93, 0.94};
const Rgb kBed{0.98, 0.70, 0.72};

// Builds the nail outline inside the box at (x, y) and leaves it as the current path; the caller
// then fills, strokes or clips it.
void shapePath(cairo_t* cr, int shape, double x, double y, double w, double h) {
    if (shape == kToeShape) {
        // The inset of 3 on each side leaves room for the outer half of a stroke up to 6 wide,
        // which the picture's edge would otherwise cut off.
        ellipse(cr, x + w / 2, y + h * 0.5, w / 2 - 3, h / 2 - 3);
        return;
    }
    nailPath(cr, shape, x, y, w, h);
}
double shapeW(int shape) {
    return shape == kToeShape ? kToeWidth : kNailWidth;
}
double shapeH(int shape) {
    return shape == kToeShape ? kToeHeight : nailHeight(shape);
}

// Toe pictures use shape 0 whatever their indices say, which leaves index 0 free to carry the
// texture number in nailTexture.
int shapeOf(const Job& j) {
    return param(j, "toe", 0) ? kToeShape : param(j, "shape", at(j, 0, 1));
}

// Draws a nail of `shape` at design point (x, y) of a y-up frame, as the scene places a nail
// picture there with scale (sx, sy) and clockwise rotation rot (degrees).
void placeNail(cairo_t* cr, int shape, double x, double y, double sx, double sy, double rot) {
    // Restoring the state does not drop the path, because cairo keeps path points already
    // transformed. The caller therefore gets the placed outline, and its line widths and gloss
    // centre are in scene units, unaffected by sx, sy or rot.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // In a y-up frame a positive angle turns anticlockwise, hence the minus sign. The tip then
    // points along (sin rot, cos rot), the same direction that hand() and toes() compute for their
    // limbs.
    cairo_rotate(cr, -rot * kDeg);
    // Nail outlines are drawn y-down with the tip at the top, so the negative y scale turns the
    // tip upwards in the y-up frame.
    cairo_scale(cr, sx, -sy);
    const double w = shapeW(shape), h = shapeH(shape);
    shapePath(cr, shape, -w / 2, -h / 2, w, h);
    cairo_restore(cr);
}

// Works on the path already built. The gloss centre and radius are read in the frame current at
// the call, so after placeNail they are scene coordinates.
void glossyNail(cairo_t* cr, Rgb c, double cx, double cy, double r) {
    fillGloss(cr, c, cx, cy, r, 3);
}

void nailWhite(cairo_t* cr, const Job& j) {
    const int s = shapeOf(j);
    shapePath(cr, s, 0, 0, j.width, j.height);
    // Runs from pure white at the tip, y = 0, to the faint pink of kNailWhite at the base.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, j.height);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, kNailWhite.r, kNailWhite.g, kNailWhite.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void nailGloss(cairo_t* cr, const Job& j) {
    const int s = shapeOf(j);
    const double w = j.width, h = j.height;
    // The outline is stroked before the clip is set, so its full width of 6 shows. The stroke
    // consumes the path, which is why it is built again for the clip.
    shapePath(cr, s, 0, 0, w, h);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_save(cr);
    shapePath(cr, s, 0, 0, w, h);
    cairo_clip(cr);
    shine(cr, w * 0.3, h * 0.3, w * 0.07, h * 0.18, 0.75);
    shine(cr, w * 0.72, h * 0.22, w * 0.04, h * 0.05, 0.6);
    // A soft light line along the base, with its ends 0.18 w above the bottom edge and its middle
    // dipping closer to it. The clip trims whatever passes the nail's rounded outline.
    cairo_move_to(cr, w * 0.12, h - w * 0.18);
    cairo_curve_to(cr, w * 0.3, h - w * 0.02, w * 0.7, h - w * 0.02, w * 0.88, h - w * 0.18);
    set(cr, pal::white, 0.5);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Texture t: a coloured pattern with white edges, so that it reads on a blank nail and on any
// painted colour alike.
void texturePattern(cairo_t* cr, int t, double w, double h, unsigned seed) {
    Rng rng(seed);
    const Rgb c = darker(hue(t + 3), 0.1), c2 = hue(t + 7);
    // Fills the current path and strokes its edge in white. The fill has to preserve the path, or
    // there would be nothing left to stroke.
    auto ink = [&](Rgb col, double edge = 5) {
        set(cr, col);
        cairo_fill_preserve(cr);
        set(cr, pal::white, 0.95);
        cairo_set_line_width(cr, edge);
        cairo_stroke(cr);
    };
    // For open lines the white edge is a wider stroke underneath: a width of 20 is first stroked
    // 30 wide in white, leaving 5 on either side of the colour.
    auto line = [&](Rgb col, double width) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        set(cr, pal::white, 0.95);
        cairo_set_line_width(cr, width + 10);
        cairo_stroke_preserve(cr);
        set(cr, col);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    switch (t) {
        case 1:  // stripes
            // Stripes drop by 0.6 w from left to right and start as high as -w. Counting up to h +
            // 2w carries the left ends past the bottom, so no corner stays bare. The 10 units of
            // overhang keep the round caps outside the box.
            for (int k = 0; k * 70 < h + 2 * w; ++k) {
                cairo_move_to(cr, -10, k * 70 - w);
                cairo_line_to(cr, w + 10, k * 70 - w * 0.4);
                line(k % 2 ? c : c2, 20);
            }
            break;
        case 2:  // polka dots
            // Odd rows shift by half a step: the row at y = 30 starts at x = 25, the row at y = 90
            // at x = 55. The heart and star rows below are staggered the same way, by 40.
            for (double y = 30; y < h; y += 60)
                for (double x = (int(y / 60) % 2) * 30 + 25; x < w; x += 60)
                    ellipse(cr, x, y, 15, 15), ink(int(x + y) % 3 ? c : c2);
            break;
        case 3:  // glitter
            for (int i = 0; i < 160; ++i) {
                const double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(5, 14);
                star(cr, x, y, r, 0.3, 4);
                // The sparkles have radii of only 5 to 14, so their white edge is cut to 2; the
                // default of 5 would cover much of the smallest ones.
                ink(i % 3 == 0 ? pal::sun : (i % 3 == 1 ? pal::pink : pal::sky), 2);
            }
            break;
        case 4:  // hearts
            for (double y = 40; y < h; y += 80)
                for (double x = 40 + (int(y / 80) % 2) * 40; x < w; x += 80)
                    heart(cr, x, y, 20), ink(pal::pink);
            break;
        case 5:  // stars
            for (double y = 40; y < h; y += 80)
                for (double x = 40 + (int(y / 80) % 2) * 40; x < w; x += 80)
                    star(cr, x, y, 24, 0.45), ink(pal::sun);
            break;
        case 6:  // french tip
            // The band starts at the tip, y = 0. Its lower edge is at 0.3 h on both sides and
            // rises to 0.24 h in the middle.
            cairo_move_to(cr, 0, h * 0.3);
            cairo_curve_to(cr, w * 0.3, h * 0.22, w * 0.7, h * 0.22, w, h * 0.3);
            cairo_line_to(cr, w, 0);
            cairo_line_to(cr, 0, 0);
            cairo_close_path(cr);
            ink(c, 14);
            break;
        case 7: {  // ombre
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
            // Opacity falls from 1 at the tip through 0.7 to 0 at the base, so the nail's own
            // colour shows through there.
            cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 1.0);
            cairo_pattern_add_color_stop_rgba(g, 0.55, c2.r, c2.g, c2.b, 0.7);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
            cairo_set_source(cr, g);
            // Paint covers the entire clip region and not a path, so without the caller's clip it
            // would flood the whole picture.
            cairo_paint(cr);
            cairo_pattern_destroy(g);
            break;
        }
        case 8:  // zigzag
            for (double y = 30; y < h; y += 80) {
                cairo_move_to(cr, -10, y);
                // Points alternate between y and y + 26 every 40 units: x = 0 gives 0, x = 40
                // gives 26. The extra 40 carries the line past the right edge.
                for (double x = 0; x <= w + 40; x += 40)
                    cairo_line_to(cr, x, y + ((int(x / 40) % 2) ? 26 : 0));
                line(int(y / 80) % 2 ? c : c2, 14);
            }
            break;
        case 9:  // flowers
            for (double y = 50; y < h; y += 100)
                for (double x = 50 + (int(y / 100) % 2) * 60; x < w + 20; x += 110) {
                    // The larger white flower underneath serves as the white edge of the coloured
                    // one, since these flowers do not go through ink.
                    flower(cr, x, y, 32, pal::white, pal::sun);
                    flower(cr, x, y, 24, c, pal::sun);
                }
            break;
        // Texture 10 and any number without a case of its own land here. Squares of 50 repeat
        // every 100, and odd rows start 50 further right.
        default:  // checks
            for (double y = 0; y < h; y += 50)
                for (double x = (int(y / 50) % 2) * 50; x < w; x += 100)
                    cairo_rectangle(cr, x, y, 50, 50), ink(c, 4);
            break;
    }
}

void nailTexture(cairo_t* cr, const Job& j) {
    const int s = shapeOf(j);
    // Toe pictures carry the texture in index 0, the others in index 1 because index 0 holds their
    // shape.
    const int t = param(j, "toe", 0) ? at(j, 0, 0) : at(j, 1, 0);
    if (t == 0) return;  // "no texture" is see-through
    cairo_save(cr);
    shapePath(cr, s, 0, 0, j.width, j.height);
    cairo_clip(cr);
    // The seed depends on texture and shape, so each pair has its own repeatable scatter: texture
    // 3 on shape 1 gives 94.
    texturePattern(cr, t, j.width, j.height, unsigned(t * 31 + s));
    cairo_restore(cr);
}

// A thick round-capped line in skin colour over one 6 wider, which leaves a rim of 3. The caps
// reach w / 2 beyond both end points, so callers must pull the ends in by that much.
void capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double w, Rgb c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    set(cr, pal::plum);
    cairo_set_line_width(cr, w + 6);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    set(cr, c);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// A translucent highlight a quarter of the limb's width. It sets no line cap and takes the one
// left by the drawing before it, which is round after capsule or silhouette.
void skinShading(cairo_t* cr, double x0, double y0, double x1, double y1, double w) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    set(cr, pal::white, 0.25);
    cairo_set_line_width(cr, w * 0.25);
    cairo_stroke(cr);
}

// The finger (or toe) of the painting scene: the nail sits at (378, 594) / (379, 597).
void finger(cairo_t* cr, const Job& j) {
    const bool toe = param(j, "toe", 0) != 0;
    sceneFrame(cr, j.width, j.height, 382, 372);
    const double nx = toe ? 379 : 378, ny = toe ? 597 : 594;
    const double w = 322;  // nail and bed are 263 wide; the outline stays inside the picture
    // Starting at -300 hides the lower cap below the picture. Subtracting w / 2 makes up for the
    // upper cap: a finger's line ends at 594 + 240 - 161 = 673, and the skin reaches 834.
    capsule(cr, nx + 4, -300, nx, ny + (toe ? 180 : 240) - w / 2, w, pal::skin);
    skinShading(cr, nx - w * 0.25, -300, nx - w * 0.25, ny + 100, w);
    for (int i = 0; i < 3; ++i) {  // knuckle creases
        cairo_move_to(cr, nx - w * 0.25, 120 - i * 18);
        cairo_curve_to(cr, nx - w * 0.1, 110 - i * 18, nx + w * 0.1, 110 - i * 18, nx + w * 0.25,
                       120 - i * 18);
        set(cr, pal::skinShade);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // A little smaller than the nail, so that the painted nail of any shape covers it whole.
    placeNail(cr, toe ? kToeShape : 1, nx, ny, 0.95, 0.95, 0);
    fillOutline(cr, kBed, 3);
}

struct Pt {
    double x, y;
};

// A closed curve through the points (Catmull-Rom, as cubic Beziers).
void smoothClosed(cairo_t* cr, const std::vector<Pt>& p) {
    const size_t n = p.size();
    cairo_new_path(cr);
    cairo_move_to(cr, p[0].x, p[0].y);
    for (size_t i = 0; i < n; ++i) {
        // Neighbours wrap round the ends of the list. Adding n before subtracting 1 keeps the
        // unsigned index from underflowing at i = 0.
        const Pt &a = p[(i + n - 1) % n], &b = p[i], &c = p[(i + 1) % n], &d = p[(i + 2) % n];
        // Control points lie a sixth of the way along the line between a point's neighbours. On
        // the foot, leaving (240, 520) between (272, 300) and (232, 700) gives 240 - 40 / 6 =
        // 233.3 and 520 + 400 / 6 = 586.7.
        cairo_curve_to(cr, b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6, c.x - (d.x - b.x) / 6,
                       c.y - (d.y - b.y) / 6, c.x, c.y);
    }
    cairo_close_path(cr);
}

// A straight round-capped stroke; the skin reaches half the width beyond both end points.
struct Limb {
    Pt from, to;
    double width;
};

// Outlines first, skin after: limbs and the body they join merge into one silhouette.
void silhouette(cairo_t* cr, const std::vector<Pt>& body, const std::vector<Limb>& limbs) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set(cr, pal::plum);
    // Drawing one limb completely before the next would leave outlines across the joints. With all
    // outlines down first, the skin covers those inside the figure, and only the outer 3 units
    // remain at its border.
    for (const Limb& l : limbs) {
        cairo_move_to(cr, l.from.x, l.from.y);
        cairo_line_to(cr, l.to.x, l.to.y);
        cairo_set_line_width(cr, l.width + 6);
        cairo_stroke(cr);
    }
    smoothClosed(cr, body);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    set(cr, pal::skin);
    for (const Limb& l : limbs) {
        cairo_move_to(cr, l.from.x, l.from.y);
        cairo_line_to(cr, l.to.x, l.to.y);
        cairo_set_line_width(cr, l.width);
        cairo_stroke(cr);
    }
    smoothClosed(cr, body);
    cairo_fill(cr);
}

// The hand of the decoration scene, seen from the back, fingers up, forearm to the lower left.
// The ring's place (390, 650) lies on the middle finger, the sticker's (346, 473) on the back of
// the hand and the bracelet's (164, 196) on the wrist.
void hand(cairo_t* cr, const Job& j) {
    sceneFrame(cr, j.width, j.height, 330, 473);
    // One hand picture serves all nail shapes, so its fingers and beds are built from the row of
    // shape 8.
    const int s = 8;
    const double len[5] = {250, 320, 350, 320, 235};  // nail centre back to the knuckle
    const double widen[5] = {1.75, 1.45, 1.45, 1.45, 1.5};
    std::vector<Limb> limbs;
    Pt base[5], tip[5];
    double fw[5];
    for (int k = 0; k < 5; ++k) {
        const double th = kHandRot[k] * kDeg, dx = std::sin(th), dy = std::cos(th);
        const double nw = kNailWidth * kHandScaleX[k], nh = nailHeight(s) * kHandScaleY[s][k];
        const Pt n{kHandPlaces[s][k].x, kHandPlaces[s][k].y};
        // Finger width follows nail width: finger 2 has a nail 46.4 wide and a finger of 46.4 *
        // 1.45 = 67.3.
        fw[k] = nw * widen[k];
        // The finger ends under the nail's tip, so the nail reads as the fingertip's.
        tip[k] = {n.x + dx * (nh * 0.5 - fw[k] * 0.5), n.y + dy * (nh * 0.5 - fw[k] * 0.5)};
        // Walks back from the nail along the finger. For finger 2, 350 units at 16.91 degrees lead
        // from (473, 934) to about (371, 599), inside the palm, so the limb's lower cap disappears
        // in it.
        base[k] = {n.x - dx * len[k], n.y - dy * len[k]};
        limbs.push_back({base[k], tip[k], fw[k]});
    }
    // Forearm along the line from below the picture through the wrist to the back of the hand.
    const Pt wrist{164, 196}, back{346, 473};
    const double ux = (back.x - wrist.x), uy = (back.y - wrist.y), ul = std::hypot(ux, uy);
    // Going 420 units back from the wrist puts the forearm's start near (-67, -155), outside the
    // picture. The wrist end has a cap of radius 88.
    limbs.push_back({{wrist.x - ux / ul * 420, wrist.y - uy / ul * 420}, wrist, 176});
    // The first and last points lie almost on the two edges of the 176 wide forearm at the wrist,
    // so palm and arm join without a step. Moving the wrist or changing that width means moving
    // these points too.
    const std::vector<Pt> palm = {{240, 152}, {350, 230}, {455, 350}, {505, 470},
                                  {500, 560}, {420, 620}, {300, 640}, {205, 615},
                                  {160, 520}, {120, 380}, {92, 250}};
    silhouette(cr, palm, limbs);
    for (int k = 0; k < 5; ++k) {
        skinShading(cr, base[k].x - fw[k] * 0.2, base[k].y, tip[k].x - fw[k] * 0.2, tip[k].y,
                    fw[k]);
        if (k == 0) continue;
        for (double at : {0.42, 0.7}) {  // knuckle creases across the finger
            const double mx = base[k].x + (tip[k].x - base[k].x) * at,
                         my = base[k].y + (tip[k].y - base[k].y) * at;
            // (cos, -sin) is perpendicular to the finger's direction (sin, cos), so the creases
            // stay square to a tilted finger.
            const double th = kHandRot[k] * kDeg, px = std::cos(th), py = -std::sin(th);
            cairo_move_to(cr, mx - px * fw[k] * 0.22, my - py * fw[k] * 0.22);
            cairo_line_to(cr, mx + px * fw[k] * 0.22, my + py * fw[k] * 0.22);
            set(cr, pal::skinShade);
            cairo_set_line_width(cr, 3);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
    for (int k = 1; k < 5; ++k) {  // knuckles on the back of the hand
        ellipse(cr, base[k].x + 4, base[k].y - 40, fw[k] * 0.22, fw[k] * 0.1);
        set(cr, pal::skinShade, 0.8);
        cairo_fill(cr);
    }
    // The beds come last, over skin and shading, and use the same placement as the nail pictures.
    // Any change to one must be made to the other.
    for (int k = 0; k < 5; ++k) {  // nail beds under the nail pictures
        placeNail(cr, s, kHandPlaces[s][k].x, kHandPlaces[s][k].y, kHandScaleX[k],
                  kHandScaleY[s][k], kHandRot[k]);
        fillOutline(cr, kBed, 2);
    }
}

void nailsAll(cairo_t* cr, const Job& j) {
    // Values outside 1 to 8 are pulled to the nearest end, because row 0 of the tables is empty
    // and 8 is the last row.
    const int s = std::clamp(at(j, 1, 1), 1, 8);
    sceneFrame(cr, j.width, j.height, 430, 744);
    for (int k = 0; k < 5; ++k) {
        placeNail(cr, s, kHandPlaces[s][k].x, kHandPlaces[s][k].y, kHandScaleX[k],
                  kHandScaleY[s][k], kHandRot[k]);
        glossyNail(cr, kNailWhite, kHandPlaces[s][k].x, kHandPlaces[s][k].y, 40);
    }
}

// The foot from above, toes up, ankle at the bottom of the screen (the anklet's place (342, 50));
// the sticker's place (364, 535) lies on its back. Sandals follow the same outline.
const std::vector<Pt> kFootOutline = {{300, -240}, {296, 60},  {272, 300}, {240, 520}, {232, 700},
                                      {262, 790},  {380, 840}, {470, 880}, {548, 860}, {572, 700},
                                      {560, 480},  {512, 260}, {482, 60},  {486, -240}};

// Shared by the foot picture and the sandal's list picture, so the toes are the same in both.
std::vector<Limb> toes() {
    std::vector<Limb> limbs;
    for (int k = 0; k < 5; ++k) {
        const double th = kToeRot[k] * kDeg, dx = std::sin(th), dy = std::cos(th);
        const double nw = kToeWidth * kToeScaleX[k], nh = kToeHeight * kToeScaleY[k];
        const double w = nw * 1.4;
        // The toe runs on past its nail's tip: the painted nail's picture is a rectangle, and
        // only the foot (the background and the sandal are not in the mask) hides its corners.
        const double end = nh * 0.5 - w * 0.5 + nw * 0.35;
        const Pt tip{kToePlaces[k].x + dx * end, kToePlaces[k].y + dy * end};
        limbs.push_back({{tip.x - dx * nh * 1.5, tip.y - dy * nh * 1.5}, tip, w});
    }
    return limbs;
}

void foot(cairo_t* cr, const Job& j) {
    sceneFrame(cr, j.width, j.height, 404, 400);
    // Limbs and outline go in together so that the toes merge with the foot; the beds have to
    // follow, or the skin would cover them.
    silhouette(cr, kFootOutline, toes());
    skinShading(cr, 330, 0, 320, 700, 120);
    for (int k = 0; k < 5; ++k) {
        placeNail(cr, kToeShape, kToePlaces[k].x, kToePlaces[k].y, kToeScaleX[k], kToeScaleY[k],
                  kToeRot[k]);
        fillOutline(cr, kBed, 2);
    }
}

void footNails(cairo_t* cr, const Job& j) {
    sceneFrame(cr, j.width, j.height, 392, 856);
    for (int k = 0; k < 5; ++k) {
        placeNail(cr, kToeShape, kToePlaces[k].x, kToePlaces[k].y, kToeScaleX[k], kToeScaleY[k],
                  kToeRot[k]);
        glossyNail(cr, kNailWhite, kToePlaces[k].x, kToePlaces[k].y, 40);
    }
}

void sticker(cairo_t* cr, const Job& j) {
    const int raw = at(j, 0, 1);
    // The test comes before the offset is added, so item 0 stays empty even when an offset is
    // given.
    if (raw == 0) return;  // item 0: nothing chosen yet
    // The offset moves both motif and colour: item 1 with offset 10 becomes 11, which draws motif
    // 10 in hue 11.
    const int i = raw + param(j, "offset", 0);
    const double c = std::min(j.width, j.height) / 2.0;
    motif(cr, i - 1, j.width / 2.0, j.height / 2.0, c * 0.82, hue(i));
}

void bracelet(cairo_t* cr, double cx, double cy, double rx, double ry, int i) {
    ellipse(cr, cx, cy, rx, ry);
    set(cr, pal::plum);
    // The 16 wide plum stroke leaves a rim of 2.5 on both sides of the 11 wide band. The path is
    // preserved so that one ellipse serves both.
    cairo_set_line_width(cr, 16);
    cairo_stroke_preserve(cr);
    set(cr, i % 2 ? pal::sun : hue(i));
    cairo_set_line_width(cr, 11);
    cairo_stroke(cr);
    for (int b = 0; b < 9; ++b) {
        // Nine beads from 18 to 162 degrees in steps of 18. In a y-down picture these angles lie
        // on the lower half, the front of the band, with bead 4 straight below the centre.
        const double a = kPi * 0.1 + b * kPi * 0.1;
        const double x = cx + std::cos(a) * rx, y = cy + std::sin(a) * ry;
        if (i % 3 == 0)
            motif(cr, i, x, y, 9, hue(i + b));
        else
            ellipse(cr, x, y, 7, 7), fillGloss(cr, hue(i + b), x, y, 7, 2);
    }
}

void braceletFamily(cairo_t* cr, const Job& j) {
    const int i = at(j, 0, 1);
    // Item 0 leaves the picture empty unless zeroEmpty is set to 0; then it is drawn like any
    // other item. The ring, shoe and anklet follow the same rule.
    if (i == 0 && param(j, "zeroEmpty", 1)) return;
    cairo_save(cr);
    cairo_translate(cr, j.width / 2.0, j.height / 2.0);
    cairo_rotate(cr, paramD(j, "angle", 0) * kDeg);
    bracelet(cr, 0, 0, j.width * 0.4, j.height * 0.22, i);
    cairo_restore(cr);
}

void ring(cairo_t* cr, const Job& j) {
    const int i = at(j, 0, 1);
    if (i == 0 && param(j, "zeroEmpty", 1)) return;
    const double w = j.width, h = j.height;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // This picture is y-down, where a positive angle already turns clockwise, so the sign is not
    // flipped as it is in placeNail.
    cairo_rotate(cr, kHandRot[3] * kDeg);
    roundRect(cr, -w * 0.33, -5, w * 0.66, 12, 6);
    // The band goes first, so that the motif, centred slightly above it, covers its middle.
    fillGloss(cr, pal::sun, 0, 0, w * 0.3, 2.5);
    if (i % 2)
        motif(cr, 9, 0, -8, h * 0.26, hue(i));
    else
        motif(cr, i, 0, -8, h * 0.26, hue(i));
    cairo_restore(cr);
}

// Sandal i worn on the foot: the sole behind it (the back picture) and straps across it (the
// front picture), both following the foot's outline. The list picture shows the same sandal.
void sandalSole(cairo_t* cr, Rgb c) {
    // A rim around the foot from past the toes' tips to a rounded heel below the ankle.
    std::vector<Pt> sole;
    // Widens the outline by 1.14 about x = 390 and lifts the part from y = 700 up: (470, 880)
    // becomes (481.2, 995). Points below y = 60 are dropped to make room for the heel.
    for (const Pt& p : kFootOutline)
        if (p.y >= 60)
            sole.push_back(
                {390 + (p.x - 390) * 1.14, p.y < 700 ? p.y : 700 + (p.y - 700) * 1.15 + 88});
    // The kept points end on the right side at y = 60, so the heel must run from right to left to
    // meet the first point without crossing the outline.
    sole.insert(sole.end(), {{480, -10}, {390, -50}, {300, -10}});
    smoothClosed(cr, sole);
    fillGloss(cr, darker(c, 0.1), 390, 500, 420, 3);
}

void sandalStraps(cairo_t* cr, Rgb c, int i) {
    cairo_save(cr);
    smoothClosed(cr, kFootOutline);
    cairo_clip(cr);
    // Adds one closed band to the current path. It spans x = 120 to 680, wider than the foot, so
    // the clip to the foot's outline decides where it ends.
    auto strap = [&](int k) {
        static const double ys[3] = {120, 400, 620};
        const double y = ys[k], half = k == 2 ? 34 : 26;
        cairo_move_to(cr, 120, y - half);
        cairo_curve_to(cr, 300, y + 30 - half, 480, y + 30 - half, 680, y - half);
        cairo_line_to(cr, 680, y + half);
        cairo_curve_to(cr, 480, y + 30 + half, 300, y + 30 + half, 120, y + half);
        cairo_close_path(cr);
    };
    for (int k = 0; k < 3; ++k) {
        cairo_new_path(cr);
        strap(k);
        fillGloss(cr, c, 390, 400, 300, 3);
    }
    cairo_new_path(cr);  // the foot's edge over the straps' ends
    for (int k = 0; k < 3; ++k)
        strap(k);
    // This clip is intersected with the foot clip already in force. The outline stroke therefore
    // shows only on the straps, and only its inner half, 3 units wide.
    cairo_clip(cr);
    smoothClosed(cr, kFootOutline);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Both clips are lifted before the motif is drawn, so it may reach beyond the strap it sits
    // on.
    cairo_restore(cr);
    const int motifs[3] = {10, 2, 0};
    motif(cr, motifs[i % 3], 400, 640, 44, lighter(c, 0.45));
}

void shoe(cairo_t* cr, const Job& j) {
    const int i = at(j, 0, 1);
    const bool front = param(j, "front", 0) != 0;
    if (i == 0 && param(j, "zeroEmpty", 1)) return;
    const Rgb c = hue(i + 1);
    if (param(j, "icon", 0)) {
        // The foot and its sandal as worn, small, toes up.
        const double k = j.height * 0.9 / 800.0;
        // Puts design y = 260 at 95% of the height, with 800 units filling 90%. At a height of 200
        // the scale is 0.225, and y = 880 lands at 190 - 139.5 = 50.5.
        cairo_translate(cr, j.width / 2.0, j.height * 0.95);
        cairo_scale(cr, k, -k);
        cairo_translate(cr, -400, -260);
        // Cuts the leg off below y = 260, which would otherwise run on into the bottom margin.
        cairo_rectangle(cr, 0, 260, 800, 800);
        cairo_clip(cr);
        // The order gives the depth: sole behind, foot on it, straps across. In the scene the sole
        // and the straps are separate pictures, chosen by the front parameter.
        sandalSole(cr, c);
        silhouette(cr, kFootOutline, toes());
        sandalStraps(cr, c, i);
        return;
    }
    sceneFrame(cr, j.width, j.height, front ? 416 : 422, front ? 522 : 523);
    if (front)
        sandalStraps(cr, c, i);
    else
        sandalSole(cr, c);
}

void anklet(cairo_t* cr, const Job& j) {
    const int i = at(j, 0, 1);
    if (i == 0 && param(j, "zeroEmpty", 1)) return;
    bracelet(cr, j.width / 2.0, j.height * 0.35, j.width * 0.4, j.height * 0.2, i);
}

// Red, green and blue from 0 to 255. Row 0 keeps the numbering aligned with the items; nailEntry
// clamps its index to 1 to 10 and does not read it.
const int kColour[11][3] = {{0, 0, 0},     {255, 0, 90},  {255, 0, 5},   {255, 30, 200},
                            {96, 0, 255},  {0, 54, 255},  {0, 198, 255}, {42, 255, 0},
                            {255, 240, 0}, {255, 114, 0}, {158, 233, 13}};

void nailEntry(cairo_t* cr, const Job& j) {
    const std::string kind = j.params.value("kind", std::string("colour"));
    const int i = at(j, 1, 1);
    const double w = j.width, h = j.height;
    roundRect(cr, 4, 4, w - 8, h - 8, 22);
    fillOutline(cr, lighter(hue(i), 0.75), 3);
    if (kind == "colour") {  // a polish bottle in the brush colour
        const int* c = kColour[std::clamp(i, 1, 10)];
        const Rgb col{c[0] / 255.0, c[1] / 255.0, c[2] / 255.0};
        roundRect(cr, w * 0.28, h * 0.4, w * 0.44, h * 0.46, 14);
        fillGloss(cr, col, w / 2, h * 0.6, w * 0.3, 3);
        // The cap reaches down to 0.42 h and the bottle starts at 0.4 h, so drawing the cap second
        // hides the joint.
        roundRect(cr, w * 0.4, h * 0.12, w * 0.2, h * 0.3, 6);
        fillOutline(cr, pal::plum, 3);
        shine(cr, w * 0.38, h * 0.55, 4, 12, 0.8);
    } else if (kind == "texture") {
        cairo_save(cr);
        cairo_translate(cr, w * 0.3, h * 0.1);
        // From here the nail is drawn in its full-size units, so texturePattern needs no small
        // variant. The outline of 16 shrinks to about 2.7.
        cairo_scale(cr, 0.17, 0.17);
        nailPath(cr, 1, 0, 0, kNailWidth, nailHeight(1));
        set(cr, hue(i + 3));
        cairo_fill_preserve(cr);
        // The inner save limits the clip to the pattern; the outline after it is then drawn at
        // full width. The path survives the save, so the filled outline also becomes the clip.
        cairo_save(cr);
        cairo_clip(cr);
        texturePattern(cr, i, kNailWidth, nailHeight(1), unsigned(i * 31 + 1));
        cairo_restore(cr);
        nailPath(cr, 1, 0, 0, kNailWidth, nailHeight(1));
        set(cr, pal::plum);
        cairo_set_line_width(cr, 16);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (kind == "shape") {
        // Fits the nail to 78% of the height whatever the shape's own height, leaving 11% above
        // and below.
        const double k = (h * 0.78) / nailHeight(i);
        cairo_save(cr);
        cairo_translate(cr, w / 2 - kNailWidth * k / 2, h * 0.11);
        cairo_scale(cr, k, k);
        nailPath(cr, i, 0, 0, kNailWidth, nailHeight(i));
        // Restoring before the gloss keeps the outline but returns to card units, in which the
        // gloss centre and radius are given.
        cairo_restore(cr);
        glossyNail(cr, hue(i), w / 2, h / 2, w * 0.3);
    } else if (kind == "bracelet") {
        bracelet(cr, w / 2, h / 2, w * 0.32, h * 0.2, i);
    } else if (kind == "ring") {
        ellipse(cr, w / 2, h * 0.6, w * 0.22, h * 0.2);
        set(cr, pal::plum);
        cairo_set_line_width(cr, 10);
        cairo_stroke_preserve(cr);
        set(cr, pal::sun);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        // The same choice as in ring(): motif 9 for odd items, the item's own motif for even ones.
        // Change both together, or the list will show a different ring.
        motif(cr, i % 2 ? 9 : i, w / 2, h * 0.36, w * 0.16, hue(i));
    } else {
        // Any other kind ends here. A shift equal to the sticker's offset gives the same motif and
        // hue as sticker() for the same item.
        motif(cr, i - 1 + param(j, "shift", 0), w / 2, h / 2, w * 0.34,
              hue(i + param(j, "shift", 0)));
    }
}

// The drawing functions are local to this file and are reached through these objects, whose
// constructors receive the picture names at program start. A new picture needs an entry here.
const RegisterPicture r1("nailwhite", nailWhite), r2("nailgloss", nailGloss),
    r3("nailtexture", nailTexture), r4("finger", finger), r5("hand", hand),
    r6("nailsall", nailsAll), r7("foot", foot), r8("footnails", footNails), r9("sticker", sticker),
    r10("bracelet", braceletFamily), r11("ring", ring), r12("shoe", shoe), r13("anklet", anklet),
    r14("nailentry", nailEntry);

}  // namespace
}  // namespace assetgen
