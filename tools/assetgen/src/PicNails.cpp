// Nail salon and decoration: blank nails, overlays, textures, finger, hand, foot, accessories.
// The hand's five nail shapes and the fingers under them follow the decoration nail table, so a
// nail picture placed by that table lies on its nail.
#include <cmath>

#include "Gen.hpp"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

struct NailPlace {
    double x, y;
};
const NailPlace kHandPlaces[9][5] = {{},
                                     {{625, 522}, {548, 846}, {471, 918}, {380, 897}, {214, 811}},
                                     {{625, 525}, {548, 854}, {469, 922}, {379, 904}, {215, 818}},
                                     {{627, 530}, {551, 859}, {473, 930}, {382, 910}, {213, 823}},
                                     {{622, 522}, {548, 845}, {469, 917}, {378, 897}, {215, 812}},
                                     {{625, 525}, {549, 851}, {470, 920}, {380, 903}, {215, 815}},
                                     {{628, 528}, {552, 860}, {475, 930}, {385, 912}, {214, 823}},
                                     {{627, 528}, {552, 858}, {474, 930}, {382, 910}, {214, 824}},
                                     {{631, 531}, {554, 865}, {473, 934}, {383, 915}, {213, 826}}};
const double kHandScaleX[5] = {0.1176, 0.1856, 0.1764, 0.1807, 0.1418};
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
const NailPlace kToePlaces[5] = {{494, 905}, {419, 888}, {364, 858}, {312, 832}, {269, 779}};
const double kToeScaleX[5] = {0.2616, 0.1773, 0.1773, 0.1622, 0.1232};
const double kToeScaleY[5] = {0.2607, 0.1766, 0.1766, 0.1766, 0.1409};
const double kToeRot[5] = {-6.17, -6.35, -4.96, -1.81, 2.9};

constexpr int kToeShape = 0;  // the foot's single nail shape
const Rgb kNailWhite{1.0, 0.93, 0.94};
const Rgb kBed{0.98, 0.70, 0.72};

void shapePath(cairo_t* cr, int shape, double x, double y, double w, double h) {
    if (shape == kToeShape) {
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

int shapeOf(const Job& j) {
    return param(j, "toe", 0) ? kToeShape : param(j, "shape", at(j, 0, 1));
}

// Draws a nail of `shape` at design point (x, y) of a y-up frame, as the scene places a nail
// picture there with scale (sx, sy) and clockwise rotation rot (degrees).
void placeNail(cairo_t* cr, int shape, double x, double y, double sx, double sy, double rot) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -rot * kDeg);
    cairo_scale(cr, sx, -sy);
    const double w = shapeW(shape), h = shapeH(shape);
    shapePath(cr, shape, -w / 2, -h / 2, w, h);
    cairo_restore(cr);
}

void glossyNail(cairo_t* cr, Rgb c, double cx, double cy, double r) {
    fillGloss(cr, c, cx, cy, r, 3);
}

