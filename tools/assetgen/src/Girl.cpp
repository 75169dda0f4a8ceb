/*
 * Draws the girl in layers with cairo, every coordinate a design number multiplied by the scale s.
 * The functions named as paths leave an outline in the context for the caller to fill or clip,
 * while the others paint at once around the current origin. girl() joins them from back to front:
 * back hair, body, face, front hair, flower, so each layer hides the edges of the one before it.
 * Colour, line cap and transform live in the shared cairo context, so a caller that needs them
 * unchanged wraps the call in save and restore.
 */
#include "Girl.hpp"

#include <cmath>

namespace assetgen {

// The negative y scale turns a y-up scene into a y-down local frame. The change stays in the
// context, so the caller saves before and restores after.
void withLocal(cairo_t* cr, double x, double y, double s) {
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, -s);
}

// Both styles share the crown curve from (-118, -20) to (118, -20) and differ below it. Style 1
// runs down to 260 at the sides; any other value gives the bob, cut straight at 130.
void hairBack(cairo_t* cr, double s, Rgb c, int style) {
    cairo_new_path(cr);
    if (style == 1) {  // long
        cairo_move_to(cr, -118 * s, -20 * s);
        cairo_curve_to(cr, -130 * s, -170 * s, 130 * s, -170 * s, 118 * s, -20 * s);
        cairo_curve_to(cr, 135 * s, 120 * s, 140 * s, 220 * s, 120 * s, 260 * s);
        cairo_curve_to(cr, 40 * s, 280 * s, -40 * s, 280 * s, -120 * s, 260 * s);
        cairo_curve_to(cr, -140 * s, 220 * s, -135 * s, 120 * s, -118 * s, -20 * s);
    } else {  // bob
        cairo_move_to(cr, -118 * s, -20 * s);
        cairo_curve_to(cr, -130 * s, -170 * s, 130 * s, -170 * s, 118 * s, -20 * s);
        cairo_curve_to(cr, 128 * s, 60 * s, 125 * s, 110 * s, 110 * s, 130 * s);
        cairo_line_to(cr, -110 * s, 130 * s);
        cairo_curve_to(cr, -125 * s, 110 * s, -128 * s, 60 * s, -118 * s, -20 * s);
    }
    cairo_close_path(cr);
    fillGloss(cr, c, -30 * s, -80 * s, 160 * s, 3);
}

// The fringe looks the same in every style, so the style argument is left unnamed. The outer curve
// goes over the crown and the next three return along the uneven lower edge.
void hairFront(cairo_t* cr, double s, Rgb c, int) {
    cairo_new_path(cr);
    cairo_move_to(cr, -112 * s, 10 * s);
    cairo_curve_to(cr, -120 * s, -150 * s, 120 * s, -150 * s, 112 * s, 10 * s);
    cairo_curve_to(cr, 95 * s, -40 * s, 60 * s, -70 * s, 20 * s, -75 * s);
    cairo_curve_to(cr, 0, -40 * s, -50 * s, -40 * s, -80 * s, -50 * s);
    cairo_curve_to(cr, -95 * s, -30 * s, -105 * s, -10 * s, -112 * s, 10 * s);
    cairo_close_path(cr);
    fillGloss(cr, c, -30 * s, -100 * s, 120 * s, 3);
    shine(cr, -40 * s, -95 * s, 28 * s, 8 * s, 0.45);
}

// ex is half the distance between the eyes: 40 puts them at -40 and 40. All four measures are in
// face units and get multiplied by s here.
void eyeWhites(cairo_t* cr, double s, double ex, double ey, double rx, double ry) {
    for (int k = -1; k <= 1; k += 2) {
        ellipse(cr, k * ex * s, ey * s, rx * s, ry * s);
        fillOutline(cr, pal::white, 2.5);
    }
}

