// Face spa: the girl's face, the treatment layers, the tools and the timer clock.
#include <cmath>

#include "Girl.hpp"

namespace assetgen {

// Draws the layers and tools of a face treatment, each as its own picture. The girl, the dirt, the
// mask and the towel share one face centre and one scale, so they fit over each other when stacked
// in the scene; small items such as drops and hairs use only their own picture size. Tools go
// through one function that picks a drawing by number and by whether the tool is held, and the
// clock is split into parts chosen by name. The registrations at the end make all of this
// reachable by name.
void hairToolShower(cairo_t* cr, double cx, double cy, double s);

namespace {
constexpr double kPi = 3.14159265358979323846;
// The spa face in design points: centre and the scale of the shared face drawing.
constexpr double kFx = 355, kFy = 622, kFs = 2.1;

// Callers draw around (0, 0) as the face centre after this. The job's x and y say which part of
// the scene the picture covers, and nothing here undoes the shift, so it holds for the rest of the
// picture.
void atScene(cairo_t* cr, const Job& j) {
    sceneFrame(cr, j.width, j.height, paramD(j, "x", 384), paramD(j, "y", 512));
    withLocal(cr, kFx, kFy);
}

void spaCharacter(cairo_t* cr, const Job& j) {
    atScene(cr, j);
    // Back to front: the hair behind the head, then the body, then the face over the neck.
    hairBack(cr, kFs, pal::hair, 1);
    cairo_save(cr);
    // Moves the body 118 face units down, about 248 design points at scale 2.1. The restore takes
    // the shift back before the face is drawn.
    cairo_translate(cr, 0, 118 * kFs);
    body(cr, kFs, pal::mint, false);
    cairo_restore(cr);
    face(cr, kFs, FaceStyle{});
}

void faceDirt(cairo_t* cr, const Job& j) {
    atScene(cr, j);
    Rng rng(hashSeed(j.name));
    for (int i = 0; i < 30; ++i) {
        // The square root spreads the spots evenly over the area; a plain random radius would
        // crowd them in the middle. The factor 0.85 keeps the centres off the edge: a draw of 0.25
        // gives 0.5 * 0.85 = 0.425.
        const double a = rng.range(0, 2 * kPi), r = std::sqrt(rng.uni()) * 0.85;
        // Stretches the unit disc to the face's oval, so centres reach at most about 170 sideways
        // and 196 up or down.
        const double x = std::cos(a) * r * 95 * kFs, y = std::sin(a) * r * 110 * kFs;
        ellipse(cr, x, y, rng.range(10, 26), rng.range(8, 20));
        set(cr, {0.55, 0.42, 0.30}, rng.range(0.35, 0.6));
        cairo_fill(cr);
    }
}

void eyeDirt(cairo_t* cr, const Job& j) {
    const double w = j.width, h = j.height;
    cairo_move_to(cr, 10, h * 0.3);
    // The two curves share their end points, and the way back sags less, which leaves a crescent.
    // In the middle it runs from about 0.56 h to 0.79 h.
    cairo_curve_to(cr, w * 0.3, h * 0.95, w * 0.7, h * 0.95, w - 10, h * 0.3);
    cairo_curve_to(cr, w * 0.7, h * 0.65, w * 0.3, h * 0.65, 10, h * 0.3);
    set(cr, {0.40, 0.30, 0.38}, 0.55);
    cairo_fill(cr);
}

void browHair(cairo_t* cr, const Job& j) {
    Rng rng(hashSeed(j.name));
    set(cr, darker(pal::hair, 0.3));
    // Colour, cap and width stay set on the context between strokes, so they are set once before
    // the loop.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.5);
    for (int i = 0; i < 18; ++i) {
        // A hair leans at most 10 to either side, so the margin of 12 keeps it inside the left and
        // right edges.
        const double x = rng.range(12, j.width - 12), y = rng.range(12, j.height - 12);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.range(-10, 10), y - rng.range(6, 14));
        cairo_stroke(cr);
    }
}

void pimple(cairo_t* cr, const Job& j) {
    const double c = j.width / 2.0;
    softDot(cr, c, c, c, pal::coral, 0.6);
    ellipse(cr, c, c, c * 0.4, c * 0.4);
    fillOutline(cr, {0.95, 0.35, 0.35}, 1.5);
    // The small highlight sits up and to the left of the bump and goes on last, over the red.
    ellipse(cr, c - 2, c - 2, c * 0.12, c * 0.12);
    set(cr, pal::white, 0.8);
    cairo_fill(cr);
}

void mask(cairo_t* cr, const Job& j) {
    atScene(cr, j);
    const Rgb c = hue(param(j, "hue", 2));
    // The face, both eyes and the mouth must end up in one path for the holes to work, so it
    // starts from an empty one.
    cairo_new_path(cr);
    ellipse(cr, 0, 8 * kFs, 92 * kFs, 108 * kFs);
    for (int k = -1; k <= 1; k += 2)
        ellipse(cr, k * 40 * kFs, 5 * kFs, 24 * kFs, 20 * kFs);
    ellipse(cr, 0, 74 * kFs, 26 * kFs, 13 * kFs);
    // Under this rule a spot inside two of the shapes counts as outside, which leaves the eyes and
    // mouth open. The openings must not overlap each other, or the shared part would be filled
    // again.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // The light end of the blend sits up and to the left of the centre, which makes the mask look
    // rounded.
    cairo_pattern_t* g = cairo_pattern_create_radial(-40 * kFs, -40 * kFs, 5, 0, 0, 120 * kFs);
    const Rgb a = lighter(c, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r, c.g, c.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The rule stays on the context until changed, so the normal one is put back before the spots
    // are drawn.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Rng rng(hashSeed(j.name));
    for (int i = 0; i < 20; ++i)
        ellipse(cr, rng.range(-70, 70) * kFs, rng.range(-90, 100) * kFs, 6, 6),
            set(cr, lighter(c, 0.6), 0.7), cairo_fill(cr);
}

void strand(cairo_t* cr, const Job& j) {
    cairo_move_to(cr, j.width * 0.3, j.height - 4);
    // The control points lie on opposite sides, at 0.9 of the width and at 0, which bends the hair
    // into an S.
    cairo_curve_to(cr, j.width * 0.9, j.height * 0.6, 0, j.height * 0.4, j.width * 0.6, 4);
    set(cr, darker(pal::hair, 0.3));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void drop(cairo_t* cr, const Job& j) {
    const double w = j.width, h = j.height;
    cairo_move_to(cr, w / 2, 2);
    // Four curves run from the tip down the right side and back up the left. Each point has its
    // mirror across the middle, such as 0.6 w and 0.4 w, so a change on one side needs the same
    // change on the other.
    cairo_curve_to(cr, w * 0.6, h * 0.3, w - 2, h * 0.5, w - 2, h * 0.68);
    cairo_curve_to(cr, w - 2, h * 0.9, w * 0.7, h - 2, w / 2, h - 2);
    cairo_curve_to(cr, w * 0.3, h - 2, 2, h * 0.9, 2, h * 0.68);
    cairo_curve_to(cr, 2, h * 0.5, w * 0.4, h * 0.3, w / 2, 2);
    fillGloss(cr, lighter(pal::sky, 0.2), w / 2, h * 0.65, w / 2, 2);
    shine(cr, w * 0.38, h * 0.6, w * 0.1, h * 0.08, 0.9);
}

void bubble(cairo_t* cr, const Job& j) {
    const double c = j.width / 2.0;
    ellipse(cr, c, c, c - 3, c - 3);
    set(cr, lighter(pal::sky, 0.6), 0.35);
    // Keeps the circle so that the rim can be stroked on the same path.
    cairo_fill_preserve(cr);
    set(cr, pal::sky);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    shine(cr, c * 0.7, c * 0.6, c * 0.22, c * 0.12, 0.9);
}

// A towel wrapped round the top of the head. It stays above the forehead row of pimples and
// drop spots (about y 740 to 775) and the eyebrows, so that nothing left to treat is covered.
void towel(cairo_t* cr, const Job& j) {
    sceneFrame(cr, j.width, j.height, 310, 747);
    cairo_new_path(cr);
    cairo_move_to(cr, 128, 808);
    cairo_curve_to(cr, 250, 784, 460, 784, 582, 808);
    cairo_curve_to(cr, 600, 860, 560, 905, 470, 914);
    cairo_curve_to(cr, 380, 922, 330, 922, 240, 914);
    cairo_curve_to(cr, 150, 905, 110, 860, 128, 808);
    cairo_close_path(cr);
    fillGloss(cr, lighter(pal::pink, 0.5), 355, 880, 200, 3);
    // The folds of the wrap.
    for (int i = 0; i < 4; ++i) {
        const double x = 200 + i * 105;
        cairo_move_to(cr, x - 30, 800 + std::abs(i - 1.5) * 6);
        cairo_curve_to(cr, x - 10, 840, x + 10, 880, x + 40, 905);
        set(cr, pal::pink, 0.7);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The tucked-in end on the right.
    ellipse(cr, 540, 880, 34, 24);
    fillOutline(cr, lighter(pal::pink, 0.35), 3);
}

void cucumber(cairo_t* cr, double cx, double cy, double r) {
    ellipse(cr, cx, cy, r, r * 0.9);
    fillOutline(cr, {0.35, 0.7, 0.4}, 3);
    ellipse(cr, cx, cy, r * 0.82, r * 0.74);
    fillOutline(cr, lighter(pal::mint, 0.5), 0);
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        // The seeds stand 60 degrees apart. The smaller vertical factor flattens their ring to
        // suit the slice, which is itself a little less high than wide.
        ellipse(cr, cx + std::cos(a) * r * 0.42, cy + std::sin(a) * r * 0.38, r * 0.08, r * 0.12);
        set(cr, {0.9, 0.95, 0.8});
        cairo_fill(cr);
    }
}

void jar(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    roundRect(cr, cx - 50 * s, cy - 20 * s, 100 * s, 60 * s, 16 * s);
    fillGloss(cr, lighter(c, 0.2), cx, cy, 60 * s, 3);
    // The lid reaches 6 s down over the body and hides its top edge. The coloured ellipse then
    // covers the top of the lid.
    roundRect(cr, cx - 54 * s, cy - 38 * s, 108 * s, 24 * s, 10 * s);
    fillOutline(cr, pal::white, 3);
    ellipse(cr, cx, cy - 40 * s, 40 * s, 10 * s);
    fillOutline(cr, c, 2.5);
    heart(cr, cx, cy + 12 * s, 14 * s);
    set(cr, pal::white);
    cairo_fill(cr);
}

void maskBrush(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Turning by -0.7 points the bristles up and to the left: at scale 1 their tip lands about 41
    // left of and 49 above the given centre.
    cairo_rotate(cr, -0.7);
    roundRect(cr, -10 * s, -10 * s, 20 * s, 90 * s, 8 * s);
    fillGloss(cr, pal::sun, 0, 30 * s, 20 * s, 3);
    cairo_move_to(cr, -18 * s, -10 * s);
    cairo_curve_to(cr, -22 * s, -40 * s, -10 * s, -60 * s, 0, -64 * s);
    cairo_curve_to(cr, 10 * s, -60 * s, 22 * s, -40 * s, 18 * s, -10 * s);
    cairo_close_path(cr);
    fillOutline(cr, c, 3);
    cairo_restore(cr);
}

void sponge(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    roundRect(cr, cx - 50 * s, cy - 32 * s, 100 * s, 64 * s, 22 * s);
    fillGloss(cr, c, cx, cy, 60 * s, 3);
    // There is no job name here, so the seed comes from the position: at (65, 65) it is 520. The
    // sum must not be negative, as turning a negative double into an unsigned value is undefined.
    Rng rng(unsigned(cx * 7 + cy));
    for (int i = 0; i < 10; ++i)
        ellipse(cr, cx + rng.range(-38, 38) * s, cy + rng.range(-20, 20) * s, 4 * s, 4 * s),
            set(cr, darker(c, 0.15)), cairo_fill(cr);
}

void steamer(cairo_t* cr, double cx, double cy, double s) {
    roundRect(cr, cx - 40 * s, cy - 10 * s, 80 * s, 70 * s, 18 * s);
    fillGloss(cr, pal::sky, cx, cy + 25 * s, 50 * s, 3);
    roundRect(cr, cx - 12 * s, cy - 50 * s, 24 * s, 44 * s, 8 * s);
    fillOutline(cr, pal::white, 3);
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, cx + i * 14 * s, cy - 58 * s);
        // The control points lie 10 s to the left and then to the right of the wisp's own line,
        // which gives each one its wave.
        cairo_curve_to(cr, cx + i * 14 * s - 10 * s, cy - 70 * s, cx + i * 14 * s + 10 * s,
                       cy - 80 * s, cx + i * 14 * s, cy - 92 * s);
        set(cr, pal::white, 0.9);
        cairo_set_line_width(cr, 5 * s);
        cairo_stroke(cr);
    }
}

void remover(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, 0.7);
    roundRect(cr, -8 * s, -60 * s, 16 * s, 120 * s, 8 * s);
    fillGloss(cr, lighter(pal::lilac, 0.2), 0, 0, 20 * s, 3);
    // The loop reaches down to -54 s and the handle up to -60 s, so the two overlap and leave no
    // gap.
    ellipse(cr, 0, -68 * s, 14 * s, 14 * s);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 5 * s);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void tweezers(cairo_t* cr, double cx, double cy, double s, bool pinched) {
    // The arms meet at the right end. Open, their left ends stand 28 s apart; pinched, only 4 s.
    const double open = pinched ? 2 : 14;
    for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, cx + 70 * s, cy);
        cairo_line_to(cr, cx - 70 * s, cy + k * open * s);
        set(cr, pal::plum);
        // The extra 3 leaves a border of 1.5 on each side of the pink pass at any scale.
        cairo_set_line_width(cr, 12 * s + 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + 70 * s, cy);
        cairo_line_to(cr, cx - 70 * s, cy + k * open * s);
        set(cr, pal::pink);
        cairo_set_line_width(cr, 12 * s);
        cairo_stroke(cr);
    }
}