void nailWhite(cairo_t* cr, const Job& j) {
    const int s = shapeOf(j);
    shapePath(cr, s, 0, 0, j.width, j.height);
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
    shapePath(cr, s, 0, 0, w, h);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_save(cr);
    shapePath(cr, s, 0, 0, w, h);
    cairo_clip(cr);
    shine(cr, w * 0.3, h * 0.3, w * 0.07, h * 0.18, 0.75);
    shine(cr, w * 0.72, h * 0.22, w * 0.04, h * 0.05, 0.6);
    cairo_move_to(cr, w * 0.12, h - w * 0.18);
    cairo_curve_to(cr, w * 0.3, h - w * 0.02, w * 0.7, h - w * 0.02, w * 0.88, h - w * 0.18);
    set(cr, pal::white, 0.5);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void texturePattern(cairo_t* cr, int t, double w, double h, unsigned seed) {
    Rng rng(seed);
    const Rgb c = hue(t + 3);
    switch (t) {
        case 1:  // stripes
            for (double y = -w; y < h + w; y += 44) {
                cairo_move_to(cr, -10, y);
                cairo_line_to(cr, w + 10, y + w * 0.6);
                set(cr, pal::white, 0.7);
                cairo_set_line_width(cr, 14);
                cairo_stroke(cr);
            }
            break;
        case 2:  // polka dots
            for (double y = 20; y < h; y += 50)
                for (double x = (int(y / 50) % 2) * 25 + 15; x < w; x += 50)
                    ellipse(cr, x, y, 11, 11), set(cr, pal::white, 0.8), cairo_fill(cr);
            break;
        case 3:  // glitter
            for (int i = 0; i < 120; ++i)
                sparkle(cr, rng.range(0, w), rng.range(0, h), rng.range(3, 9),
                        i % 3 ? pal::white : pal::sun, 0.85);
            break;
        case 4:  // hearts
            for (double y = 30; y < h; y += 70)
                for (double x = 35 + (int(y / 70) % 2) * 30; x < w; x += 65)
                    heart(cr, x, y, 14), set(cr, pal::white, 0.8), cairo_fill(cr);
            break;
        case 5:  // stars
            for (double y = 30; y < h; y += 70)
                for (double x = 30 + (int(y / 70) % 2) * 35; x < w; x += 70)
                    star(cr, x, y, 16, 0.45), set(cr, pal::sun, 0.9), cairo_fill(cr);
            break;
        case 6:  // french tip
            cairo_rectangle(cr, 0, 0, w, h * 0.28);
            set(cr, pal::white, 0.9);
            cairo_fill(cr);
            break;
        case 7: {  // ombre
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
            cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.8);
            cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.0);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
            break;
        }
        case 8:  // zigzag
            for (double y = 20; y < h; y += 60) {
                cairo_move_to(cr, 0, y);
                for (double x = 0; x <= w; x += 30)
                    cairo_line_to(cr, x, y + ((int(x / 30) % 2) ? 18 : 0));
                set(cr, pal::white, 0.8);
                cairo_set_line_width(cr, 8);
                cairo_stroke(cr);
            }
            break;
        case 9:  // flowers
            for (double y = 45; y < h; y += 95)
                for (double x = 45 + (int(y / 95) % 2) * 40; x < w; x += 85)
                    flower(cr, x, y, 24, lighter(c, 0.6), pal::sun);
            break;
        default:  // checks
            for (double y = 0; y < h; y += 40)
                for (double x = (int(y / 40) % 2) * 40; x < w; x += 80)
                    cairo_rectangle(cr, x, y, 40, 40), set(cr, pal::white, 0.55), cairo_fill(cr);
            break;
    }
}

void nailTexture(cairo_t* cr, const Job& j) {
    const int s = shapeOf(j);
    const int t = param(j, "toe", 0) ? at(j, 0, 0) : at(j, 1, 0);
    if (t == 0) return;  // "no texture" is see-through
    cairo_save(cr);
    shapePath(cr, s, 0, 0, j.width, j.height);
    cairo_clip(cr);
    texturePattern(cr, t, j.width, j.height, unsigned(t * 31 + s));
    cairo_restore(cr);
}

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
    const double w = toe ? 380 : 330;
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
    placeNail(cr, toe ? kToeShape : 1, nx, ny, 1.04, 1.02, 0);
    fillOutline(cr, kBed, 3);
}