void face(cairo_t* cr, double s, const FaceStyle& st) {
    // ears
    for (int k = -1; k <= 1; k += 2) {
        // The ears come before the head, which then covers their inner halves: an ear spans 84 to
        // 116 and the head reaches 102.
        ellipse(cr, k * 100 * s, 15 * s, 16 * s, 24 * s);
        fillOutline(cr, st.skin, 3);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -120 * s);
    cairo_curve_to(cr, 70 * s, -120 * s, 102 * s, -70 * s, 102 * s, 0);
    cairo_curve_to(cr, 102 * s, 80 * s, 55 * s, 125 * s, 0, 125 * s);
    cairo_curve_to(cr, -55 * s, 125 * s, -102 * s, 80 * s, -102 * s, 0);
    cairo_curve_to(cr, -102 * s, -70 * s, -70 * s, -120 * s, 0, -120 * s);
    cairo_close_path(cr);
    if (st.eyeHoles)
        for (int k = -1; k <= 1; k += 2)
            ellipse(cr, k * 40 * s, 5 * s, 21 * s, 14 * s);
    // With eye holes the path holds the head and two ellipses inside it. Under the even-odd rule a
    // point in a hole is enclosed twice and stays unpainted. This works only while ellipse() adds
    // to the current path.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    {
        cairo_pattern_t* g = cairo_pattern_create_radial(-25 * s, -40 * s, 10 * s, 0, 0, 140 * s);
        const Rgb a = lighter(st.skin, 0.25), b = st.skin;
        cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        set(cr, pal::plum);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The fill rule is context state and nothing here saves it, so it goes back to cairo's default
    // before the later fills.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // eyeHoles wins over eyes: with holes only their rims are drawn, whatever eyes says.
    if (st.eyeHoles) {
        for (int k = -1; k <= 1; k += 2) {
            ellipse(cr, k * 40 * s, 5 * s, 21 * s, 14 * s);
            set(cr, pal::plum);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
    } else if (st.eyes) {
        for (int k = -1; k <= 1; k += 2) {
            const double ex = k * 40 * s, ey = 5 * s;
            ellipse(cr, ex, ey, 20 * s, 24 * s);
            fillOutline(cr, pal::white, 2.5);
            ellipse(cr, ex, ey + 3 * s, 13 * s, 17 * s);
            fillOutline(cr, mix(pal::sky, pal::plum, 0.3), 0);
            ellipse(cr, ex, ey + 4 * s, 7 * s, 9 * s);
            fillOutline(cr, pal::plum, 0);
            // The highlight is offset to the left in both eyes, not mirrored by k, so the light
            // seems to come from one side.
            ellipse(cr, ex - 5 * s, ey - 4 * s, 4 * s, 4 * s);
            set(cr, pal::white);
            cairo_fill(cr);
            cairo_move_to(cr, ex - 20 * s, ey - 12 * s);
            cairo_curve_to(cr, ex - 10 * s, ey - 28 * s, ex + 10 * s, ey - 28 * s, ex + 22 * s,
                           ey - 14 * s);
            set(cr, pal::plum);
            // The constant part keeps the lash visible at small scales: at s = 0.1 the line is
            // still 1.4 wide.
            cairo_set_line_width(cr, 4 * s + 1);
            cairo_stroke(cr);
        }
    }
    if (st.brows)
        for (int k = -1; k <= 1; k += 2) {
            cairo_move_to(cr, k * 22 * s, -38 * s);
            cairo_curve_to(cr, k * 35 * s, -46 * s, k * 50 * s, -46 * s, k * 60 * s, -38 * s);
            set(cr, darker(pal::hair, 0.2));
            cairo_set_line_width(cr, 5 * s + 0.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    if (st.cheeks)
        for (int k = -1; k <= 1; k += 2)
            softDot(cr, k * 62 * s, 48 * s, 20 * s, pal::pink, 0.55);
    // nose
    cairo_move_to(cr, -4 * s, 38 * s);
    cairo_curve_to(cr, -2 * s, 44 * s, 2 * s, 44 * s, 4 * s, 38 * s);
    set(cr, pal::skinShade);
    cairo_set_line_width(cr, 3 * s + 0.5);
    cairo_stroke(cr);
    if (st.mouth) {
        // The lower curve bows to about 83.5 and the upper one to about 74.5, which leaves a smile
        // some 9 units thick in the middle.
        cairo_move_to(cr, -22 * s, 70 * s);
        cairo_curve_to(cr, -10 * s, 88 * s, 10 * s, 88 * s, 22 * s, 70 * s);
        cairo_curve_to(cr, 10 * s, 76 * s, -10 * s, 76 * s, -22 * s, 70 * s);
        fillOutline(cr, pal::coral, 2.5);
    }
}

// The neck starts 10 above the body's origin. girl() puts that origin at 120, so the neck begins
// at 110, behind the chin that ends at 125.
void neckPath(cairo_t* cr, double s) {
    roundRect(cr, -22 * s, -10 * s, 44 * s, 50 * s, 10 * s);
}

// The sides narrow to 62 at the waist, y = 160, and flare to 115 at the hem, y = 270.
void torsoPath(cairo_t* cr, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, -70 * s, 40 * s);
    cairo_curve_to(cr, -30 * s, 30 * s, 30 * s, 30 * s, 70 * s, 40 * s);
    cairo_curve_to(cr, 80 * s, 120 * s, 60 * s, 150 * s, 62 * s, 160 * s);
    cairo_curve_to(cr, 100 * s, 220 * s, 110 * s, 250 * s, 115 * s, 270 * s);
    cairo_curve_to(cr, 40 * s, 290 * s, -40 * s, 290 * s, -115 * s, 270 * s);
    cairo_curve_to(cr, -110 * s, 250 * s, -100 * s, 220 * s, -62 * s, 160 * s);
    cairo_curve_to(cr, -60 * s, 150 * s, -80 * s, 120 * s, -70 * s, 40 * s);
    cairo_close_path(cr);
}

// The arm as body() draws it, with its hand: the outline of what hides hair behind the body.
void armPath(cairo_t* cr, double s, int k) {
    // These numbers repeat the arm loop of body(), which fills arm and hand separately to outline
    // each. Change both places together or the outline no longer matches the picture.
    cairo_new_path(cr);
    cairo_move_to(cr, k * 70 * s, 55 * s);
    cairo_curve_to(cr, k * 100 * s, 120 * s, k * 105 * s, 170 * s, k * 96 * s, 225 * s);
    cairo_line_to(cr, k * 78 * s, 225 * s);
    cairo_curve_to(cr, k * 80 * s, 170 * s, k * 72 * s, 120 * s, k * 55 * s, 80 * s);
    cairo_close_path(cr);
    // Without a new sub-path cairo would join the shoulder to the start of the arc with a straight
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, k * 88 * s, 232 * s, 14 * s, 0, 2 * 3.14159265358979323846);
}

void body(cairo_t* cr, double s, Rgb dress, bool legs) {
    neckPath(cr, s);
    fillOutline(cr, pal::skinShade, 3);
    if (legs)
        for (int k = -1; k <= 1; k += 2) {
            // Subtracting half the width centres each leg on k * 28, so the right one spans 14 to
            // 42. The tops at 250 disappear under the hem drawn later.
            roundRect(cr, k * 28 * s - 14 * s, 250 * s, 28 * s, 190 * s, 12 * s);
            fillOutline(cr, pal::skin, 3);
            ellipse(cr, k * 32 * s, 444 * s, 26 * s, 14 * s);
            fillOutline(cr, dress, 3);
        }
    for (int k = -1; k <= 1; k += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, k * 70 * s, 55 * s);
        cairo_curve_to(cr, k * 100 * s, 120 * s, k * 105 * s, 170 * s, k * 96 * s, 225 * s);
        cairo_line_to(cr, k * 78 * s, 225 * s);
        cairo_curve_to(cr, k * 80 * s, 170 * s, k * 72 * s, 120 * s, k * 55 * s, 80 * s);
        fillOutline(cr, pal::skin, 3);
        ellipse(cr, k * 88 * s, 232 * s, 14 * s, 14 * s);
        fillOutline(cr, pal::skin, 3);
    }
    // The torso follows neck, legs and arms because the dress has to cover where they join it.
    torsoPath(cr, s);
    fillGloss(cr, dress, -20 * s, 100 * s, 180 * s, 3);
    for (int i = 0; i < 5; ++i) {
        heart(cr, -60 * s + i * 30 * s, 250 * s, 6 * s);
        set(cr, pal::white, 0.8);
        cairo_fill(cr);
    }
}

void girl(cairo_t* cr, double cx, double cy, double s, Rgb dress, int hairStyle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    hairBack(cr, s, pal::hair, hairStyle);
    // The inner save limits the shift of 120 to the body, so face and front hair are again placed
    // from the face centre.
    cairo_save(cr);
    cairo_translate(cr, 0, 120 * s);
    body(cr, s, dress, true);
    cairo_restore(cr);
    face(cr, s, FaceStyle{});
    hairFront(cr, s, pal::hair, hairStyle);
    flower(cr, 70 * s, -100 * s, 22 * s, pal::pink, pal::sun);
    cairo_restore(cr);
}

}  // namespace assetgen