void pad(cairo_t* cr, double cx, double cy, double s, Rgb c, bool crescent) {
    if (crescent) {
        // An under-eye pad fits one eye only: it hugs the eye's lower edge, thin at the nose and
        // round and thick at the eye's outer corner, here on the right (the scene shows the other
        // eye's pad mirrored), with a heart on the thick end.
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 52 * s, cy - 8 * s);
        cairo_curve_to(cr, cx - 30 * s, cy + 26 * s, cx + 30 * s, cy + 34 * s, cx + 52 * s,
                       cy + 6 * s);
        cairo_curve_to(cr, cx + 62 * s, cy - 6 * s, cx + 56 * s, cy - 24 * s, cx + 42 * s,
                       cy - 20 * s);
        cairo_curve_to(cr, cx + 22 * s, cy + 4 * s, cx - 20 * s, cy + 6 * s, cx - 52 * s,
                       cy - 8 * s);
        cairo_close_path(cr);
        fillGloss(cr, c, cx + 20 * s, cy, 50 * s, 3);
        heart(cr, cx + 40 * s, cy + 6 * s, 9 * s);
        set(cr, pal::pink);
        cairo_fill(cr);
    } else {
        ellipse(cr, cx, cy, 34 * s, 30 * s);
        fillGloss(cr, c, cx, cy, 34 * s, 3);
        ellipse(cr, cx, cy, 24 * s, 20 * s);
        set(cr, pal::white, 0.5);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void spaTool(cairo_t* cr, int t, double cx, double cy, double s, bool held, int piece) {
    switch (t) {
        case 8:
        case 11:
        case 20: {
            const Rgb c = t == 8 ? pal::mint : t == 11 ? pal::pink : pal::sky;
            if (held)
                maskBrush(cr, cx, cy, s * 1.1, c);
            else
                jar(cr, cx, cy, s, c);
            break;
        }
        case 9:
        case 12:
        case 21:
            hairToolShower(cr, cx, cy, s);
            break;
        case 10:
        case 13:
        case 22:
            sponge(cr, cx, cy, s, t == 10 ? pal::sun : t == 13 ? pal::coral : pal::lilac);
            break;
        case 14:
            cucumber(cr, cx - (held ? 0 : 28 * s), cy, 30 * s);
            if (!held) cucumber(cr, cx + 28 * s, cy + 6 * s, 30 * s);
            break;
        case 15:
            steamer(cr, cx, cy + 10 * s, s);
            break;
        case 16:
            remover(cr, cx, cy, s);
            break;
        case 17:
            tweezers(cr, cx, cy, s, piece == 1);
            break;
        case 18:
            if (held) {
                pad(cr, cx, cy, s, lighter(pal::lilac, 0.3), true);
            } else {
                // The pair as it goes on the face: the left eye's pad mirrored.
                pad(cr, cx + 36 * s, cy, s * 0.5, lighter(pal::lilac, 0.3), true);
                cairo_save(cr);
                cairo_translate(cr, 2 * cx, 0);
                cairo_scale(cr, -1, 1);
                pad(cr, cx + 36 * s, cy, s * 0.5, lighter(pal::lilac, 0.3), true);
                cairo_restore(cr);
            }
            break;
        default:
            pad(cr, cx, cy, s, pal::cream, false);
            break;
    }
}

// Held tools. The scene places a held tool's centre on the finger and acts at a fixed offset
// from the finger; each picture puts its working end at that offset from its centre (picture
// pixels are design units; y down here, so "above the finger" is a negative y).
constexpr double kHeldScale = 180 / 130.0;
struct WorkingEnd {
    double dx, dy;
};
// The shower washes 125 left of and 1 above the finger; its water leaves the head there.
constexpr WorkingEnd kShowerNozzle{-125, -1};
// The steamer steams 150 above the finger.
constexpr WorkingEnd kSteamerOutlet{0, -150};
// The remover pops 85 left of and 60 above the finger.
constexpr WorkingEnd kRemoverLoop{-85, -60};
// The tweezers are drawn 40 left of and 1 above the finger and pluck 120 left of and 5 below
// it: their tips lie 80 left of and 6 below the picture's centre.
constexpr WorkingEnd kTweezerTips{-80, 6};

// A brush whose bristles lie on the finger, the handle running down to the right.
void heldMaskBrush(cairo_t* cr, double cx, double cy, Rgb c) {
    const double s = kHeldScale * 0.85;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.7);
    roundRect(cr, -9 * s, 20 * s, 18 * s, 60 * s, 8 * s);
    fillGloss(cr, pal::sun, 0, 50 * s, 18 * s, 3);
    cairo_move_to(cr, -18 * s, 24 * s);
    cairo_curve_to(cr, -24 * s, -4 * s, -12 * s, -26 * s, 0, -30 * s);
    cairo_curve_to(cr, 12 * s, -26 * s, 24 * s, -4 * s, 18 * s, 24 * s);
    cairo_close_path(cr);
    fillOutline(cr, c, 3);
    cairo_restore(cr);
}

