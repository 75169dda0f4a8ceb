// Hair salon: the customer seen from behind, her hair in every stage, the cream and the tools.
#include <cmath>

#include "Girl.hpp"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
const Rgb kHair{0.62, 0.38, 0.24};

// Hair pictures share one frame: 520 x 760, centred on design point (370, 525). The head's back
// is centred at (260, 205) of the picture, so band and pin targets of the salon land on the hair.
constexpr double kHx = 260, kHy = 205, kHr = 165;

// Builds the outline of hanging hair and leaves the fill to the caller. len is measured down from
// the head centre and spread widens the sides in head radii. With len 470 the corners lie at y =
// 675 and the middle of the hem sags to 690.
void hairMass(cairo_t* cr, double s, double len, double spread) {
    cairo_new_path(cr);
    cairo_move_to(cr, (kHx - kHr * 1.02) * s, kHy * s);
    cairo_curve_to(cr, (kHx - kHr * 1.05) * s, (kHy - kHr * 1.4) * s, (kHx + kHr * 1.05) * s,
                   (kHy - kHr * 1.4) * s, (kHx + kHr * 1.02) * s, kHy * s);
    cairo_curve_to(cr, (kHx + kHr * (1.05 + spread)) * s, (kHy + len * 0.4) * s,
                   (kHx + kHr * (0.9 + spread)) * s, (kHy + len * 0.8) * s, (kHx + kHr * 0.7) * s,
                   (kHy + len) * s);
    cairo_curve_to(cr, (kHx + 40) * s, (kHy + len + 20) * s, (kHx - 40) * s, (kHy + len + 20) * s,
                   (kHx - kHr * 0.7) * s, (kHy + len) * s);
    cairo_curve_to(cr, (kHx - kHr * (0.9 + spread)) * s, (kHy + len * 0.8) * s,
                   (kHx - kHr * (1.05 + spread)) * s, (kHy + len * 0.4) * s, (kHx - kHr * 1.02) * s,
                   kHy * s);
    cairo_close_path(cr);
}

