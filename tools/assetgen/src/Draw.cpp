#include <algorithm>
#include <cmath>

#include "Gen.hpp"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// The hue is a fraction of the colour circle and wraps. Adding 1 between the two fmod calls
// handles negative hues: -0.25 becomes 0.75, then 4.5, which is sector 4. Saturation and value are
// expected in 0..1 and are not clamped.
Rgb hsv(double h, double s, double v) {
    h = std::fmod(std::fmod(h, 1.0) + 1.0, 1.0) * 6.0;
    const int i = int(h);
    // Within a sector one channel stays at v, one stays at p, and the third moves between them,
    // falling as q or rising as t. For h = 0.5 and s = v = 1, i is 3 and f is 0, which gives (0,
    // 1, 1), cyan.
    const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

Rgb hue(int i) {
    static const Rgb ring[12] = {pal::pink,          pal::lilac,         pal::mint,
                                 pal::sky,           pal::sun,           pal::coral,
                                 {0.98, 0.36, 0.55}, {0.55, 0.45, 0.95}, {0.30, 0.80, 0.60},
                                 {0.35, 0.60, 0.98}, {1.0, 0.66, 0.25},  {0.85, 0.45, 0.85}};
    // Wraps both ways, so any int is valid: -1 % 12 is -1 in C++, and adding 12 makes it 11.
    return ring[((i % 12) + 12) % 12];
}

// t = 0 gives a and t = 1 gives b. t is not clamped, so values outside 0..1 run past the two
// colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) {
    return mix(c, pal::white, t);
}
Rgb darker(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

// The colour stays the current source for later fills and strokes until something replaces it;
// several drawings below rely on that.
void set(cairo_t* cr, Rgb c, double a) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// Paints the current path and leaves none behind. The stroke is centred on the path, so half of lw
// lies outside the shape.
void fillOutline(cairo_t* cr, Rgb fill, double lw, double alpha) {
    set(cr, fill, alpha);
    // The path is kept for the outline; without an outline it has to be dropped, or the next shape
    // would be joined to it.
    cairo_fill_preserve(cr);
    if (lw > 0) {
        set(cr, pal::plum, alpha);
        cairo_set_line_width(cr, lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

// Like fillOutline(), but with a gradient that is light at the upper left and darker at the rim.
// cx, cy and r only place the gradient and are not read from the path, so they should roughly
// match the shape already built. The outer circle is 1.2 * r, which keeps the darkest tone just
// beyond a shape of radius r.
void fillGloss(cairo_t* cr, Rgb base, double cx, double cy, double r, double lw) {
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r * 1.2);
    const Rgb hi = lighter(base, 0.45), lo = darker(base, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the gradient, so this gives up only ours.
    cairo_pattern_destroy(g);
    if (lw > 0) {
        set(cr, pal::plum);
        cairo_set_line_width(cr, lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

// A tilted ellipse: a unit circle is built under a rotated and scaled transform. Restoring the
// transform keeps the path, since cairo does not save paths with the state. It expects an empty
// path, because the arc would otherwise be joined to the last point.
void shine(cairo_t* cr, double x, double y, double rx, double ry, double a) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.5);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    set(cr, pal::white, a);
    cairo_fill(cr);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // At most half of the shorter side: 100 x 20 with r = 30 gets 10, which makes both ends half
    // circles. A larger radius would make the corner arcs overlap.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path the first arc would be connected by a line to whatever point came
    // before. The straight sides come from the lines cairo draws between one arc and the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Scaling by 0 has no inverse and would put the context into an error state in which all later
    // drawing is ignored.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // The transform is undone before anyone strokes the path, so the line has the same width all
    // round instead of being stretched with rx and ry.
    cairo_restore(cr);
}

// Visits 2 * points corners, alternating between r and r * inner, starting at the top and turned
// by rot radians. Five points give a corner every 36 degrees.
void star(cairo_t* cr, double cx, double cy, double r, double inner, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double a = -kPi / 2 + rot + i * kPi / points;
        const double rr = (i % 2) ? r * inner : r;
        const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Two mirrored curves run from the tip at cy + 0.85 * s to the notch at cy - 0.45 * s and back, so
// the shape reaches further down than the notch lies above the centre.
void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.85);
    cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.0, cx - s * 0.95, cy - s * 0.95, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.95, cy - s * 0.95, cx + s * 1.3, cy + s * 0.0, cx, cy + s * 0.85);
    cairo_close_path(cr);
}

// Petal centres lie at 0.55 * r and petal radii are 0.45 * r, so the flower ends at r, apart from
// its outline. Each petal is painted at once and overlaps the one before; the centre goes on last
// to hide where they meet.
void flower(cairo_t* cr, double cx, double cy, double r, Rgb petal, Rgb centre, int petals) {
    for (int i = 0; i < petals; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / petals;
        ellipse(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.45, r * 0.45);
        fillOutline(cr, petal, std::max(1.5, r * 0.06));
    }
    ellipse(cr, cx, cy, r * 0.32, r * 0.32);
    fillOutline(cr, centre, std::max(1.5, r * 0.06));
    shine(cr, cx - r * 0.1, cy - r * 0.12, r * 0.1, r * 0.06);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
    star(cr, cx, cy, r, 0.22, 4);
    set(cr, c, a);
    cairo_fill(cr);
}

// Opacity falls from a at the centre to 0.7 * a at half the radius and 0 at the rim. The colour
// stays the same in all three stops, so the edge fades without turning grey. Like shine(), it
// needs an empty path.
void softDot(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, a);
    cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, a * 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb fill,
          bool outline) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Centres the visible ink, not the advance width. With cx = 100, a width of 40 and a bearing
    // of 2, the pen starts at 78 and the ink covers 80..120. Vertically it depends on the letters,
    // so texts with and without descenders get different baselines.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, s.c_str());
    if (outline) {
        set(cr, pal::plum);
        cairo_set_line_width(cr, size * 0.16);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The outline comes first and the fill covers its inner half, so letters keep their full
        // weight and 0.08 * size remains visible outside.
        cairo_stroke_preserve(cr);
    }
    set(cr, fill);
    cairo_fill(cr);
}

// Draws one of twelve small ornaments, with k wrapping as in hue(). c is the main colour of some
// and only an accent in others, where fixed palette colours do the rest. Sizes scale with r, but
// outlines have a lower limit so that tiny motifs stay readable. Each case paints its own path, so
// callers need not clean up.
void motif(cairo_t* cr, int k, double cx, double cy, double r, Rgb c) {
    const double lw = std::max(1.5, r * 0.07);
    switch (((k % 12) + 12) % 12) {
        case 0:
            heart(cr, cx, cy, r * 0.95);
            fillGloss(cr, c, cx, cy, r, lw);
            shine(cr, cx - r * 0.45, cy - r * 0.35, r * 0.18, r * 0.1);
            break;
        case 1:
            // A five-pointed star reaches r upwards but only about 0.81 * r downwards; the small
            // shift makes it look centred.
            star(cr, cx, cy + r * 0.08, r, 0.48);
            fillGloss(cr, c, cx, cy, r, lw);
            shine(cr, cx - r * 0.2, cy - r * 0.25, r * 0.14, r * 0.08);
            break;
        case 2:
            flower(cr, cx, cy, r, c, pal::sun, 5);
            break;
        case 3: {
            // s mirrors the wings to the left and right; the body is painted afterwards to cover
            // the seam.
            for (int s = -1; s <= 1; s += 2) {
                ellipse(cr, cx + s * r * 0.45, cy - r * 0.3, r * 0.5, r * 0.42);
                fillGloss(cr, c, cx + s * r * 0.45, cy - r * 0.3, r * 0.5, lw);
                ellipse(cr, cx + s * r * 0.38, cy + r * 0.4, r * 0.36, r * 0.3);
                fillGloss(cr, lighter(c, 0.3), cx + s * r * 0.38, cy + r * 0.4, r * 0.36, lw);
            }
            ellipse(cr, cx, cy, r * 0.12, r * 0.6);
            fillOutline(cr, pal::plum, 0);
            break;
        }
        case 4: {
            const Rgb bands[4] = {pal::coral, pal::sun, pal::mint, pal::sky};
            for (int i = 0; i < 4; ++i) {
                // Each band is 0.2 * r wide and starts where the one before ends: outer radii 1.0,
                // 0.8, 0.6 and 0.4 times r.
                const double rr = r * (1.0 - i * 0.2);
                cairo_new_path(cr);
                cairo_arc(cr, cx, cy + r * 0.35, rr, kPi, 2 * kPi);
                // Runs back along the inner radius in the opposite direction, so that closing the
                // path gives a half ring instead of a filled half disc.
                cairo_arc_negative(cr, cx, cy + r * 0.35, rr - r * 0.2, 2 * kPi, kPi);
                cairo_close_path(cr);
                fillOutline(cr, i == 0 ? mix(c, pal::coral, 0.5) : bands[i], lw * 0.7);
            }
            break;
        }
        case 5:
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r, cy + r * 0.5);
            cairo_line_to(cr, cx - r, cy - r * 0.5);
            cairo_line_to(cr, cx - r * 0.5, cy);
            cairo_line_to(cr, cx, cy - r * 0.75);
            cairo_line_to(cr, cx + r * 0.5, cy);
            cairo_line_to(cr, cx + r, cy - r * 0.5);
            cairo_line_to(cr, cx + r, cy + r * 0.5);
            cairo_close_path(cr);
            fillGloss(cr, pal::sun, cx, cy, r, lw);
            ellipse(cr, cx, cy + r * 0.15, r * 0.16, r * 0.16);
            fillOutline(cr, c, lw * 0.6);
            break;
        case 6:
            ellipse(cr, cx, cy, r, r);
            fillGloss(cr, pal::sun, cx, cy, r, lw);
            // Both eyes are collected in one path and filled together.
            ellipse(cr, cx - r * 0.35, cy - r * 0.2, r * 0.1, r * 0.16);
            ellipse(cr, cx + r * 0.35, cy - r * 0.2, r * 0.1, r * 0.16);
            set(cr, pal::plum);
            cairo_fill(cr);
            // The fill has emptied the path, so the arc starts free. Angles from 0.2 to 0.8 pi lie
            // below the centre because y points down, which makes a smile; the colour is still
            // plum from the eyes.
            cairo_arc(cr, cx, cy + r * 0.05, r * 0.5, 0.2 * kPi, 0.8 * kPi);
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
            ellipse(cr, cx - r * 0.6, cy + r * 0.2, r * 0.15, r * 0.1);
            ellipse(cr, cx + r * 0.6, cy + r * 0.2, r * 0.15, r * 0.1);
            set(cr, c, 0.7);
            cairo_fill(cr);
            break;
        case 7:
            // The stems meet at one point at the top. They are painted before the cherries, which
            // then cover their lower ends.
            cairo_move_to(cr, cx - r * 0.4, cy + r * 0.3);
            cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.4, cx, cy - r * 0.8, cx + r * 0.2,
                           cy - r * 0.9);
            cairo_move_to(cr, cx + r * 0.45, cy + r * 0.25);
            cairo_curve_to(cr, cx + r * 0.4, cy - r * 0.4, cx + r * 0.25, cy - r * 0.7,
                           cx + r * 0.2, cy - r * 0.9);
            set(cr, pal::plum);
            cairo_set_line_width(cr, lw * 1.2);
            cairo_stroke(cr);
            ellipse(cr, cx - r * 0.4, cy + r * 0.5, r * 0.38, r * 0.38);
            fillGloss(cr, c, cx - r * 0.4, cy + r * 0.5, r * 0.38, lw);
            ellipse(cr, cx + r * 0.45, cy + r * 0.45, r * 0.38, r * 0.38);
            fillGloss(cr, c, cx + r * 0.45, cy + r * 0.45, r * 0.38, lw);
            break;
        case 8:
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r, 0.3 * kPi, 1.7 * kPi);
            // The way back follows a smaller circle shifted to the right, which cuts the crescent
            // out of the disc. The arcs do not end at quite the same points; cairo links them with
            // short lines.
            cairo_arc_negative(cr, cx + r * 0.45, cy - r * 0.1, r * 0.78, 1.6 * kPi, 0.4 * kPi);
            cairo_close_path(cr);
            fillGloss(cr, pal::sun, cx, cy, r, lw);
            sparkle(cr, cx + r * 0.6, cy - r * 0.55, r * 0.25, c);
            break;
        case 9:
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r, cy - r * 0.25);
            cairo_line_to(cr, cx - r * 0.55, cy - r * 0.7);
            cairo_line_to(cr, cx + r * 0.55, cy - r * 0.7);
            cairo_line_to(cr, cx + r, cy - r * 0.25);
            cairo_line_to(cr, cx, cy + r * 0.9);
            cairo_close_path(cr);
            fillGloss(cr, c, cx, cy, r, lw);
            // The facet lines go over the finished gloss, in a paler shade and thinner than the
            // outline.
            cairo_move_to(cr, cx - r, cy - r * 0.25);
            cairo_line_to(cr, cx + r, cy - r * 0.25);
            cairo_move_to(cr, cx - r * 0.3, cy - r * 0.7);
            cairo_line_to(cr, cx, cy + r * 0.9);
            cairo_line_to(cr, cx + r * 0.3, cy - r * 0.7);
            set(cr, lighter(c, 0.6));
            cairo_set_line_width(cr, lw * 0.6);
            cairo_stroke(cr);
            break;
        case 10:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, cx, cy);
                cairo_curve_to(cr, cx + s * r * 0.6, cy - r * 0.9, cx + s * r * 1.1, cy - r * 0.4,
                               cx + s * r, cy);
                cairo_curve_to(cr, cx + s * r * 1.1, cy + r * 0.4, cx + s * r * 0.6, cy + r * 0.9,
                               cx, cy);
                fillGloss(cr, c, cx + s * r * 0.5, cy, r * 0.6, lw);
            }
            ellipse(cr, cx, cy, r * 0.22, r * 0.25);
            fillOutline(cr, darker(c, 0.15), lw);
            break;
        default:
            cairo_new_path(cr);
            ellipse(cr, cx - r * 0.45, cy + r * 0.1, r * 0.45, r * 0.4);
            ellipse(cr, cx + r * 0.05, cy - r * 0.2, r * 0.55, r * 0.5);
            ellipse(cr, cx + r * 0.5, cy + r * 0.15, r * 0.42, r * 0.38);
            set(cr, pal::plum);
            // Strokes all three ellipses at double width, then fills them together. The fill hides
            // the lines inside the cloud and half of the outer one, leaving a single contour of
            // width lw.
            cairo_set_line_width(cr, lw * 2);
            cairo_stroke_preserve(cr);
            set(cr, lighter(c, 0.7));
            cairo_fill(cr);
            break;
    }
}