// A hand shower: the round head over the point it washes, the handle up to the finger.
void heldShower(cairo_t* cr, double cx, double cy) {
    const double hx = cx + kShowerNozzle.dx, hy = cy + kShowerNozzle.dy;
    cairo_move_to(cr, hx + 20, hy - 6);
    cairo_curve_to(cr, cx - 40, cy - 30, cx + 20, cy - 10, cx + 80, cy + 40);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 26);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    set(cr, lighter(pal::sky, 0.1));
    cairo_set_line_width(cr, 20);
    cairo_stroke(cr);
    // The picture's left edge is 37 left of the nozzle (where the scene hangs the water).
    ellipse(cr, hx, hy - 6, 30, 26);
    fillGloss(cr, pal::sky, hx, hy - 12, 30, 3);
    ellipse(cr, hx, hy + 4, 23, 13);
    fillOutline(cr, lighter(pal::sky, 0.55), 2.5);
    for (int i = -2; i <= 2; ++i)
        for (int k = 0; k < 2; ++k) {
            ellipse(cr, hx + i * 7 + (k ? 3 : 0), hy + (k ? 8 : 1), 2.2, 2.2);
            set(cr, darker(pal::sky, 0.45));
            cairo_fill(cr);
        }
}

// A sponge that fills its picture: the scene wipes wherever the picture's box lies.
void heldSponge(cairo_t* cr, const Job& j, Rgb c) {
    const double w = j.width, h = j.height;
    roundRect(cr, 8, 14, w - 16, h - 28, 38);
    fillGloss(cr, c, w / 2, h / 2, w / 2, 3);
    Rng rng(hashSeed(j.name));
    for (int i = 0; i < 16; ++i)
        ellipse(cr, rng.range(30, w - 30), rng.range(34, h - 34), 6, 5), set(cr, darker(c, 0.15)),
            cairo_fill(cr);
}