// The hand of the decoration scene, seen from the back, fingers up, wrist at the lower left.
void hand(cairo_t* cr, const Job& j) {
    sceneFrame(cr, j.width, j.height, 330, 473);
    const int s = 8;
    const double len[5] = {170, 300, 330, 300, 230};
    double bx[5], by[5], tx[5], ty[5], fw[5];
    for (int k = 0; k < 5; ++k) {
        const double th = kHandRot[k] * kDeg, dx = std::sin(th), dy = std::cos(th);
        const double nw = kNailWidth * kHandScaleX[k], nh = nailHeight(s) * kHandScaleY[s][k];
        fw[k] = nw * 1.5;
        tx[k] = kHandPlaces[s][k].x + dx * (nh * 0.5 - fw[k] * 0.35);
        ty[k] = kHandPlaces[s][k].y + dy * (nh * 0.5 - fw[k] * 0.35);
        bx[k] = tx[k] - dx * len[k];
        by[k] = ty[k] - dy * len[k];
    }
    // forearm and palm
    capsule(cr, 60, -60, 260, 300, 200, pal::skin);
    cairo_new_path(cr);
    cairo_move_to(cr, 190, 240);
    cairo_line_to(cr, bx[0] - 20, by[0] - 40);
    cairo_curve_to(cr, bx[0], by[0] + 40, bx[1] + 20, by[1], bx[1] + fw[1] * 0.5, by[1]);
    for (int k = 1; k < 5; ++k)
        cairo_line_to(cr, bx[k], by[k] + 10);
    cairo_line_to(cr, bx[4] - fw[4] * 0.5, by[4] - 20);
    cairo_curve_to(cr, 140, 560, 120, 400, 190, 240);
    cairo_close_path(cr);
    fillOutline(cr, pal::skin, 3);
    for (int k = 0; k < 5; ++k) {
        capsule(cr, bx[k], by[k], tx[k], ty[k], fw[k], pal::skin);
        skinShading(cr, bx[k] - fw[k] * 0.2, by[k], tx[k] - fw[k] * 0.2, ty[k], fw[k]);
    }
    // cover the inner outlines where fingers join the palm
    cairo_new_path(cr);
    cairo_move_to(cr, 230, 300);
    for (int k = 0; k < 5; ++k)
        cairo_line_to(cr, bx[k] + (tx[k] - bx[k]) * 0.12, by[k] + (ty[k] - by[k]) * 0.12);
    cairo_line_to(cr, 200, 420);
    cairo_close_path(cr);
    set(cr, pal::skin);
    cairo_fill(cr);
    for (int k = 0; k < 5; ++k) {
        const double mx = bx[k] + (tx[k] - bx[k]) * 0.45, my = by[k] + (ty[k] - by[k]) * 0.45;
        cairo_move_to(cr, mx - fw[k] * 0.25, my);
        cairo_line_to(cr, mx + fw[k] * 0.25, my + 4);
        set(cr, pal::skinShade);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    for (int k = 0; k < 5; ++k) {  // nail beds under the nail pictures
        placeNail(cr, s, kHandPlaces[s][k].x, kHandPlaces[s][k].y, kHandScaleX[k],
                  kHandScaleY[s][k], kHandRot[k]);
        fillOutline(cr, kBed, 2);
    }
}

void nailsAll(cairo_t* cr, const Job& j) {
    const int s = std::clamp(at(j, 1, 1), 1, 8);
    sceneFrame(cr, j.width, j.height, 430, 744);
    for (int k = 0; k < 5; ++k) {
        placeNail(cr, s, kHandPlaces[s][k].x, kHandPlaces[s][k].y, kHandScaleX[k],
                  kHandScaleY[s][k], kHandRot[k]);
        glossyNail(cr, kNailWhite, kHandPlaces[s][k].x, kHandPlaces[s][k].y, 40);
    }
}

void foot(cairo_t* cr, const Job& j) {
    sceneFrame(cr, j.width, j.height, 404, 400);
    cairo_new_path(cr);
    cairo_move_to(cr, 300, -200);
    cairo_line_to(cr, 290, 120);
    cairo_curve_to(cr, 250, 300, 200, 600, 230, 760);
    cairo_line_to(cr, 560, 830);
    cairo_curve_to(cr, 600, 600, 540, 300, 470, 120);
    cairo_line_to(cr, 480, -200);
    cairo_close_path(cr);
    fillOutline(cr, pal::skin, 3);
    skinShading(cr, 300, 100, 300, 700, 120);
    for (int k = 4; k >= 0; --k) {
        const double th = kToeRot[k] * kDeg, dx = std::sin(th), dy = std::cos(th);
        const double nw = kToeWidth * kToeScaleX[k], nh = kToeHeight * kToeScaleY[k];
        const double w = nw * 1.45;
        const double tx = kToePlaces[k].x + dx * (nh * 0.5 - w * 0.3),
                     ty = kToePlaces[k].y + dy * (nh * 0.5 - w * 0.3);
        capsule(cr, tx - dx * (nh * 1.6), ty - dy * (nh * 1.6), tx, ty, w, pal::skin);
    }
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
    if (raw == 0) return;  // item 0: nothing chosen yet
    const int i = raw + param(j, "offset", 0);
    const double c = std::min(j.width, j.height) / 2.0;
    motif(cr, i - 1, j.width / 2.0, j.height / 2.0, c * 0.82, hue(i));
}

void bracelet(cairo_t* cr, double cx, double cy, double rx, double ry, int i) {
    ellipse(cr, cx, cy, rx, ry);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 16);
    cairo_stroke_preserve(cr);
    set(cr, i % 2 ? pal::sun : hue(i));
    cairo_set_line_width(cr, 11);
    cairo_stroke(cr);
    for (int b = 0; b < 9; ++b) {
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
    cairo_rotate(cr, kHandRot[3] * kDeg);
    roundRect(cr, -w * 0.33, -5, w * 0.66, 12, 6);
    fillGloss(cr, pal::sun, 0, 0, w * 0.3, 2.5);
    if (i % 2)
        motif(cr, 9, 0, -8, h * 0.26, hue(i));
    else
        motif(cr, i, 0, -8, h * 0.26, hue(i));
    cairo_restore(cr);
}

void shoe(cairo_t* cr, const Job& j) {
    const int i = at(j, 0, 1);
    const bool front = param(j, "front", 0) != 0;
    if (i == 0 && param(j, "zeroEmpty", 1)) return;
    const Rgb c = hue(i + 1);
    if (param(j, "icon", 0)) {
        const double w = j.width, h = j.height;
        cairo_move_to(cr, w * 0.12, h * 0.7);
        cairo_curve_to(cr, w * 0.1, h * 0.3, w * 0.3, h * 0.2, w * 0.45, h * 0.45);
        cairo_curve_to(cr, w * 0.6, h * 0.6, w * 0.9, h * 0.55, w * 0.9, h * 0.75);
        cairo_line_to(cr, w * 0.12, h * 0.78);
        cairo_close_path(cr);
        fillGloss(cr, c, w / 2, h / 2, w / 2, 3);
        motif(cr, 10, w * 0.4, h * 0.45, w * 0.1, lighter(c, 0.5));
        return;
    }
    sceneFrame(cr, j.width, j.height, front ? 416 : 422, front ? 522 : 523);
    if (!front) {
        cairo_new_path(cr);
        cairo_move_to(cr, 270, 60);
        cairo_curve_to(cr, 215, 300, 170, 600, 205, 790);
        cairo_curve_to(cr, 300, 960, 520, 960, 590, 840);
        cairo_curve_to(cr, 630, 600, 560, 300, 500, 60);
        cairo_close_path(cr);
        fillGloss(cr, c, 380, 500, 400, 3);
        return;
    }
    const double ys[3] = {640, 420, 170};
    for (int k = 0; k < 3; ++k) {
        const double y = ys[k], half = k == 2 ? 110 : 170 - k * 20;
        roundRect(cr, 390 - half, y - 24, half * 2, 48, 22);
        fillGloss(cr, c, 390, y, half, 3);
    }
    motif(cr, i % 3 == 0 ? 2 : 10, 390, 660, 40, lighter(c, 0.4));
}

void anklet(cairo_t* cr, const Job& j) {
    const int i = at(j, 0, 1);
    if (i == 0 && param(j, "zeroEmpty", 1)) return;
    bracelet(cr, j.width / 2.0, j.height * 0.35, j.width * 0.4, j.height * 0.2, i);
}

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
        roundRect(cr, w * 0.4, h * 0.12, w * 0.2, h * 0.3, 6);
        fillOutline(cr, pal::plum, 3);
        shine(cr, w * 0.38, h * 0.55, 4, 12, 0.8);
    } else if (kind == "texture") {
        cairo_save(cr);
        cairo_translate(cr, w * 0.3, h * 0.1);
        cairo_scale(cr, 0.17, 0.17);
        nailPath(cr, 1, 0, 0, kNailWidth, nailHeight(1));
        set(cr, hue(i + 3));
        cairo_fill_preserve(cr);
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
        const double k = (h * 0.78) / nailHeight(i);
        cairo_save(cr);
        cairo_translate(cr, w / 2 - kNailWidth * k / 2, h * 0.11);
        cairo_scale(cr, k, k);
        nailPath(cr, i, 0, 0, kNailWidth, nailHeight(i));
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
        motif(cr, i % 2 ? 9 : i, w / 2, h * 0.36, w * 0.16, hue(i));
    } else {
        motif(cr, i - 1 + param(j, "shift", 0), w / 2, h / 2, w * 0.34,
              hue(i + param(j, "shift", 0)));
    }
}

const RegisterPicture r1("nailwhite", nailWhite), r2("nailgloss", nailGloss),
    r3("nailtexture", nailTexture), r4("finger", finger), r5("hand", hand),
    r6("nailsall", nailsAll), r7("foot", foot), r8("footnails", footNails), r9("sticker", sticker),
    r10("bracelet", braceletFamily), r11("ring", ring), r12("shoe", shoe), r13("anklet", anklet),
    r14("nailentry", nailEntry);

}  // namespace
}  // namespace assetgen