// A darker disc set slightly lower shows as a rim under the glossy face. For r = 50 the disc ends
// 53 below the centre and the face 47, before its outline.
void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb base) {
    ellipse(cr, cx, cy + r * 0.06, r, r);
    set(cr, darker(base, 0.3));
    cairo_fill(cr);
    ellipse(cr, cx, cy, r * 0.97, r * 0.94);
    fillGloss(cr, base, cx, cy, r, 3);
    shine(cr, cx - r * 0.42, cy - r * 0.45, r * 0.26, r * 0.13, 0.55);
}

// Same idea as roundButton(). For h = 60 the dark base covers 4..60 and the face 1.5..54.5, so the
// rim shows at the bottom. The fixed insets need h above 7 and w above 3, or the sizes turn
// negative.
void pillButton(cairo_t* cr, double x, double y, double w, double h, Rgb base) {
    roundRect(cr, x, y + 4, w, h - 4, (h - 4) / 2);
    set(cr, darker(base, 0.3));
    cairo_fill(cr);
    roundRect(cr, x + 1.5, y + 1.5, w - 3, h - 7, (h - 7) / 2);
    fillGloss(cr, base, x + w / 2, y + h / 2, w / 2, 3);
    shine(cr, x + h * 0.5, y + h * 0.3, h * 0.22, h * 0.09, 0.55);
}