// A steamer held by its handle, its spout at the point it steams.
void heldSteamer(cairo_t* cr, double cx, double cy) {
    const double ox = cx + kSteamerOutlet.dx, oy = cy + kSteamerOutlet.dy;
    roundRect(cr, cx - 13, oy + 90, 26, 150, 12);
    fillGloss(cr, lighter(pal::lilac, 0.2), cx, cy, 20, 3);
    roundRect(cr, ox - 50, oy + 22, 100, 84, 26);
    fillGloss(cr, pal::sky, ox, oy + 60, 60, 3);
    cairo_move_to(cr, ox - 24, oy + 26);
    cairo_line_to(cr, ox - 12, oy);
    cairo_line_to(cr, ox + 12, oy);
    cairo_line_to(cr, ox + 24, oy + 26);
    cairo_close_path(cr);
    fillOutline(cr, pal::white, 3);
}

// The remover: a gold loop over the point it pops, the handle running down to the finger.
void heldRemover(cairo_t* cr, double cx, double cy) {
    const double lx = cx + kRemoverLoop.dx, ly = cy + kRemoverLoop.dy;
    const double len = std::hypot(cx - lx, cy - ly);
    const double ux = (cx - lx) / len, uy = (cy - ly) / len;
    constexpr double kRing = 17;
    cairo_move_to(cr, lx + ux * (kRing + 2), ly + uy * (kRing + 2));
    cairo_line_to(cr, cx + ux * 70, cy + uy * 70);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 25);
    cairo_stroke_preserve(cr);
    set(cr, lighter(pal::lilac, 0.2));
    cairo_set_line_width(cr, 20);
    cairo_stroke(cr);
    ellipse(cr, lx, ly, kRing, kRing);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    set(cr, pal::sun);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