// Fills and outlines the current path, which is gone afterwards. The gradient is placed from the
// head and not from the path, so crown, tails and bun of one picture take their shade from the
// same light. gloss brightens only the light end, from 0.15 at 0 to 0.45 at 1.
void fillHair(cairo_t* cr, double s, double gloss) {
    cairo_pattern_t* g = cairo_pattern_create_radial(kHx * s - 40 * s, kHy * s - 90 * s, 10 * s,
                                                     kHx * s, kHy * s + 100 * s, 420 * s);
    const Rgb a = lighter(kHair, 0.15 + 0.3 * gloss), b = darker(kHair, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern once it is the source, so this only gives
    // up the local one.
    cairo_pattern_destroy(g);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Draws 14 lines from the crown down. gather moves each end from its free place towards (gx, gy):
// at 0 that point has no effect, at 1 all the lines meet there and len no longer matters. mess
// scales the random bend.
void strands(cairo_t* cr, double s, double len, double gx, double gy, double gather, Rng& rng,
             double mess) {
    set(cr, darker(kHair, 0.35), 0.6);
    cairo_set_line_width(cr, 2.2 * s + 0.5);
    for (int i = 0; i < 14; ++i) {
        // u is the strand's place across the head, from about -0.46 to 0.46. The half step keeps
        // the strands symmetric about the middle.
        const double u = (i + 0.5) / 14.0 - 0.5;
        const double x0 = kHx + u * kHr * 1.2, y0 = kHy - kHr * 0.85 + std::fabs(u) * 60;
        const double ex = kHx + u * kHr * 1.6, ey = kHy + len - 20;
        // The random numbers are drawn even when mess is 0, so the generator advances by the same
        // amount for each strand whatever the mess.
        const double jx = rng.range(-25, 25) * mess, jy = rng.range(-25, 25) * mess;
        cairo_move_to(cr, x0 * s, y0 * s);
        const double tx = ex + (gx - ex) * gather, ty = ey + (gy - ey) * gather;
        // Jitter moves only the control points, and sideways in opposite directions, so a messy
        // strand bends like an S while both its ends stay in place.
        cairo_curve_to(cr, (x0 + jx) * s, (y0 + 120 + jy) * s, (tx - jx) * s, (ty - 120) * s,
                       tx * s, ty * s);
        cairo_stroke(cr);
    }
}

// Loose single hairs round the crown and along the sides. The count follows mess: 60 at 1, 15 at
// 0.25 and none at 0.
void flyaways(cairo_t* cr, double s, double len, double mess, Rng& rng) {
    const int n = int(60 * mess);
    set(cr, darker(kHair, 0.1));
    cairo_set_line_width(cr, 3 * s + 0.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < n; ++i) {
        // With y down, negative angles point up, so this range covers the upper half of the head
        // and a little below it on both sides.
        const double a = rng.range(-kPi * 1.05, kPi * 0.05);
        const double side = rng.uni();
        double x, y;
        if (side < 0.5) {
            x = kHx + std::cos(a) * kHr;
            y = kHy + std::sin(a) * kHr * 1.05;
        } else {
            // The other hairs start at the left or right, 0.8 to 1.1 head radii from the middle,
            // at a height between the head centre and the hair's end.
            x = kHx + (rng.uni() < 0.5 ? -1 : 1) * kHr * rng.range(0.8, 1.1);
            y = kHy + rng.range(0, len);
        }
        // dx is the signed distance from the middle in head radii, so multiplying by it makes
        // hairs on the left bend left and hairs on the right bend right. At mess 1 the length l
        // lies between 35 and 80.
        const double dx = (x - kHx) / kHr, l = rng.range(25, 70) * mess + 10;
        cairo_move_to(cr, x * s, y * s);
        cairo_curve_to(cr, (x + dx * l * 0.5 + rng.range(-20, 20)) * s,
                       (y - l * 0.3 + rng.range(-20, 20)) * s,
                       (x + dx * l + rng.range(-25, 25)) * s, (y - l * 0.5) * s,
                       (x + dx * l * 1.2) * s, (y + rng.range(-l, l * 0.3)) * s);
        cairo_stroke(cr);
    }
}

// A ring made of two strokes of one ellipse: the dark one is 3 wider, which leaves a rim of 1.5 on
// either side of the colour. x, y and r are picture units and are scaled here.
void band(cairo_t* cr, double x, double y, double r, Rgb c, double s) {
    ellipse(cr, x * s, y * s, r * s, r * 0.6 * s);
    set(cr, pal::plum);
    cairo_set_line_width(cr, r * 0.55 * s + 3);
    // Keeps the ellipse for the coloured stroke that follows.
    cairo_stroke_preserve(cr);
    set(cr, c);
    cairo_set_line_width(cr, r * 0.55 * s);
    cairo_stroke(cr);
}

// Draws one tail hanging from its root (x, y). dir leans it sideways, moving the tip by dir * 40,
// so opposite signs give a mirrored pair. curl sets how many loops show and gloss is handed on to
// the shading.
void tail(cairo_t* cr, double s, double x, double y, double len, double w, double curl, double dir,
          double gloss) {
    // The outline is needed twice, once to fill and once to clip, and fillHair() uses up the path
    // in between. The lambda keeps the two identical.
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, (x - w * 0.3) * s, y * s);
        cairo_curve_to(cr, (x - w) * s, (y + len * 0.3) * s, (x - w * 0.8 + dir * 30) * s,
                       (y + len * 0.8) * s, (x + dir * 40) * s, (y + len) * s);
        cairo_curve_to(cr, (x + w * 0.8 + dir * 30) * s, (y + len * 0.8) * s, (x + w) * s,
                       (y + len * 0.3) * s, (x + w * 0.3) * s, y * s);
        cairo_close_path(cr);
    };
    outline();
    fillHair(cr, s, gloss);
    // curls: little loops along the tail, more of them as the style progresses, inside it
    cairo_save(cr);
    outline();
    // Loops wider than the narrow ends of the tail are cut off at its edge. The restore after the
    // loop lifts the clip again.
    cairo_clip(cr);
    const int n = int(curl * 6);
    for (int i = 0; i < n; ++i) {
        // Dividing by 6 and not by n keeps existing loops in place when a later frame adds one.
        // They run from 0.25 of the length to about 0.83.
        const double u = 0.25 + 0.7 * i / 6.0;
        // The u * u term follows the lean of the tail towards its tip, and the sine swings the
        // loops from side to side.
        const double cx = x + dir * 40 * u * u + std::sin(u * 9) * w * 0.3, cy = y + len * u;
        cairo_arc(cr, cx * s, cy * s, w * 0.35 * s, 0.2, kPi * 1.6);
        set(cr, darker(kHair, 0.35));
        cairo_set_line_width(cr, 3 * s + 0.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    shine(cr, (x - w * 0.3) * s, (y + len * 0.3) * s, 8 * s, 30 * s, 0.25 + 0.3 * gloss);
}

}  // namespace

// Draws one stage of a hairstyle with the 520 x 760 picture centred on (cx, cy). Before frame 6
// the styles share the loose hair of the last branch, which calms down frame by frame. From frame
// 6 styles 1, 2 and 3 build a ponytail, two tails and a bun. A style outside 1 to 3 keeps the
// loose hair at any frame.
void drawHairStyle(cairo_t* cr, int style, int frame, double cx, double cy, double s) {
    cairo_save(cr);
    // Half the picture, 260 by 380, is taken off so that the code below can use picture
    // coordinates from the top left corner.
    cairo_translate(cr, cx - 260 * s, cy - 380 * s);
    // The seed depends on style and frame alone, so a picture comes out the same on each run.
    // Style 1 at frame 1 gives 977 + 131 + 7 = 1115.
    Rng rng(unsigned(style * 977 + frame * 131 + 7));
    // Frame 1 gives 1, frame 3 gives 0.5, and from frame 5 on the hair is smooth at 0.
    const double mess = std::clamp((5 - frame) / 4.0, 0.0, 1.0);
    // Shine grows over the whole sequence, from 0 at frame 1 to 1 at frame 20.
    const double gloss = std::clamp((frame - 1) / 19.0, 0.0, 1.0);
    if (style == 1 && frame >= 6) {
        // Runs from 0 at frame 6 to 1 at frame 12, where the tail is 390 long. It has no upper
        // limit here, so later frames would lengthen the tail further.
        const double t = (frame - 6) / 6.0;
        // Tied hair lies close to the head, so a plain ellipse slightly larger than the head
        // radius takes the place of hairMass().
        ellipse(cr, kHx * s, (kHy - 10) * s, kHr * 1.02 * s, kHr * 1.08 * s);
        fillHair(cr, s, gloss);
        // Full gather pulls every strand to the root of the tail, where the band goes on last and
        // covers the meeting point.
        strands(cr, s, 40, 263, 223, 1.0, rng, 0);
        tail(cr, s, 263, 223, 330 + 60 * t, 70, t, 0.5, gloss);
        band(cr, 263, 223, 22, pal::pink, s);
        // None at frame 6, two at frame 9 and five at frame 12.
        for (int i = 0; i < int(t * 5); ++i)
            sparkle(cr, (180 + i * 40) * s, (120 + (i % 2) * 50) * s, 9 * s, pal::white, 0.9);
    } else if (style == 2 && frame >= 6) {
        // This style takes longer: t reaches 1 at frame 20.
        const double t = (frame - 6) / 14.0;
        ellipse(cr, kHx * s, (kHy - 5) * s, kHr * 1.02 * s, kHr * 1.06 * s);
        fillHair(cr, s, gloss);
        // Gather 0 lets the strands lie straight down over the head, ending at y = 225, since this
        // hair is parted and not pulled to one point.
        strands(cr, s, 40, kHx, kHy - 140, 0.0, rng, 0);
        // part line down the middle
        cairo_move_to(cr, kHx * s, (kHy - kHr) * s);
        cairo_line_to(cr, kHx * s, (kHy + kHr * 0.9) * s);
        set(cr, pal::skinShade);
        cairo_set_line_width(cr, 4 * s);
        cairo_stroke(cr);
        // The left tail is done first and has its full length from frame 6, with its band from
        // frame 7. Each band is drawn after its tail so that it lies over the root.
        tail(cr, s, 135, 115, 300 + 60 * t, 55, t, -1, gloss);
        if (frame >= 7) band(cr, 135, 115, 18, pal::mint, s);
        // The right side lags one frame behind: a short 120 stub at frame 6, the full tail at
        // frame 7 and its band at frame 8.
        tail(cr, s, 384, 108, frame >= 7 ? 300 + 60 * t : 120, 55, t, 1, gloss);
        if (frame >= 8) band(cr, 384, 108, 18, pal::mint, s);
        // A first bar appears at frame 13 and a second one, 30 lower, at frame 18. The conditions
        // are thresholds, so what was added stays in later frames.
        if (frame >= 13) {
            roundRect(cr, 225 * s, 222 * s, 46 * s, 14 * s, 6 * s);
            fillOutline(cr, pal::plum, 2);
        }
        if (frame >= 18) {
            roundRect(cr, 225 * s, 252 * s, 46 * s, 14 * s, 6 * s);
            fillOutline(cr, pal::plum, 2);
        }
        if (frame >= 19) {
            // Each motif sits 15 above the centre of its band. If a tail root moves, its band and
            // motif have to move with it.
            motif(cr, 10, 135 * s, 100 * s, 26 * s, pal::pink);
            motif(cr, 10, 384 * s, 93 * s, 26 * s, pal::pink);
        }
    } else if (style == 3 && frame >= 6) {
        const double t = std::clamp((frame - 6) / 6.0, 0.0, 1.0);   // gathering to the nape
        const double u = std::clamp((frame - 13) / 7.0, 0.0, 1.0);  // the bun forms
        // The mass shortens from 470 to 140 and loses its side spread as the hair is gathered. At
        // frame 9, t is 0.5, the length 305 and the spread 0.075.
        hairMass(cr, s, 470 - 330 * t, 0.15 * (1 - t));
        fillHair(cr, s, gloss);
        // t is also the gather value, so the strands close in on the band point at the same pace
        // as the mass shrinks.
        strands(cr, s, 470 - 330 * t, 292, 395, t, rng, 0);
        if (frame >= 13) {
            // The bun grows from radius 40 at frame 13 to 70 at frame 20, while its centre sinks
            // by 10.
            const double r = 40 + 30 * u;
            ellipse(cr, 280 * s, (420 + 10 * u) * s, r * s, r * 0.9 * s);
            fillHair(cr, s, gloss);
            // Three coils at first and seven when the bun is complete. The largest has radius 0.9
            // * r, the same as the bun's half height. Starting each at angle i turns the coils
            // against each other.
            for (int i = 0; i < 3 + int(u * 4); ++i) {
                cairo_arc(cr, 280 * s, (420 + 10 * u) * s, r * (0.3 + 0.1 * i) * s, i,
                          i + kPi * 1.2);
                set(cr, darker(kHair, 0.35));
                cairo_set_line_width(cr, 3 * s);
                cairo_stroke(cr);
            }
            // The band holds the hair until frame 20, when the flower takes its place.
            if (frame < 20) band(cr, 292, 395, 16, pal::lilac, s);
        }
        if (frame >= 20) flower(cr, 267 * s, 411 * s, 30 * s, pal::pink, pal::sun);
    } else {
        // loose hair, from messy (frame 1) to smooth (frame 5)
        hairMass(cr, s, 470, 0.12 + 0.25 * mess);
        fillHair(cr, s, gloss);
        strands(cr, s, 470, 0, 0, 0, rng, mess);
        // Strands, loose hairs and tangles share one generator, so changing their order or how
        // many numbers one of them draws also changes what follows.
        flyaways(cr, s, 470, mess, rng);
        // This holds for frames 1 and 2, where mess is 1 and 0.75. Frame 3 gives exactly 0.5 and
        // has no tangles.
        if (mess > 0.5)
            for (int i = 0; i < 4; ++i) {  // tangles
                const double x = rng.range(150, 370), y = rng.range(150, 550);
                for (int k = 0; k < 3; ++k) {
                    // Three open rings with radii 8, 13 and 18, each turned by one more radian. An
                    // arc of 5 radians falls short of the full 6.28, which leaves the gap of a
                    // knot.
                    cairo_arc(cr, x * s, y * s, (8 + k * 5) * s, k, k + 5);
                    set(cr, darker(kHair, 0.4));
                    cairo_set_line_width(cr, 2.5 * s);
                    cairo_stroke(cr);
                }
            }
    }
    // The highlight on the crown comes last, over whichever style was drawn, and still needs the
    // picture frame that the restore removes.
    shine(cr, (kHx - 70) * s, (kHy - 110) * s, 40 * s, 12 * s, 0.2 + 0.4 * gloss);
    cairo_restore(cr);
}

namespace {

void hairFamily(cairo_t* cr, const Job& j) {
    // Drawn at one size about the picture's centre: a larger canvas only adds room around it.
    drawHairStyle(cr, param(j, "style", 1), at(j, 0, 1), j.width / 2.0, j.height / 2.0, 1.0);
}

// The customer from behind: shoulders in a salon cape, neck; the head is under the hair picture.
void hairBody(cairo_t* cr, const Job&) {
    // Picture 560 x 700 centred on design (368, 445); head centre of the hair is design (370, 700).
    const double nx = 370 - (368 - 280), ny = (445 + 350) - 540;  // neck top in the picture
    // The neck top works out at (282, 255). The picture's left edge is at 368 - 280 = 88, and y is
    // taken from the top edge at 795 because design y runs up while the canvas runs down.
    roundRect(cr, nx - 45, ny - 40, 90, 120, 30);
    fillOutline(cr, pal::skinShade, 3);
    cairo_new_path(cr);
    cairo_move_to(cr, nx - 60, ny + 60);
    // The cape is drawn over the lower neck. Its bottom lies at y = 715, beyond the 700 high
    // picture, so the lower outline falls outside.
    cairo_curve_to(cr, nx - 250, ny + 80, nx - 270, ny + 180, nx - 275, ny + 460);
    cairo_line_to(cr, nx + 275, ny + 460);
    cairo_curve_to(cr, nx + 270, ny + 180, nx + 250, ny + 80, nx + 60, ny + 60);
    cairo_close_path(cr);
    fillGloss(cr, pal::lilac, nx - 80, ny + 120, 320, 3);
    // Nine stars from x = 62 to x = 502, in two rows 40 apart that alternate.
    for (int i = 0; i < 9; ++i) {
        star(cr, nx - 220 + i * 55, ny + 330 + (i % 2) * 40, 10, 0.5);
        set(cr, pal::white, 0.7);
        cairo_fill(cr);
    }
    // The collar comes last because it hides the line where neck and cape meet.
    ellipse(cr, nx, ny + 66, 64, 16);
    fillOutline(cr, pal::white, 3);
}

// Blobs of cream scattered over an oval, with small bubbles on top. The seed comes from the job's
// name, so the same name gives the same pattern again.
void cream(cairo_t* cr, const Job& j) {
    Rng rng(hashSeed(j.name));
    const double w = j.width, h = j.height;
    for (int i = 0; i < 26; ++i) {
        // The square root spreads the blobs evenly over the area. A plain random radius would
        // crowd them in the middle.
        const double a = rng.range(0, 2 * kPi), rr = std::sqrt(rng.uni());
        // A blob is at most 50 in radius, so keeping its centre 50 inside the oval keeps it on the
        // canvas.
        const double x = w / 2 + std::cos(a) * rr * (w / 2 - 50),
                     y = h / 2 + std::sin(a) * rr * (h / 2 - 50);
        const double r = rng.range(30, 50);
        ellipse(cr, x, y, r, r * 0.8);
        fillOutline(cr, pal::cream, 2.5);
        shine(cr, x - r * 0.3, y - r * 0.3, r * 0.25, r * 0.12, 0.9);
    }
    for (int i = 0; i < 14; ++i) {
        ellipse(cr, rng.range(40, w - 40), rng.range(40, h - 40), 8, 8);
        fillOutline(cr, lighter(pal::sky, 0.6), 2);
    }
}

// shape picks the body: 0 a rounded box, 1 an oval, 2 a heart, 3 a star, and any other value a
// flask with sloping sides. Each branch only leaves a path, so fill, shine, neck and stopper are
// written once for all of them.
void bottle(cairo_t* cr, double cx, double cy, double s, Rgb c, int shape) {
    const double w = 46 * s, h = 74 * s;
    if (shape == 0)
        roundRect(cr, cx - w / 2, cy - h / 2 + 10 * s, w, h, 14 * s);
    else if (shape == 1)
        ellipse(cr, cx, cy + 14 * s, w * 0.62, h * 0.5);
    else if (shape == 2)
        heart(cr, cx, cy + 8 * s, w * 0.75);
    else if (shape == 3)
        star(cr, cx, cy + 14 * s, w * 0.8, 0.55);
    else {
        cairo_move_to(cr, cx - w * 0.2, cy - h * 0.25);
        cairo_line_to(cr, cx + w * 0.2, cy - h * 0.25);
        cairo_line_to(cr, cx + w * 0.6, cy + h * 0.55);
        cairo_line_to(cr, cx - w * 0.6, cy + h * 0.55);
        cairo_close_path(cr);
    }
    fillGloss(cr, c, cx, cy, w, 3);
    shine(cr, cx - w * 0.2, cy, 5 * s, 12 * s);
    // The neck is placed from h and not from the chosen shape. It runs from 47 * s to 23 * s above
    // the centre, so a new body shape should reach up to about there.
    roundRect(cr, cx - 10 * s, cy - h / 2 - 10 * s, 20 * s, 24 * s, 5 * s);
    fillOutline(cr, pal::sun, 3);
    ellipse(cr, cx, cy - h / 2 - 14 * s, 9 * s, 7 * s);
    fillOutline(cr, pal::pink, 2.5);
}

// The comb lies flat with its teeth down. The teeth start at cy and the spine ends at cy + 2 * s,
// so they overlap without a gap.
void comb(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    roundRect(cr, cx - 55 * s, cy - 20 * s, 110 * s, 22 * s, 10 * s);
    fillGloss(cr, c, cx, cy, 60 * s, 3);
    for (int i = 0; i < 12; ++i) {
        // A step of 9 with teeth 5 wide leaves gaps of 4. The last tooth ends at 54, just inside
        // the spine's end at 55.
        roundRect(cr, cx - 50 * s + i * 9 * s, cy, 5 * s, 34 * s, 2.5 * s);
        fillOutline(cr, c, 1.5);
    }
    shine(cr, cx - 30 * s, cy - 14 * s, 16 * s, 4 * s);
}

// The handle is drawn first and the head over its upper end. It hangs to the lower right, so the
// drawing is not centred on (cx, cy) and callers shift it up and to the left.
void showerHead(cairo_t* cr, double cx, double cy, double s, bool water) {
    cairo_move_to(cr, cx + 10 * s, cy + 10 * s);
    cairo_curve_to(cr, cx + 40 * s, cy + 40 * s, cx + 50 * s, cy + 70 * s, cx + 60 * s,
                   cy + 100 * s);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 22 * s);
    // The dark stroke is 22 wide and the blue one 15, which leaves a rim of 3.5 * s on each side.
    cairo_stroke_preserve(cr);
    set(cr, lighter(pal::sky, 0.3));
    cairo_set_line_width(cr, 15 * s);
    cairo_stroke(cr);
    ellipse(cr, cx - 8 * s, cy - 8 * s, 40 * s, 32 * s);
    fillGloss(cr, pal::sky, cx - 8 * s, cy - 8 * s, 40 * s, 3);
    for (int i = 0; i < 7; ++i) {
        ellipse(cr, cx - 30 * s + i * 7 * s, cy - 2 * s + (i % 2) * 8 * s, 3 * s, 3 * s);
        set(cr, pal::plum, 0.7);
        cairo_fill(cr);
    }
    if (water)
        for (int i = 0; i < 6; ++i) {
            // i % 3 drops neighbouring drops to three different heights, so they read as falling
            // water and not as a row.
            ellipse(cr, cx - 40 * s + i * 10 * s, cy + 40 * s + (i % 3) * 14 * s, 3 * s, 6 * s);
            set(cr, pal::sky);
            cairo_fill(cr);
        }
}

// From the nozzle top to the foot the can reaches 66 * s above and below cy, so it is centred in
// height.
void sprayCan(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    roundRect(cr, cx - 26 * s, cy - 34 * s, 52 * s, 100 * s, 12 * s);
    fillGloss(cr, c, cx, cy, 60 * s, 3);
    roundRect(cr, cx - 16 * s, cy - 54 * s, 32 * s, 22 * s, 5 * s);
    fillOutline(cr, pal::white, 3);
    roundRect(cr, cx - 26 * s, cy - 66 * s, 22 * s, 12 * s, 4 * s);
    fillOutline(cr, pal::white, 2.5);
    star(cr, cx, cy + 14 * s, 14 * s, 0.5);
    set(cr, pal::white);
    cairo_fill(cr);
    shine(cr, cx - 12 * s, cy - 10 * s, 5 * s, 16 * s);
}

void pin(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // With y down a negative angle raises the right end, here by about 34 degrees. The save around
    // it keeps the tilt from the next drawing.
    cairo_rotate(cr, -0.6);
    roundRect(cr, -60 * s, -8 * s, 120 * s, 16 * s, 8 * s);
    fillOutline(cr, pal::plum, 2);
    // The second prong is shorter, 100 against 120, and overlaps the first by 2 so that the two
    // look like one pin.
    roundRect(cr, -60 * s, 6 * s, 100 * s, 10 * s, 5 * s);
    fillOutline(cr, darker(pal::plum, 0.2), 2);
    shine(cr, -30 * s, -3 * s, 16 * s, 2 * s, 0.6);
    cairo_restore(cr);
}

void rubberBand(cairo_t* cr, double cx, double cy, double s, Rgb c, bool scrunchie) {
    if (scrunchie) {
        // Ten puffs, one every 36 degrees. Their centres are about 21 * s apart with a radius of
        // 18 * s, so they overlap into a closed ring with a hole in the middle.
        for (int i = 0; i < 10; ++i) {
            const double a = i * kPi / 5;
            ellipse(cr, cx + std::cos(a) * 34 * s, cy + std::sin(a) * 34 * s, 18 * s, 18 * s);
            fillGloss(cr, c, cx + std::cos(a) * 34 * s, cy + std::sin(a) * 34 * s, 18 * s, 2.5);
        }
    } else {
        ellipse(cr, cx, cy, 40 * s, 40 * s);
        set(cr, pal::plum);
        cairo_set_line_width(cr, 16 * s + 3);
        cairo_stroke_preserve(cr);
        set(cr, c);
        cairo_set_line_width(cr, 16 * s);
        cairo_stroke(cr);
    }
}

// Maps an item number to its drawing: 1 to 7 are the tools, 8 to 12 the bottles and from 13 on the
// ornaments. The factors and shifts fit drawings of different sizes into the same space round (cx,
// cy). Item numbers are expected to start at 1.
void hairTool(cairo_t* cr, int item, double cx, double cy, double s) {
    switch (item) {
        case 1:
            bottle(cr, cx, cy, s * 1.2, pal::mint, 0);
            break;
        case 2:
            showerHead(cr, cx - 10 * s, cy - 20 * s, s, true);
            break;
        case 3:
            comb(cr, cx, cy, s, pal::pink);
            break;
        case 4:
            pin(cr, cx, cy, s * 0.8);
            break;
        case 5:
            rubberBand(cr, cx, cy, s, pal::sky, false);
            break;
        case 6:
            rubberBand(cr, cx, cy, s * 0.9, pal::pink, true);
            break;
        case 7:
            sprayCan(cr, cx, cy + 8 * s, s, pal::lilac);
            break;
        default:
            // Item 8 is shape 0 and item 12 shape 4, so each bottle has its own shape and hue
            // index.
            if (item <= 12) {
                bottle(cr, cx, cy, s, hue(item - 8), item - 8);
            } else {
                static const int motifs[5] = {10, 2, 5, 1, 0};
                // The motif repeats every five items while the hue index goes on: items 13 and 18
                // both show motif 10, with hue indexes 0 and 5.
                motif(cr, motifs[(item - 13) % 5], cx, cy, 40 * s, hue(item - 13));
            }
    }
}

// The tools in the hand act at fixed offsets from the finger (design units, y up): the
// conditioner at (-40, 70), the shower's water leaves at (-10, 90) and washes at (-125, 1), the
// comb (drawn 40 left of and 50 above the finger) combs at (-80, 70) to (-27, 73), the spray
// leaves at (0, 90) and lands at (-40, 70). Each picture is centred on where it is drawn, so its
// working end is drawn at that offset from the centre; HeldCanvas turns an offset into canvas
// space.
struct HeldCanvas {
    double cx, cy;
    double x(double dx) const { return cx + dx; }
    // Subtracts because the offsets count upwards and the canvas downwards: y(70) lies 70 above
    // the centre.
    double y(double dy) const { return cy - dy; }
};

// Local y runs from the working end (0, 0) towards the hand.
void towards(cairo_t* cr, double fromX, double fromY, double toX, double toY) {
    // Moves the origin and turns the frame for everything drawn afterwards, so the caller has to
    // save and restore.
    cairo_translate(cr, fromX, fromY);
    // A turn by angle a sends the local y axis to (-sin a, cos a), hence the negated x difference
    // as the first argument. From (-40, -70) to (0, 0) this gives atan2(-40, 70), about -30
    // degrees.
    cairo_rotate(cr, std::atan2(-(toX - fromX), toY - fromY));
}

void heldConditioner(cairo_t* cr, const HeldCanvas& c) {
    const double nx = c.x(-40), ny = c.y(70);
    cairo_save(cr);
    // From here y is the distance from the nozzle. The hand is about 81 away and the bottle runs
    // from 32 to 132, so it is held near its middle.
    towards(cr, nx, ny, c.cx, c.cy);
    cairo_move_to(cr, -5, 2);
    cairo_line_to(cr, 5, 2);
    cairo_line_to(cr, 11, 18);
    cairo_line_to(cr, -11, 18);
    cairo_close_path(cr);
    fillOutline(cr, pal::white, 3);
    roundRect(cr, -16, 16, 32, 18, 5);
    fillOutline(cr, pal::sun, 3);
    roundRect(cr, -30, 32, 60, 100, 18);
    fillGloss(cr, pal::mint, 0, 82, 40, 3);
    shine(cr, -14, 60, 5, 18);
    heart(cr, 4, 90, 16);
    set(cr, pal::white, 0.9);
    cairo_fill(cr);
    // The dollop below is placed with canvas coordinates, so the turned frame has to go first.
    cairo_restore(cr);
    // The dollop the nozzle squeezes out, over the point that rubs the cream in.
    ellipse(cr, nx, ny, 8, 7);
    fillOutline(cr, pal::cream, 2.5);
}

void heldShower(cairo_t* cr, const HeldCanvas& c) {
    const double fx = c.x(-10), fy = c.y(90);  // the head's face, where the water leaves
    const double wx = c.x(-125), wy = c.y(1);  // where it washes
    // The offsets are fixed and differ, so the length is about 145 and cannot be zero in the
    // divisions below.
    const double len = std::hypot(wx - fx, wy - fy);
    // (ux, uy) is the direction of the water, about (-0.79, 0.61): to the left and down. Head,
    // spray and lines are all built from it, so moving either end point turns them together.
    const double ux = (wx - fx) / len, uy = (wy - fy) / len;
    const double hx = fx - ux * 16, hy = fy - uy * 16;  // the head's centre, behind its face
    // The hose-handle from the head down to the finger and on.
    cairo_move_to(cr, hx, hy);
    // The handle goes first because the head later covers its upper end. It bends past the finger
    // at the centre and ends 52 below it.
    cairo_curve_to(cr, c.cx + 14, c.cy - 60, c.cx - 4, c.cy - 10, c.cx + 14, c.cy + 52);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 24);
    cairo_stroke_preserve(cr);
    set(cr, lighter(pal::sky, 0.3));
    cairo_set_line_width(cr, 17);
    cairo_stroke(cr);
    // The spray fans out from the face to the washing point.
    const double px = -uy, py = ux;
    // The fan is 28 wide at the face and 52 wide where it lands.
    cairo_move_to(cr, fx + px * 14, fy + py * 14);
    cairo_line_to(cr, wx + px * 26, wy + py * 26);
    cairo_line_to(cr, wx - px * 26, wy - py * 26);
    cairo_line_to(cr, fx - px * 14, fy - py * 14);
    cairo_close_path(cr);
    set(cr, pal::sky, 0.35);
    cairo_fill(cr);
    for (int i = -2; i <= 2; ++i) {
        // The five lines spread from 5 to 10 apart and stop 10 short of the landing point, where
        // the splash is drawn.
        cairo_move_to(cr, fx + px * 5 * i, fy + py * 5 * i);
        cairo_line_to(cr, wx - ux * 10 + px * 10 * i, wy - uy * 10 + py * 10 * i);
    }
    set(cr, lighter(pal::sky, 0.4), 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The head, its face turned to the hair.
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    // The quarter turn is taken off because the head is drawn with its face along local y, while
    // atan2 measures from the x axis.
    cairo_rotate(cr, std::atan2(uy, ux) - kPi / 2);
    ellipse(cr, 0, 0, 34, 22);
    fillGloss(cr, pal::sky, 0, 0, 34, 3);
    ellipse(cr, 0, 12, 26, 8);
    fillOutline(cr, lighter(pal::sky, 0.5), 2.5);
    for (int i = -2; i <= 2; ++i) {
        ellipse(cr, i * 9, 12, 2.5, 2.5);
        set(cr, pal::plum, 0.8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The splash where the water washes.
    ellipse(cr, wx, wy, 20, 13);
    fillOutline(cr, lighter(pal::sky, 0.55), 2.5, 0.95);
    for (int i = 0; i < 6; ++i) {
        // Six drops, 60 degrees apart, on an oval just inside the splash's edge. The added 0.3
        // turns them off the axes.
        const double a = i * kPi / 3 + 0.3;
        ellipse(cr, wx + std::cos(a) * 17, wy + std::sin(a) * 11, 4, 4);
        fillOutline(cr, pal::white, 1.5);
    }
}

void heldComb(cairo_t* cr, const HeldCanvas& c) {
    // The finger is 40 right of and 50 below the centre, so the combing line from (-80, 70) to
    // (-27, 73) becomes (-40, 20) to (13, 23) here. The teeth end at 21, between those heights,
    // and span -48 to 18 to cover it.
    const double tips = c.y(21);  // the teeth end on the line that combs
    const double left = c.x(-48), right = c.x(18);
    const double spineTop = tips - 34, spineBottom = tips - 18;
    // The tail, from the spine's end to the finger (40 right of and 50 below the centre).
    cairo_move_to(cr, right - 6, spineTop + 8);
    // The tail runs on 10 to the right of and 22 below the finger, so it shows on both sides of
    // it.
    cairo_line_to(cr, c.x(40) + 10, c.y(-50) + 22);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 17);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    set(cr, pal::pink);
    cairo_set_line_width(cr, 11);
    cairo_stroke(cr);
    // Nothing here saves the context, so the cap is set back to cairo's default for the strokes
    // that follow.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const int teeth = 11;
    // Taking off one tooth width makes the last tooth end exactly at right: (66 - 6) / 10 gives a
    // step of 6.
    const double pitch = (right - left - 6) / (teeth - 1);
    for (int i = 0; i < teeth; ++i) {
        // Each tooth starts 4 inside the spine, which is drawn afterwards and hides the upper
        // ends.
        roundRect(cr, left + i * pitch, spineBottom - 4, 6, tips - spineBottom + 4, 3);
        fillOutline(cr, pal::pink, 1.5);
    }
    roundRect(cr, left - 4, spineTop, right - left + 8, spineBottom - spineTop, 7);
    fillGloss(cr, pal::pink, (left + right) / 2, (spineTop + spineBottom) / 2, 40, 3);
    shine(cr, left + 16, spineTop + 5, 12, 3);
}

void heldSpray(cairo_t* cr, const HeldCanvas& c) {
    const double ox = c.x(0), oy = c.y(90);    // the nozzle
    const double mx = c.x(-40), my = c.y(70);  // where the mist lands
    // The can, held round its middle.
    roundRect(cr, c.cx - 27, oy + 26, 54, 120, 14);
    fillGloss(cr, pal::lilac, c.cx, oy + 80, 60, 3);
    star(cr, c.cx, oy + 86, 15, 0.5);
    set(cr, pal::white);
    cairo_fill(cr);
    shine(cr, c.cx - 13, oy + 60, 5, 18);
    roundRect(cr, c.cx - 17, oy + 12, 34, 18, 5);
    fillOutline(cr, pal::white, 3);
    // The button, its nozzle on the left.
    roundRect(cr, ox - 2, oy - 9, 22, 20, 5);
    // The button starts 2 left of the nozzle point and extends to the right, so the nozzle is on
    // the side that faces the hair.
    fillOutline(cr, pal::sun, 2.5);
    ellipse(cr, ox, oy, 3.5, 3.5);
    set(cr, pal::plum);
    cairo_fill(cr);
    // The mist, from the nozzle to the hair.
    cairo_move_to(cr, ox, oy - 4);
    // The mist widens from 8 at the nozzle to about 32 at the hair. The far edge is slanted to lie
    // across the direction of the spray.
    cairo_line_to(cr, mx - 4, my - 16);
    cairo_line_to(cr, mx + 8, my + 14);
    cairo_line_to(cr, ox, oy + 4);
    cairo_close_path(cr);
    set(cr, pal::white, 0.45);
    cairo_fill(cr);
    ellipse(cr, mx, my, 14, 12);
    fillOutline(cr, lighter(pal::lilac, 0.6), 2, 0.9);
    for (int i = 0; i < 5; ++i) {
        ellipse(cr, mx - 8 + i * 4, my - 4 + (i % 2) * 8, 2.2, 2.2);
        set(cr, pal::white);
        cairo_fill(cr);
    }
}

// Draws the tools whose working end lies away from the centre and returns true. On false nothing
// has been drawn, and the caller uses the ordinary picture. No scale is passed in because the
// offsets are fixed design distances.
bool heldTool(cairo_t* cr, int item, const Job& j) {
    const HeldCanvas c{j.width / 2.0, j.height / 2.0};
    switch (item) {
        case 1:
            heldConditioner(cr, c);
            return true;
        case 2:
            heldShower(cr, c);
            return true;
        case 3:
            heldComb(cr, c);
            return true;
        case 7:
            heldSpray(cr, c);
            return true;
        default:
            return false;  // bands, pins and bottles act at their centre
    }
}

void hairToolFamily(cairo_t* cr, const Job& j) {
    // The drawings are made for a canvas of 130, so a smaller side of 260 gives 2 before the job's
    // own scale is applied.
    const double s = std::min(j.width, j.height) / 130.0 * paramD(j, "scale", 1.0);
    // A held tool without a special drawing goes on to hairTool() below, but without the pale
    // disc, which belongs to held = 0.
    if (param(j, "held", 0) == 1 && heldTool(cr, at(j, 0, 1), j)) return;
    if (param(j, "held", 0) == 0) {
        // The radius is 3 less than half the canvas so that the disc's edge is not cut off.
        ellipse(cr, j.width / 2.0, j.height / 2.0, j.width / 2.0 - 3, j.height / 2.0 - 3);
        set(cr, pal::white, 0.55);
        cairo_fill(cr);
    }
    hairTool(cr, at(j, 0, 1), j.width / 2.0, j.height / 2.0, s);
}

}  // namespace

// Draws the emblem of an activity round (cx, cy). Numbers 1 to 5 have their own picture and any
// other number shows the hair one. It reuses the full drawings of face, body, hair and tools, so a
// change to those also shows here.
void drawActivityGlyph(cairo_t* cr, int activity, double cx, double cy, double s) {
    switch (activity) {
        case 1: {  // spa: a face with a mask and cucumber eyes
            cairo_save(cr);
            // face() draws around the origin, so this case moves the origin while most others add
            // cx and cy themselves.
            cairo_translate(cr, cx, cy);
            FaceStyle st;
            st.eyes = false;
            // At 1.6 the head is about 163 wide to each side. The mask of 150 by 170 leaves a
            // border of skin round it.
            face(cr, 1.6 * s, st);
            ellipse(cr, 0, 0, 150 * s, 170 * s);
            set(cr, pal::mint, 0.55);
            cairo_fill(cr);
            for (int k = -1; k <= 1; k += 2) {
                // The slices lie where face() would put the eyes: 40 * 1.6 = 64 and 5 * 1.6 = 8.
                // Change the face scale and these must follow.
                ellipse(cr, k * 64 * s, 8 * s, 34 * s, 34 * s);
                fillOutline(cr, lighter(pal::mint, 0.3), 3);
                ellipse(cr, k * 64 * s, 8 * s, 24 * s, 24 * s);
                fillOutline(cr, lighter(pal::mint, 0.7), 2);
            }
            roundRect(cr, -160 * s, -230 * s, 320 * s, 90 * s, 45 * s);
            fillOutline(cr, pal::white, 3);
            cairo_restore(cr);
            break;
        }
        case 2: {  // makeup: lipstick, brush and eye shadow palette
            roundRect(cr, cx - 140 * s, cy + 30 * s, 130 * s, 100 * s, 16 * s);
            fillGloss(cr, pal::lilac, cx - 75 * s, cy + 80 * s, 80 * s, 3);
            for (int i = 0; i < 4; ++i) {
                // i % 2 gives the column and i / 2 the row, so the four pans form a 2 by 2 grid
                // inside the palette.
                ellipse(cr, cx - 110 * s + (i % 2) * 70 * s, cy + 55 * s + (i / 2) * 50 * s, 22 * s,
                        18 * s);
                fillOutline(cr, hue(i), 2.5);
            }
            roundRect(cr, cx + 40 * s, cy - 40 * s, 60 * s, 160 * s, 10 * s);
            fillGloss(cr, pal::sun, cx + 70 * s, cy + 40 * s, 60 * s, 3);
            cairo_move_to(cr, cx + 46 * s, cy - 40 * s);
            // The left side ends at 120 and the right at 150 above the centre, which gives the
            // lipstick its slanted tip. Its 48 width fits inside the 60 wide case.
            cairo_line_to(cr, cx + 46 * s, cy - 120 * s);
            cairo_line_to(cr, cx + 94 * s, cy - 150 * s);
            cairo_line_to(cr, cx + 94 * s, cy - 40 * s);
            cairo_close_path(cr);
            fillGloss(cr, pal::pink, cx + 70 * s, cy - 100 * s, 50 * s, 3);
            heart(cr, cx - 60 * s, cy - 110 * s, 50 * s);
            fillGloss(cr, pal::coral, cx - 60 * s, cy - 110 * s, 50 * s, 3);
            break;
        }
        case 3: {  // nails: a hand with painted nails
            for (int i = 0; i < 5; ++i) {
                const double fx = cx - 120 * s + i * 60 * s;
                // The middle finger is raised by 100, its neighbours by 80 and the outer two by
                // 60.
                const double fy = cy - (60 + (i == 2 ? 40 : (i == 0 || i == 4) ? 0 : 20)) * s;
                const double fw = 48 * s;
                roundRect(cr, fx - fw / 2, fy - 40 * s, fw, 220 * s, fw / 2);
                fillOutline(cr, pal::skin, 3);
                cairo_save(cr);
                cairo_translate(cr, fx - fw * 0.35, fy - 36 * s);
                // The shape numbers come out as 1, 3, 5, 7 and 1. The nail is 0.7 of the finger
                // wide and starts 0.35 left of its middle, so it is centred.
                nailPath(cr, 1 + (i * 2) % 8, 0, 0, fw * 0.7, fw * 1.1);
                // A cairo path survives the restore in its place on the canvas. The gloss
                // coordinates after it are meant for the frame without the shift.
                cairo_restore(cr);
                fillGloss(cr, hue(i), fx, fy, fw, 3);
            }
            // The palm comes after the fingers and covers their lower ends, which reach different
            // depths.
            roundRect(cr, cx - 150 * s, cy + 60 * s, 300 * s, 150 * s, 60 * s);
            fillOutline(cr, pal::skin, 3);
            break;
        }
        case 4: {  // toes: a bare foot seen from above, big toe first, a heel at the bottom
            struct Toe {
                double x, y, rx, ry;
            };
            // Centre and radii of each toe relative to (cx, cy), before scaling. The toes get
            // smaller to the right and their nails take their size from the same radii.
            static const Toe toes[5] = {{-88, -92, 36, 44},
                                        {-24, -116, 25, 31},
                                        {26, -110, 22, 27},
                                        {68, -94, 19, 23},
                                        {102, -70, 16, 19}};
            for (int i = 0; i < 5; ++i) {
                const Toe& t = toes[i];
                ellipse(cr, cx + t.x * s, cy + t.y * s, t.rx * s, t.ry * s);
                fillOutline(cr, pal::skin, 3);
                ellipse(cr, cx + t.x * s, cy + (t.y - t.ry * 0.35) * s, t.rx * 0.62 * s,
                        t.ry * 0.46 * s);
                fillGloss(cr, hue(i), cx + t.x * s, cy + t.y * s, t.rx * s, 2.5);
            }
            // The sole is drawn over the toes so that their lower edges vanish and they seem to
            // grow out of the foot.
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 122 * s, cy - 62 * s);
            cairo_curve_to(cr, cx - 80 * s, cy - 96 * s, cx + 80 * s, cy - 92 * s, cx + 118 * s,
                           cy - 56 * s);
            cairo_curve_to(cr, cx + 130 * s, cy + 20 * s, cx + 70 * s, cy + 90 * s, cx + 68 * s,
                           cy + 160 * s);
            cairo_curve_to(cr, cx + 66 * s, cy + 240 * s, cx - 78 * s, cy + 240 * s, cx - 80 * s,
                           cy + 160 * s);
            cairo_curve_to(cr, cx - 82 * s, cy + 90 * s, cx - 132 * s, cy + 20 * s, cx - 122 * s,
                           cy - 62 * s);
            cairo_close_path(cr);
            fillOutline(cr, pal::skin, 3);
            // The arch, a soft shade on the inner side of the sole.
            ellipse(cr, cx - 70 * s, cy + 70 * s, 16 * s, 50 * s);
            set(cr, pal::skinShade, 0.6);
            cairo_fill(cr);
            break;
        }
        case 5: {  // dress-up: a dress on a hanger
            // The hanger goes first and the dress covers most of it. Its tip is also the origin
            // for body(), where at 1.1 the shoulders lie 44 below, close to the hanger's ends at
            // 50.
            cairo_move_to(cr, cx - 90 * s, cy - 120 * s);
            cairo_line_to(cr, cx, cy - 170 * s);
            cairo_line_to(cr, cx + 90 * s, cy - 120 * s);
            set(cr, pal::plum);
            cairo_set_line_width(cr, 8 * s);
            cairo_stroke(cr);
            cairo_save(cr);
            cairo_translate(cr, cx, cy - 170 * s);
            body(cr, 1.1 * s, pal::pink, false);
            cairo_restore(cr);
            motif(cr, 10, cx, cy - 100 * s, 30 * s, pal::sun);
            break;
        }
        default:  // hair: the finished ponytail with comb and spray
            // Frame 12 is where the ponytail reaches t = 1, with all curls and sparkles. At 0.62
            // the hair picture takes up about 322 by 471 units.
            drawHairStyle(cr, 1, 12, cx - 30 * s, cy + 10 * s, 0.62 * s);
            comb(cr, cx + 140 * s, cy - 120 * s, 1.3 * s, pal::pink);
            sprayCan(cr, cx + 150 * s, cy + 100 * s, 1.2 * s, pal::lilac);
            break;
    }
}

namespace {
// These objects exist for their constructors, which run during static initialization and tie each
// name to its drawing function. No code here calls the four functions directly.
const RegisterPicture r1("hair", hairFamily), r2("hairbody", hairBody), r3("cream", cream),
    r4("hairtool", hairToolFamily);
}

}  // namespace assetgen

namespace assetgen {
// showerHead() is local to this source, so this wrapper makes it reachable from elsewhere. It uses
// the same shift and running water as item 2 in hairTool(), and the two should stay equal.
void hairToolShower(cairo_t* cr, double cx, double cy, double s) {
    showerHead(cr, cx - 10 * s, cy - 20 * s, s, true);
}
}  // namespace assetgen