// Draws a symbol around (cx, cy) with all measures as fractions of r, in colour c plus a few fixed
// accents. Line cap, join, width and source colour are saved and restored, so the caller's
// settings survive.
void icon(cairo_t* cr, Icon ic, double cx, double cy, double r, Rgb c) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double lw = r * 0.16;
    // Both helpers set c again each time, since accents in between change the source, and both use
    // up the path.
    auto strokeC = [&](double w) {
        set(cr, c);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    };
    auto fillC = [&]() {
        set(cr, c);
        cairo_fill(cr);
    };
    switch (ic) {
        case Icon::Play:
            cairo_move_to(cr, cx - r * 0.35, cy - r * 0.55);
            cairo_line_to(cr, cx + r * 0.6, cy);
            cairo_line_to(cr, cx - r * 0.35, cy + r * 0.55);
            cairo_close_path(cr);
            set(cr, c);
            cairo_fill_preserve(cr);
            // The stroke in the same colour rounds off the corners of the triangle.
            strokeC(lw * 0.8);
            break;
        case Icon::SoundOn:
        case Icon::SoundOff:
            cairo_move_to(cr, cx - r * 0.7, cy - r * 0.22);
            cairo_line_to(cr, cx - r * 0.4, cy - r * 0.22);
            cairo_line_to(cr, cx, cy - r * 0.6);
            cairo_line_to(cr, cx, cy + r * 0.6);
            cairo_line_to(cr, cx - r * 0.4, cy + r * 0.22);
            cairo_line_to(cr, cx - r * 0.7, cy + r * 0.22);
            cairo_close_path(cr);
            set(cr, c);
            cairo_fill_preserve(cr);
            strokeC(lw * 0.5);
            if (ic == Icon::SoundOn) {
                // Each wave is stroked before the next is begun; together in one path, the two
                // arcs would be connected by a line.
                cairo_arc(cr, cx + r * 0.05, cy, r * 0.35, -0.9, 0.9);
                strokeC(lw * 0.8);
                cairo_arc(cr, cx + r * 0.05, cy, r * 0.62, -0.9, 0.9);
                strokeC(lw * 0.8);
            } else {
                cairo_move_to(cr, cx + r * 0.2, cy - r * 0.3);
                cairo_line_to(cr, cx + r * 0.75, cy + r * 0.3);
                cairo_move_to(cr, cx + r * 0.75, cy - r * 0.3);
                cairo_line_to(cr, cx + r * 0.2, cy + r * 0.3);
                strokeC(lw);
            }
            break;
        case Icon::Home:
            cairo_move_to(cr, cx - r * 0.7, cy - r * 0.02);
            cairo_line_to(cr, cx, cy - r * 0.68);
            cairo_line_to(cr, cx + r * 0.7, cy - r * 0.02);
            strokeC(lw);
            roundRect(cr, cx - r * 0.45, cy - r * 0.2, r * 0.9, r * 0.8, r * 0.1);
            fillC();
            break;
        case Icon::Next:
            cairo_move_to(cr, cx - r * 0.55, cy - r * 0.2);
            cairo_line_to(cr, cx, cy - r * 0.2);
            cairo_line_to(cr, cx, cy - r * 0.55);
            cairo_line_to(cr, cx + r * 0.62, cy);
            cairo_line_to(cr, cx, cy + r * 0.55);
            cairo_line_to(cr, cx, cy + r * 0.2);
            cairo_line_to(cr, cx - r * 0.55, cy + r * 0.2);
            cairo_close_path(cr);
            set(cr, c);
            cairo_fill_preserve(cr);
            strokeC(lw * 0.6);
            break;
        case Icon::Camera:
            roundRect(cr, cx - r * 0.7, cy - r * 0.38, r * 1.4, r * 0.95, r * 0.15);
            fillC();
            roundRect(cr, cx - r * 0.25, cy - r * 0.55, r * 0.5, r * 0.25, r * 0.08);
            fillC();
            ellipse(cr, cx, cy + r * 0.08, r * 0.3, r * 0.3);
            set(cr, pal::plum, 0.6);
            cairo_fill(cr);
            ellipse(cr, cx, cy + r * 0.08, r * 0.17, r * 0.17);
            fillC();
            break;
        case Icon::Gear:
            // Eight points with an inner radius of 0.78 give shallow teeth instead of spikes.
            star(cr, cx, cy, r * 0.72, 0.78, 8);
            fillC();
            ellipse(cr, cx, cy, r * 0.26, r * 0.26);
            set(cr, pal::plum, 0.5);
            cairo_fill(cr);
            break;
        case Icon::Grid:
            for (int i = 0; i < 4; ++i) {
                // i % 2 picks the column and i / 2 the row. The squares cover -0.6..-0.06 and
                // 0.06..0.6 times r, which leaves a gap of 0.12 * r.
                roundRect(cr, cx + (i % 2 ? r * 0.06 : -r * 0.6),
                          cy + (i / 2 ? r * 0.06 : -r * 0.6), r * 0.54, r * 0.54, r * 0.12);
                fillC();
            }
            break;
        case Icon::Plus:
        case Icon::Minus:
            cairo_move_to(cr, cx - r * 0.5, cy);
            cairo_line_to(cr, cx + r * 0.5, cy);
            if (ic == Icon::Plus) {
                cairo_move_to(cr, cx, cy - r * 0.5);
                cairo_line_to(cr, cx, cy + r * 0.5);
            }
            strokeC(lw * 1.4);
            break;
        case Icon::Trash:
            cairo_move_to(cr, cx - r * 0.45, cy - r * 0.3);
            cairo_line_to(cr, cx - r * 0.35, cy + r * 0.6);
            cairo_line_to(cr, cx + r * 0.35, cy + r * 0.6);
            cairo_line_to(cr, cx + r * 0.45, cy - r * 0.3);
            cairo_close_path(cr);
            fillC();
            roundRect(cr, cx - r * 0.58, cy - r * 0.5, r * 1.16, r * 0.14, r * 0.06);
            fillC();
            roundRect(cr, cx - r * 0.15, cy - r * 0.62, r * 0.3, r * 0.14, r * 0.05);
            fillC();
            break;
        case Icon::RotLeft:
        case Icon::RotRight: {
            const double s = ic == Icon::RotLeft ? -1 : 1;
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            // Both arrows share one drawing: with s = -1 it is mirrored left to right. It is built
            // around the origin after the translation, so the mirror line runs through cx.
            cairo_scale(cr, s, 1);
            cairo_arc(cr, 0, 0, r * 0.45, -kPi * 0.9, kPi * 0.4);
            strokeC(lw * 1.1);
            cairo_move_to(cr, r * 0.05, r * 0.68);
            cairo_line_to(cr, r * 0.15, r * 0.22);
            cairo_line_to(cr, r * 0.55, r * 0.45);
            cairo_close_path(cr);
            fillC();
            cairo_restore(cr);
            break;
        }
        case Icon::Close:
            cairo_move_to(cr, cx - r * 0.4, cy - r * 0.4);
            cairo_line_to(cr, cx + r * 0.4, cy + r * 0.4);
            cairo_move_to(cr, cx + r * 0.4, cy - r * 0.4);
            cairo_line_to(cr, cx - r * 0.4, cy + r * 0.4);
            strokeC(lw * 1.3);
            break;
        case Icon::Mail:
            roundRect(cr, cx - r * 0.65, cy - r * 0.42, r * 1.3, r * 0.84, r * 0.1);
            fillC();
            cairo_move_to(cr, cx - r * 0.6, cy - r * 0.35);
            cairo_line_to(cr, cx, cy + r * 0.1);
            cairo_line_to(cr, cx + r * 0.6, cy - r * 0.35);
            set(cr, pal::plum, 0.6);
            cairo_set_line_width(cr, lw * 0.6);
            cairo_stroke(cr);
            break;
        case Icon::Star:
            star(cr, cx, cy + r * 0.05, r * 0.7, 0.48);
            fillC();
            break;
        case Icon::Hand:
        case Icon::Finger: {
            const int n = ic == Icon::Hand ? 5 : 1;
            roundRect(cr, cx - r * 0.42, cy - r * 0.05, r * 0.84, r * 0.7, r * 0.25);
            fillC();
            for (int i = 0; i < n; ++i) {
                // The five fingers stand 0.18 * r apart from -0.36 to 0.36; a lone finger stands
                // in the middle.
                const double fx = n == 1 ? cx : cx - r * 0.36 + i * r * 0.18;
                // The first finger is shortest at 0.35 * r, the middle one is 0.65 and the others
                // 0.55. The comparisons act as factors of 0 or 1, here and in the widths below.
                // Each finger extends 0.1 * r below cy, so it overlaps the palm without a gap.
                const double fh =
                    n == 1 ? r * 0.75 : (i == 0 ? r * 0.35 : r * 0.55 + (i == 2) * 0.1 * r);
                roundRect(cr, fx - r * 0.08 - (n == 1) * r * 0.06, cy - fh,
                          r * 0.16 + (n == 1) * r * 0.12, fh + r * 0.1, r * 0.08);
                fillC();
                ellipse(cr, fx, cy - fh + r * 0.1, r * 0.06 + (n == 1) * r * 0.05, r * 0.08);
                set(cr, pal::pink);
                cairo_fill(cr);
            }
            break;
        }
        case Icon::Palette:
            ellipse(cr, cx, cy, r * 0.7, r * 0.58);
            fillC();
            for (int i = 0; i < 4; ++i) {
                ellipse(cr, cx - r * 0.35 + i * r * 0.22, cy - r * 0.15 + (i % 2) * r * 0.08,
                        r * 0.1, r * 0.1);
                set(cr, hue(i));
                cairo_fill(cr);
            }
            break;
        case Icon::Pattern:
            roundRect(cr, cx - r * 0.55, cy - r * 0.55, r * 1.1, r * 1.1, r * 0.2);
            fillC();
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    // The colour depends on i + j, so dots on the same diagonal match.
                    ellipse(cr, cx - r * 0.33 + i * r * 0.33, cy - r * 0.33 + j * r * 0.33,
                            r * 0.08, r * 0.08);
                    set(cr, hue(i + j));
                    cairo_fill(cr);
                }
            break;
        case Icon::Sticker: {  // a heart sticker with its corner peeling off
            const double s = r * 0.62;
            cairo_move_to(cr, cx - s, cy - s);
            cairo_line_to(cr, cx + s, cy - s);
            cairo_line_to(cr, cx + s, cy + s * 0.35);
            cairo_line_to(cr, cx + s * 0.35, cy + s);
            cairo_line_to(cr, cx - s, cy + s);
            cairo_close_path(cr);
            fillC();
            // The flap covers the cut between the two corner points and folds inwards to (0.3 * s,
            // 0.3 * s), which looks like a lifted corner.
            cairo_move_to(cr, cx + s, cy + s * 0.35);
            cairo_line_to(cr, cx + s * 0.3, cy + s * 0.3);
            cairo_line_to(cr, cx + s * 0.35, cy + s);
            cairo_close_path(cr);
            set(cr, pal::lilac);
            cairo_fill(cr);
            heart(cr, cx - s * 0.12, cy - s * 0.1, s * 0.55);
            set(cr, pal::pink);
            cairo_fill(cr);
            break;
        }
        case Icon::NailShape:  // a long polished nail on a fingertip
            roundRect(cr, cx - r * 0.36, cy - r * 0.5, r * 0.72, r * 1.3, r * 0.36);
            fillC();
            // nailPath() insets by a fixed 3 units on each side whatever the scale: for r = 50 the
            // box is 26 wide and the nail 20. Small icons therefore lose a larger share.
            nailPath(cr, 8, cx - r * 0.26, cy - r * 0.72, r * 0.52, r * 0.95);
            set(cr, pal::pink);
            cairo_fill(cr);
            shine(cr, cx - r * 0.1, cy - r * 0.4, r * 0.05, r * 0.18, 0.8);
            break;
        case Icon::Bracelet:  // a bangle with beads, seen at a slant
        case Icon::Anklet:
            ellipse(cr, cx, cy, r * 0.7, r * 0.36);
            strokeC(lw * 1.1);
            for (int i = 0; i < 7; ++i) {
                // Spreads seven beads from 0.1 to 0.9 pi, the lower and so nearer half of the
                // bangle.
                const double a = 3.14159265358979 * (0.1 + i * 0.8 / 6);
                ellipse(cr, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.36, r * 0.13,
                        r * 0.13);
                set(cr, ic == Icon::Anklet ? hue(i + 2) : hue(i));
                // The path is kept so that the bead also gets a thin edge in the icon's colour.
                cairo_fill_preserve(cr);
                strokeC(lw * 0.35);
            }
            if (ic == Icon::Anklet) {  // with a little charm hanging from it
                heart(cr, cx, cy + r * 0.72, r * 0.2);
                set(cr, pal::pink);
                cairo_fill(cr);
            }
            break;
        case Icon::Ring:
            ellipse(cr, cx, cy + r * 0.22, r * 0.48, r * 0.45);
            strokeC(lw * 1.2);
            // The stone is painted after the band and overlaps its top edge.
            cairo_move_to(cr, cx, cy - r * 0.75);
            cairo_line_to(cr, cx + r * 0.3, cy - r * 0.45);
            cairo_line_to(cr, cx, cy - r * 0.15);
            cairo_line_to(cr, cx - r * 0.3, cy - r * 0.45);
            cairo_close_path(cr);
            set(cr, pal::sky);
            cairo_fill_preserve(cr);
            strokeC(lw * 0.5);
            break;
        case Icon::Shoe:  // a sandal from the side: sole, heel and a bow
            cairo_move_to(cr, cx - r * 0.75, cy + r * 0.25);
            cairo_curve_to(cr, cx - r * 0.75, cy - r * 0.45, cx - r * 0.3, cy - r * 0.4,
                           cx - r * 0.05, cy - r * 0.05);
            cairo_curve_to(cr, cx + r * 0.2, cy + r * 0.1, cx + r * 0.75, cy + r * 0.05,
                           cx + r * 0.75, cy + r * 0.3);
            cairo_line_to(cr, cx + r * 0.75, cy + r * 0.45);
            cairo_line_to(cr, cx - r * 0.75, cy + r * 0.45);
            cairo_close_path(cr);
            fillC();
            cairo_rectangle(cr, cx - r * 0.7, cy + r * 0.45, r * 0.2, r * 0.3);
            fillC();
            motif(cr, 10, cx - r * 0.35, cy - r * 0.15, r * 0.18, pal::pink);
            break;
    }
    cairo_restore(cr);
}