// Tweezers pointing left, the tips together where they pluck when pinched.
void heldTweezers(cairo_t* cr, double cx, double cy, bool pinched) {
    const double tx = cx + kTweezerTips.dx, ty = cy + kTweezerTips.dy;
    const double open = pinched ? 2 : 16;
    for (int k = -1; k <= 1; k += 2) {
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr, cx + 85, cy);
            cairo_line_to(cr, tx, ty + k * open);
            set(cr, pass ? pal::pink : pal::plum);
            cairo_set_line_width(cr, pass ? 14 : 19);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
}

void heldSpaTool(cairo_t* cr, const Job& j, int t, int piece) {
    const double cx = j.width / 2.0, cy = j.height / 2.0, s = kHeldScale;
    switch (t) {
        case 8:
        case 11:
        case 20:
            heldMaskBrush(cr, cx, cy, t == 8 ? pal::mint : t == 11 ? pal::pink : pal::sky);
            break;
        case 9:
        case 12:
        case 21:
            heldShower(cr, cx, cy);
            break;
        case 10:
        case 13:
        case 22:
            heldSponge(cr, j, t == 10 ? pal::sun : t == 13 ? pal::coral : pal::lilac);
            break;
        case 15:
            heldSteamer(cr, cx, cy);
            break;
        case 16:
            heldRemover(cr, cx, cy);
            break;
        case 17:
            heldTweezers(cr, cx, cy, piece == 1);
            break;
        default:
            // The pads act at the finger: drawn centred.
            spaTool(cr, t, cx, cy, s, true, piece);
            break;
    }
}