// Moves the origin and flips the y axis, so that following drawings use coordinates with y
// pointing up and the point (px, py) lands in the middle of the w x h picture. With w = 200 and px
// = 30, x = 30 maps to 100 - 30 + 30 = 100. The change stays in the context, so wrap it in save
// and restore if it should end; text drawn under it comes out upside down.
void sceneFrame(cairo_t* cr, int w, int h, double px, double py) {
    cairo_translate(cr, w / 2.0 - px, h / 2.0 + py);
    cairo_scale(cr, 1, -1);
}

namespace {
constexpr int kNailHeights[9] = {0, 407, 499, 565, 473, 551, 545, 599, 639};
}

int nailHeight(int shape) {
    // Shapes are numbered from 1, so entry 0 is filler that the clamp keeps out of reach: 0 gives
    // 407 and 12 gives 639.
    return kNailHeights[std::clamp(shape, 1, 8)];
}

// Builds a closed nail outline with the tip at the top of the box and the base at the bottom, and
// leaves the painting to the caller. It runs from the lower left up the side, over the tip, down
// the right side and back along the base. A shape number outside 1..7 gets the default form, the
// long round one.
void nailPath(cairo_t* cr, int shape, double x, double y, double w, double h) {
    const double m = 3;  // room for the outline
    const double l = x + m, r = x + w - m, t = y + m, b = y + h - m;
    const double cw = r - l, cx = (l + r) / 2;
    // With this factor a cubic curve comes very close to a quarter circle. For shape 1 and w =
    // 106, cw is 100 and tip is 50, so the tip is a half circle; a longer tip stretches it into an
    // ellipse.
    const double k = 0.5523;
    double taper = 0, tip = cw * 0.5;  // inset of the sides at the tip, length of the tip curve
    enum { Round, Flat, Point } kind = Round;
    double flatR = 0;
    switch (shape) {
        case 1:
            tip = cw * 0.5;
            break;  // round
        case 2:
            kind = Flat;
            flatR = cw * 0.12;
            tip = cw * 0.12;
            break;  // square
        case 3:
            tip = cw * 0.75;
            taper = cw * 0.05;
            break;  // oval
        case 4:
            kind = Flat;
            flatR = cw * 0.3;
            tip = cw * 0.3;
            break;  // squoval
        case 5:
            kind = Point;
            tip = cw * 0.9;
            taper = cw * 0.08;
            break;  // almond
        case 6:
            kind = Flat;
            flatR = cw * 0.06;
            taper = cw * 0.2;
            tip = cw * 0.35;
            break;  // coffin
        case 7:
            kind = Point;
            tip = cw * 1.25;
            taper = cw * 0.04;
            break;  // stiletto
        default:
            tip = cw * 0.6;
            taper = cw * 0.02;
            break;  // long round
    }
    const double rb = cw * 0.32;  // base corner
    // The sides run from b - rb up to here, so round and pointed shapes need room for tip and rb
    // together. Shape 7 takes 1.25 + 0.32 = 1.57 times cw; in a lower box the sides would run
    // backwards.
    const double ys = t + tip;    // where the sides meet the tip
    cairo_new_sub_path(cr);
    cairo_move_to(cr, l, b - rb);
    if (kind == Flat) {
        // Flat tips do not use ys: the sides lean inwards by taper and end in two corners of
        // radius flatR with a straight edge between them.
        const double lt = l + taper, rt = r - taper;
        cairo_line_to(cr, lt, t + flatR);
        cairo_curve_to(cr, lt, t + flatR * (1 - k), lt + flatR * (1 - k), t, lt + flatR, t);
        cairo_line_to(cr, rt - flatR, t);
        cairo_curve_to(cr, rt - flatR * (1 - k), t, rt, t + flatR * (1 - k), rt, t + flatR);
        cairo_line_to(cr, r, b - rb);
    } else if (kind == Point) {
        cairo_line_to(cr, l + taper, ys);
        // The control points near the top sit only 0.12 * cw from the middle, so the two curves
        // close in to a narrow point at (cx, t).
        cairo_curve_to(cr, l + taper, ys - tip * 0.45, cx - cw * 0.12, t + tip * 0.1, cx, t);
        cairo_curve_to(cr, cx + cw * 0.12, t + tip * 0.1, r - taper, ys - tip * 0.45, r - taper,
                       ys);
        cairo_line_to(cr, r, b - rb);
    } else {
        const double lt = l + taper, rt = r - taper, hw = (rt - lt) / 2;
        cairo_line_to(cr, lt, ys);
        cairo_curve_to(cr, lt, ys - tip * k, cx - hw * k, t, cx, t);
        cairo_curve_to(cr, cx + hw * k, t, rt, ys - tip * k, rt, ys);
        cairo_line_to(cr, r, b - rb);
    }
    // The base is two mirrored curves that meet at the middle of the bottom edge and end at the
    // starting point.
    cairo_curve_to(cr, r, b - rb * 0.25, r - cw * 0.18, b, cx, b);
    cairo_curve_to(cr, l + cw * 0.18, b, l, b - rb * 0.25, l, b - rb);
    cairo_close_path(cr);
}