void spaToolFamily(cairo_t* cr, const Job& j) {
    roundRect(cr, 6, 6, j.width - 12, j.height - 12, 30);
    fillOutline(cr, lighter(pal::lilac, 0.7), 3, 0.85);
    spaTool(cr, at(j, 0, 8), j.width / 2.0, j.height / 2.0, std::min(j.width, j.height) / 130.0,
            false, 0);
}

// Not fitted: shrinking a held tool about its ink would move its working end off the point.
void spaHeldFamily(cairo_t* cr, const Job& j) {
    cairo_save(cr);
    if (param(j, "mirror", 0)) {
        cairo_translate(cr, j.width, 0);
        cairo_scale(cr, -1, 1);
    }
    heldSpaTool(cr, j, param(j, "tool", at(j, 0, 8)), param(j, "piece", 0));
    cairo_restore(cr);
}

void clock(cairo_t* cr, const Job& j) {
    const std::string part = j.params.value("part", std::string("face"));
    const double w = j.width, h = j.height;
    if (part == "face") {
        // Dial centre at (112, 117) of the picture in both axes (the picture is 224 x 234).
        const double cx = 112, cy = h - 117;
        // The bells go first so that the dial covers their inner parts. Their centres are about
        // 108 from the middle of the dial, whose radius is 104.
        for (int k = -1; k <= 1; k += 2) {
            ellipse(cr, cx + k * 70, cy - 82, 26, 20);
            fillGloss(cr, pal::sun, cx + k * 70, cy - 82, 26, 3);
        }
        ellipse(cr, cx, cy, 104, 104);
        fillGloss(cr, pal::pink, cx, cy, 104, 3);
        ellipse(cr, cx, cy, 86, 86);
        fillOutline(cr, pal::cream, 3);
        for (int i = 0; i < 12; ++i) {
            const double a = i * kPi / 6;
            // The marks stand 30 degrees apart, and every third one is twice as large: 12, 3, 6
            // and 9 o'clock.
            ellipse(cr, cx + std::cos(a) * 72, cy + std::sin(a) * 72, i % 3 ? 3 : 6, i % 3 ? 3 : 6);
            set(cr, pal::plum);
            cairo_fill(cr);
        }
        shine(cr, cx - 50, cy - 55, 20, 8, 0.5);
        return;
    }
    if (part == "round") {
        ellipse(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
        fillGloss(cr, pal::sun, w / 2, h / 2, w / 2, 2.5);
        return;
    }
    // Hands point up; their pivot lies at the anchor the scene gives (bottom or 30 % up).
    const Rgb c = part == "second" ? pal::coral : pal::plum;
    // For a "second" hand 100 high the pivot is at 70: the hand fills 2 to 70 and its tail 70 to
    // 98. Any other part name gives a plain hand that ends 2 above the bottom.
    const double pivot = part == "second" ? h * 0.7 : h - 2;
    roundRect(cr, w / 2 - w * 0.35, 2, w * 0.7, pivot - 2, w * 0.35);
    set(cr, c);
    cairo_fill(cr);
    if (part == "second") {
        // The hub and the tail need no new colour, since the source set for the hand still
        // applies.
        ellipse(cr, w / 2, pivot, w / 2 - 1, w / 2 - 1);
        cairo_fill(cr);
        roundRect(cr, w / 2 - w * 0.25, pivot, w * 0.5, h - pivot - 2, w * 0.25);
        cairo_fill(cr);
    }
}

const RegisterPicture r1("spaface", spaCharacter), r2("facedirt", faceDirt), r3("eyedirt", eyeDirt),
    r4("browhair", browHair), r5("pimple", pimple), r6("mask", mask), r7("strand", strand),
    r8("drop", drop), r9("bubble", bubble), r10("towel", towel), r11("spatool", spaToolFamily),
    r13("spaheld", spaHeldFamily), r12("clock", clock);

}  // namespace
}  // namespace assetgen