// 32-bit FNV-1a: the same text gives the same seed on each run, which std::hash does not promise.
// The overflow in the multiplication is intended and well defined for unsigned. Reading the bytes
// as unsigned char keeps values above 127 from being sign-extended.
unsigned hashSeed(const std::string& s) {
    unsigned h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// The fallback covers a missing key only; a value that is present has to be convertible to the
// requested type.
int param(const Job& j, const char* key, int fallback) {
    return j.params.contains(key) ? j.params[key].get<int>() : fallback;
}
double paramD(const Job& j, const char* key, double fallback) {
    return j.params.contains(key) ? j.params[key].get<double>() : fallback;
}
// A list shorter than expected is fine: positions past its end give the fallback.
int at(const Job& j, size_t i, int fallback) {
    return i < j.idx.size() ? j.idx[i] : fallback;
}

// The map is created on the first call, so it can be filled from static initialisers of other
// source files whatever their order. It is returned by reference: entries added by a caller are
// the ones renderPicture() finds.
std::map<std::string, PictureFn>& pictureFamilies() {
    static std::map<std::string, PictureFn> families;
    return families;
}

bool renderPicture(const Job& job, const std::string& path, std::string& error) {
    auto& fams = pictureFamilies();
    auto it = fams.find(job.family);
    if (it == fams.end()) {
        error = "unknown picture family '" + job.family + "'";
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.width, job.height);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    // "inset": the whole drawing shrunk about the centre to leave that many pixels clear on
    // every side; the picture keeps its size, so a layout that places by size is unchanged.
    if (const double inset = paramD(job, "inset", 0); inset > 0) {
        const double k =
            std::min((job.width - 2 * inset) / job.width, (job.height - 2 * inset) / job.height);
        cairo_translate(cr, job.width / 2.0, job.height / 2.0);
        cairo_scale(cr, k, k);
        cairo_translate(cr, -job.width / 2.0, -job.height / 2.0);
    }
    if (job.fit) {
        // Drawn once as vectors to measure the ink; a drawing that reaches an edge is replayed
        // scaled and centred, so that a margin of transparent pixels stays on every side.
        cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* rc = cairo_create(rec);
        cairo_set_antialias(rc, CAIRO_ANTIALIAS_GOOD);
        it->second(rc, job);
        cairo_destroy(rc);
        double x0 = 0, y0 = 0, w = 0, h = 0;
        cairo_recording_surface_ink_extents(rec, &x0, &y0, &w, &h);
        constexpr double margin = 3;
        if (x0 < margin || y0 < margin || x0 + w > job.width - margin ||
            y0 + h > job.height - margin) {
            const double k = std::min({1.0, (job.width - 2 * margin) / std::max(w, 1.0),
                                       (job.height - 2 * margin) / std::max(h, 1.0)});
            cairo_translate(cr, job.width / 2.0, job.height / 2.0);
            cairo_scale(cr, k, k);
            cairo_translate(cr, -(x0 + w / 2), -(y0 + h / 2));
        }
        cairo_set_source_surface(cr, rec, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(rec);
    } else {
        it->second(cr, job);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write PNG: ") + cairo_status_to_string(st);
        return false;
    }
    return true;
}

}  // namespace assetgen
