// Menus, buttons, panels and hints.
#include <algorithm>
#include <cmath>

#include "Girl.hpp"

namespace assetgen {

// These two must stay outside the unnamed namespace below. Declared inside it they would name
// different, file-local functions, and the calls in card and stylePicture would not link.
void drawHairStyle(cairo_t* cr, int style, int frame, double cx, double cy, double s);
void drawActivityGlyph(cairo_t* cr, int activity, double cx, double cy, double s);

namespace {
constexpr double kPi = 3.14159265358979323846;

// Looks the name up in a table built on the first call. A name that is not in the table gives the
// star, so a misspelt icon in a job shows up as a star in the picture and not as an error.
Icon iconNamed(const std::string& n) {
    static const std::map<std::string, Icon> m = {
        {"play", Icon::Play},          {"sound_on", Icon::SoundOn},
        {"sound_off", Icon::SoundOff}, {"home", Icon::Home},
        {"next", Icon::Next},          {"camera", Icon::Camera},
        {"gear", Icon::Gear},          {"grid", Icon::Grid},
        {"plus", Icon::Plus},          {"minus", Icon::Minus},
        {"trash", Icon::Trash},        {"rot_left", Icon::RotLeft},
        {"rot_right", Icon::RotRight}, {"close", Icon::Close},
        {"mail", Icon::Mail},          {"star", Icon::Star},
        {"hand", Icon::Hand},          {"finger", Icon::Finger},
        {"palette", Icon::Palette},    {"pattern", Icon::Pattern},
        {"sticker", Icon::Sticker},    {"nail_shape", Icon::NailShape},
        {"bracelet", Icon::Bracelet},  {"ring", Icon::Ring},
        {"shoe", Icon::Shoe},          {"anklet", Icon::Anklet}};
    auto it = m.find(n);
    return it == m.end() ? Icon::Star : it->second;
}

// The width goes unnamed because cairo_paint covers the whole clip area whatever its size; only
// the height matters, as the length of the vertical blend.
void gradientBg(cairo_t* cr, double, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context took its own reference in cairo_set_source, so this releases just the local one.
    // Without it the pattern would leak on each call.
    cairo_pattern_destroy(g);
}

// Paints from back to front: gradient, large side shapes, the scene's own decoration, then small
// sparkles over everything. The random numbers come from one generator seeded with the job's name,
// so an extra draw anywhere shifts whatever is placed after it.
void background(cairo_t* cr, const Job& j) {
    const double w = j.width, h = j.height;
    const int k = param(j, "hue", 0);
    const Rgb a = lighter(hue(k), 0.55), b = lighter(hue(k + 1), 0.75);
    gradientBg(cr, w, h, a, b);
    Rng rng(hashSeed(j.name));
    // Large soft shapes in the corners, never in the middle of the play area.
    for (int i = 0; i < 7; ++i) {
        // Odd shapes go to the left fifth and even ones to the right fifth. At a width of 1000 the
        // centres lie in 0 to 200 or 800 to 1000, and with a radius of up to 110 a shape can reach
        // in to about 310.
        const double x = (i % 2) ? rng.range(0, w * 0.2) : rng.range(w * 0.8, w);
        const double y = rng.range(0, h);
        const double r = rng.range(50, 110);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // The hue also picks which shape comes first: hue 0 starts with a heart, hue 1 with a
        // star. The star takes one more random number than the others, so a change of hue moves
        // the later shapes as well.
        switch ((i + k) % 3) {
            case 0:
                heart(cr, x, y, r);
                break;
            case 1:
                star(cr, x, y, r, 0.5, 5, rng.range(0, 1));
                break;
            default:
                ellipse(cr, x, y, r, r);
                break;
        }
        set(cr, pal::white, 0.28);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    const std::string scene = j.params.value("scene", std::string());
    // Nothing is drawn at the top, where the settings gear and its panel are: a row there reads
    // as a bar that ought to fill.
    if (scene == "salon" || scene == "spa") {  // bubbles rising in the lower corners
        for (int i = 0; i < 8; ++i) {
            const double x = (i % 2) ? rng.range(20, w * 0.16) : rng.range(w * 0.84, w - 20);
            const double y = rng.range(h * 0.45, h * 0.7), r = rng.range(10, 26);
            ellipse(cr, x, y, r, r);
            set(cr, pal::white, 0.35);
            // Keeps the path, so that the stroke below rims the same ellipse. A plain fill would
            // clear it and leave nothing to stroke.
            cairo_fill_preserve(cr);
            set(cr, pal::white, 0.7);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    } else if (scene == "nails") {
        for (int i = 0; i < 12; ++i) {
            sparkle(cr, rng.range(0, w), rng.range(0, h), rng.range(8, 18), pal::white, 0.6);
        }
    } else if (scene == "dress") {
        cairo_rectangle(cr, 0, h * 0.82, w, h * 0.18);
        set(cr, lighter(pal::lilac, 0.3), 0.6);
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            ellipse(cr, w * (0.1 + i * 0.16), h * 0.06, 40, 24);
            set(cr, pal::white, 0.5);
            cairo_fill(cr);
        }
    }
    for (int i = 0; i < 25; ++i)
        sparkle(cr, rng.range(0, w), rng.range(0, h), rng.range(4, 10), pal::white, 0.7);
}

// The gradient has to come first, since it paints over the whole surface; the girl, the name and
// the hearts are then laid on top.
void splash(cairo_t* cr, const Job& j) {
    gradientBg(cr, j.width, j.height, lighter(pal::pink, 0.4), lighter(pal::lilac, 0.5));
    // The whole girl stands above her name.
    girl(cr, j.width / 2.0, j.height * 0.2, 0.95, pal::pink, 1);
    text(cr, "Lumivelle", j.width / 2.0, j.height * 0.86, 96, pal::white);
    // Five hearts at 0.2, 0.35, 0.5, 0.65 and 0.8 of the width, so the row is centred. The commas
    // make outline, colour and fill one statement, which keeps them all inside the loop without
    // braces.
    for (int i = 0; i < 5; ++i)
        heart(cr, j.width * (0.2 + i * 0.15), j.height * 0.94, 16), set(cr, hue(i)), cairo_fill(cr);
}

void title(cairo_t* cr, const Job& j) {
    const double w = j.width, h = j.height;
    // The band is 0.6 of the height tall and its corner radius is 0.3 of the height, exactly half,
    // so both ends come out as half circles.
    roundRect(cr, 10, h * 0.22, w - 20, h * 0.6, h * 0.3);
    fillGloss(cr, pal::lilac, w / 2, h / 2, w / 2, 3);
    text(cr, "Lumivelle", w / 2, h * 0.5, h * 0.42, pal::white);
    heart(cr, w * 0.08, h * 0.25, 20);
    fillGloss(cr, pal::pink, w * 0.08, h * 0.25, 20, 3);
    heart(cr, w * 0.93, h * 0.8, 16);
    fillGloss(cr, pal::pink, w * 0.93, h * 0.8, 16, 3);
    text(cr, "beauty salon", w / 2, h * 0.9, h * 0.13, pal::sun);
}

// Centre and radius are taken from the width alone, so the picture is expected to be square.
void sparkleFamily(cairo_t* cr, const Job& j) {
    const double c = j.width / 2.0;
    softDot(cr, c, c, c, pal::white, 0.6);
    star(cr, c, c, c * 0.95, 0.18, 4);
    fillOutline(cr, lighter(pal::sun, 0.5), 0);
    // The same four-pointed figure at about half the size, turned by 45 degrees so that its points
    // fall between the long ones.
    star(cr, c, c, c * 0.5, 0.25, 4, kPi / 4);
    set(cr, pal::white);
    cairo_fill(cr);
}

void character(cairo_t* cr, const Job& j) {
    girl(cr, j.width / 2.0, j.height * 0.23, j.width / 300.0, pal::pink, 1);
}

// One job description can serve a whole row of buttons: the picture's index, written as a string,
// is the key into the optional "hues" and "icons" objects. Without those objects the single "hue"
// and "icon" values apply to every index.
void button(cairo_t* cr, const Job& j) {
    const double c = std::min(j.width, j.height) / 2.0;
    const std::string key = std::to_string(at(j, 0, 0));
    // The test for "hues" comes first because a const JSON object must not be indexed with a
    // missing key. With hues of {"3": 5}, index 3 gets hue 5 and index 4, which is not listed,
    // gets hue 0.
    const int h = j.params.contains("hues") ? j.params["hues"].value(key, 0) : param(j, "hue", 0);
    const std::string name = j.params.contains("icons")
                                 ? j.params["icons"].value(key, std::string("star"))
                                 : j.params.value("icon", std::string("star"));
    // For a 100 x 100 picture c is 50, so the radius is 46 and the centre is at y 48: the disc
    // spans 2 to 94 vertically, leaving 2 pixels above it and 6 below.
    roundButton(cr, j.width / 2.0, j.height / 2.0 - 2, c - 4, hue(h));
    icon(cr, iconNamed(name), j.width / 2.0, j.height / 2.0 - 2, (c - 4) * 0.62);
}

// The icon is placed by the height and the label by the width, so a longer pill moves its text to
// the right while the icon stays near the left end. With no "text" the pill carries the icon
// alone.
void pill(cairo_t* cr, const Job& j) {
    const Rgb base = hue(param(j, "hue", 0));
    pillButton(cr, 2, 2, j.width - 4, j.height - 4, base);
    const double r = j.height * 0.3;
    icon(cr, iconNamed(j.params.value("icon", std::string("star"))), j.height * 0.55,
         j.height / 2.0 - 1, r);
    const std::string label = j.params.value("text", std::string());
    if (!label.empty())
        text(cr, label, j.width * 0.58, j.height * 0.47, j.height * 0.36, pal::white);
}

// The parental gate's pictures. Every word card looks alike and every key looks alike, so only
// reading tells them apart: no colour or shape a child could match.
void gateWord(cairo_t* cr, const Job& j) {
    static const char* const kWords[10] = {"zero", "one", "two",   "three", "four",
                                           "five", "six", "seven", "eight", "nine"};
    const double w = j.width, h = j.height;
    roundRect(cr, 4, 4, w - 8, h - 8, h * 0.25);
    fillOutline(cr, pal::cream, 3);
    // The clamp keeps the index inside the ten words: -1 gives "zero" and 12 gives "nine".
    text(cr, kWords[std::clamp(at(j, 0, 0), 0, 9)], w / 2, h / 2, h * 0.5, pal::plum, false);
}

// Uses the same index and the same clamp as gateWord, so index 7 gives "seven" on a card and "7"
// on a key. The hue comes from the job, not from the digit, which keeps the keys alike.
void gateKey(cairo_t* cr, const Job& j) {
    const double c = std::min(j.width, j.height) / 2.0;
    roundButton(cr, j.width / 2.0, j.height / 2.0 - 2, c - 4, hue(param(j, "hue", 4)));
    text(cr, std::to_string(std::clamp(at(j, 0, 0), 0, 9)), j.width / 2.0, j.height / 2.0 - 2,
         c * 0.95, pal::white);
}

void gateSlot(cairo_t* cr, const Job& j) {
    const double w = j.width, h = j.height;
    roundRect(cr, 4, 4, w - 8, h - 8, h * 0.2);
    set(cr, pal::white, 0.55);
    cairo_fill_preserve(cr);
    set(cr, pal::plum, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void card(cairo_t* cr, const Job& j) {
    // The activity number picks the colour, the glyph and the name. Just the name lookup is
    // clamped here; hue and drawActivityGlyph receive the number as it is.
    const int a = at(j, 0, 1);
    const double w = j.width, h = j.height;
    roundRect(cr, 8, 8, w - 16, h - 16, 48);
    set(cr, darker(hue(a), 0.2));
    cairo_fill(cr);
    // The same size as the dark shape below but 4 pixels further left and 6 higher, so the dark
    // one shows as a thick edge on the right and at the bottom.
    roundRect(cr, 4, 2, w - 16, h - 16, 48);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    const Rgb t = lighter(hue(a), 0.6), b = hue(a);
    cairo_pattern_add_color_stop_rgb(g, 0, t.r, t.g, t.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The window runs from 34 to w - 42, so its middle is w / 2 - 4, the same as that of the
    // card's face. The glyph and the name use that x, and the glyph's y of 30 + 0.36 h is the
    // window's vertical middle. Move the window and these must move with it.
    roundRect(cr, 34, 30, w - 76, h * 0.72, 36);
    set(cr, pal::white, 0.85);
    cairo_fill(cr);
    drawActivityGlyph(cr, a, w / 2 - 4, 30 + h * 0.36, std::min(w, h) / 520.0);
    // The empty first entry lets activity numbers 1 to 6 index the names directly; a number of 0
    // or less is clamped to 1 and reads "Face Spa".
    static const char* names[] = {"", "Face Spa", "Makeup", "Nails", "Toes", "Dress Up", "Hair"};
    text(cr, names[std::clamp(a, 1, 6)], w / 2 - 4, h * 0.86, h * 0.08, pal::white);
    shine(cr, 70, 50, 30, 12, 0.5);
}

void stylePicture(cairo_t* cr, const Job& j) {
    const int n = at(j, 0, 1);
    const double w = j.width, h = j.height;
    ellipse(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
    fillGloss(cr, lighter(hue(n + 2), 0.5), w / 2, h / 2, w / 2, 5);
    // Picture n shows the style of the scene it starts: 1 -> Level_3, 2 -> Level_1, 3 -> Level_2.
    static const int styleOf[4] = {0, 3, 1, 2};
    // The finished style, tail or braid included, framed by the medallion.
    const double s = w / 950.0;
    // A cairo clip can only be made smaller, so the save and restore pair is what removes it again
    // after the hair is drawn.
    cairo_save(cr);
    // Lies 3 pixels inside the medallion's edge, so that hair running past the frame is cut off
    // before it covers the rim.
    ellipse(cr, w / 2, h / 2, w / 2 - 9, h / 2 - 9);
    cairo_clip(cr);
    // The offset of 60 is in the drawing's own units and is scaled with it: for a width of 380, s
    // is 0.4 and the hair sits 24 pixels below the centre.
    drawHairStyle(cr, styleOf[std::clamp(n, 1, 3)], 20, w / 2, h / 2 + 60 * s, s);
    cairo_restore(cr);
}

// "left": columns kept clear on the left, so that a panel whose list sits at a fixed offset from
// its left edge leaves more of the scene beside it uncovered.
void panel(cairo_t* cr, const Job& j) {
    const double left = paramD(j, "left", 0);
    const double w = j.width - left, h = j.height;
    const Rgb c = hue(param(j, "hue", 1));
    // The default corner is measured on the narrowed panel, after "left" has been taken off: a job
    // 600 wide with left 100 and a height of 400 has a shorter side of 400 and a radius of 72.
    const double r = paramD(j, "radius", std::min(w, h) * 0.18);
    // Moves the origin to the panel's own left edge, so the code below can draw from 0 to w.
    // Nothing here undoes the shift, so whatever is drawn later on this context is shifted too.
    cairo_translate(cr, left, 0);
    roundRect(cr, 3, 3, w - 6, h - 6, r);
    fillGloss(cr, lighter(c, 0.35), w * 0.3, h * 0.3, std::max(w, h), 3);
    // This line is inset 9 pixels more than the outer edge, so its radius is 9 smaller and the two
    // corners stay concentric: 36 outside gives 27 inside. The floor of 2 keeps a small "radius"
    // from turning negative.
    roundRect(cr, 12, 12, w - 24, h - 24, std::max(2.0, r - 9));
    set(cr, pal::white, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Rng rng(hashSeed(j.name));
    for (int i = 0; i < 6; ++i)
        sparkle(cr, rng.range(16, w - 16), rng.range(16, h - 16), 5, pal::white, 0.6);
}

// The desktop's exit dialog. Stay: a heart with the title's play triangle in it, on mint (go on
// playing). Leave: an open door with an arrow going out of it, on coral. No house: the game's
// house button means the chooser.
void exitButton(cairo_t* cr, const Job& j) {
    const double c = std::min(j.width, j.height) / 2.0, cx = j.width / 2.0, cy = j.height / 2.0 - 2;
    const double r = c - 4;
    // Any kind other than "leave", a missing one included, draws the stay button.
    const bool leave = j.params.value("kind", std::string("stay")) == "leave";
    roundButton(cr, cx, cy, r, leave ? pal::coral : pal::mint);
    // The round joins and caps set here last until the restore at the end, so they apply to both
    // pictures and do not leak to the caller.
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (!leave) {
        heart(cr, cx, cy + r * 0.05, r * 0.62);
        fillOutline(cr, pal::white, r * 0.06);
        // The corners' x offsets average to about -0.01 r, so the triangle is centred by its
        // weight. Centring its box instead would make it look pushed to the left.
        cairo_move_to(cr, cx - r * 0.14, cy - r * 0.2);
        cairo_line_to(cr, cx + r * 0.24, cy + r * 0.02);
        cairo_line_to(cr, cx - r * 0.14, cy + r * 0.24);
        cairo_close_path(cr);
        fillOutline(cr, pal::pink, r * 0.04);
    } else {
        // The doorway, dark, in a white frame.
        const double dx = cx - r * 0.62, dy = cy - r * 0.55, dw = r * 0.62, dh = r * 1.1;
        cairo_rectangle(cr, dx, dy, dw, dh);
        set(cr, darker(pal::plum, 0.2));
        cairo_fill_preserve(cr);
        set(cr, pal::white);
        cairo_set_line_width(cr, r * 0.09);
        cairo_stroke(cr);
        // The door swung open towards us, hinged on the left.
        cairo_move_to(cr, dx, dy);
        // The leaf covers the left half of the doorway, so the right half stays dark and shows the
        // opening that the arrow leaves through.
        cairo_line_to(cr, dx + dw * 0.5, dy + dh * 0.1);
        cairo_line_to(cr, dx + dw * 0.5, dy + dh * 1.04);
        cairo_line_to(cr, dx, dy + dh);
        cairo_close_path(cr);
        fillOutline(cr, pal::sun, r * 0.05);
        ellipse(cr, dx + dw * 0.4, dy + dh * 0.55, r * 0.04, r * 0.04);
        set(cr, pal::plum);
        cairo_fill(cr);
        // The arrow out of the doorway.
        const double ay = cy + r * 0.02;
        // The seven corners mirror about ay: the shaft is 0.12 r to either side and the head 0.34
        // r. The tail starts inside the opening, right of the door leaf, and the arrow is drawn
        // last so that it passes over the door frame.
        cairo_move_to(cr, cx - r * 0.1, ay - r * 0.12);
        cairo_line_to(cr, cx + r * 0.32, ay - r * 0.12);
        cairo_line_to(cr, cx + r * 0.32, ay - r * 0.34);
        cairo_line_to(cr, cx + r * 0.76, ay);
        cairo_line_to(cr, cx + r * 0.32, ay + r * 0.34);
        cairo_line_to(cr, cx + r * 0.32, ay + r * 0.12);
        cairo_line_to(cr, cx - r * 0.1, ay + r * 0.12);
        cairo_close_path(cr);
        fillOutline(cr, pal::white, r * 0.05);
    }
    cairo_restore(cr);
}

void dimmer(cairo_t* cr, const Job&) {
    set(cr, darker(pal::plum, 0.4));
    cairo_paint(cr);
}

void starFamily(cairo_t* cr, const Job& j) {
    const double c = j.width / 2.0;
    const bool on = param(j, "on", 0) != 0;
    // Both states fill the same outline, so a lit star laid over an unlit one fits it exactly.
    star(cr, c, c + 3, c - 5, 0.5);
    if (on) {
        fillGloss(cr, pal::sun, c, c, c, 3);
        shine(cr, c - c * 0.25, c - c * 0.2, c * 0.15, c * 0.08);
    } else {
        fillOutline(cr, {0.85, 0.82, 0.88}, 3);
    }
}

void loading(cairo_t* cr, const Job& j) {
    const int f = at(j, 0, 1);
    const double c = j.width / 2.0;
    softDot(cr, c, c, c, pal::white, 0.35);
    for (int i = 0; i < 8; ++i) {
        // Each frame turns the ring by 22.5 degrees, half the 45 degree gap between hearts; y
        // points down, so a growing angle runs clockwise.
        const double a = -kPi / 2 + i * kPi / 4 + (f - 1) * kPi / 8;
        // Two opposite hearts are lit: 3 and 7 in frame 1, 2 and 6 in frame 2. Heart 3 stands at
        // 45 degrees in frame 1 and heart 2 at 22.5 in frame 2, so the light travels backwards
        // while the ring itself turns forwards.
        const bool lit = (i + f) % 4 == 0;
        heart(cr, c + std::cos(a) * c * 0.62, c + std::sin(a) * c * 0.62, lit ? c * 0.14 : c * 0.1);
        fillOutline(cr, lit ? pal::pink : lighter(hue(i), 0.4), 2.5);
    }
    ellipse(cr, c, c, c * 0.3, c * 0.3);
    fillGloss(cr, pal::lilac, c, c, c * 0.3, 3);
    // Frame f shows f dots, gathered in one path and filled together below. Four dots run from
    // -0.15 c to +0.15 c and so fill the row evenly about the centre.
    for (int d = 0; d < f; ++d)
        ellipse(cr, c - c * 0.15 + d * c * 0.1, c, c * 0.035, c * 0.035);
    set(cr, pal::white);
    cairo_fill(cr);
}

// Rodrigues' rotation of a colour about the grey axis (the hue layers' turn), clipped to 0..1.
Rgb turnedAboutGrey(Rgb v, double angle) {
    // k is each component of the unit grey axis and dot is the colour's length along it. A grey
    // has no cross part and comes back unchanged, whatever the angle.
    const double k = 1 / std::sqrt(3.0), dot = k * (v.r + v.g + v.b);
    const double c = std::cos(angle), s = std::sin(angle);
    auto channel = [&](double x, double cross) {
        // Pure red turned by 120 degrees: red is -0.5 + 0.5 = 0 and green is 0.5 + 0.5 = 1, so it
        // becomes pure green. At 180 degrees red would be -0.33, which is why the result is
        // clamped.
        return std::clamp(x * c + cross * s + k * dot * (1 - c), 0.0, 1.0);
    };
    return {channel(v.r, k * (v.b - v.g)), channel(v.g, k * (v.r - v.b)),
            channel(v.b, k * (v.g - v.r))};
}

// "thumb" and "bg" are drawn and return early; any other part gets the rainbow, with "progress"
// more saturated than the rest.
void slider(cairo_t* cr, const Job& j) {
    const std::string part = j.params.value("part", std::string("track"));
    const double w = j.width, h = j.height;
    if (part == "thumb") {
        ellipse(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
        fillGloss(cr, pal::white, w / 2, h / 2, w / 2, 3);
        heart(cr, w / 2, h / 2, w * 0.2);
        set(cr, pal::pink);
        cairo_fill(cr);
        return;
    }
    if (part == "bg") {
        roundRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
        fillGloss(cr, lighter(pal::lilac, 0.4), w / 2, h / 2, w / 2, 3);
        return;
    }
    // One rainbow from red at the left end, turning once about the grey axis exactly as a hue
    // layer turns over the slider: drawn turned by an item's hue, the colour under the thumb is
    // the item's colour at that value.
    roundRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    const Rgb red = part == "progress" ? Rgb{1.0, 0.25, 0.25} : Rgb{1.0, 0.45, 0.45};
    // Cairo blends in straight lines between stops, while the turn follows a curve that is also
    // clipped, so it is sampled every 7.5 degrees. Stop 16 lies a third of the way along, at 120
    // degrees, where the progress red of (1, 0.25, 0.25) has become (0.25, 1, 0.25). The last stop
    // is a full turn, so both ends match.
    constexpr int kStops = 48;
    for (int i = 0; i <= kStops; ++i) {
        const Rgb c = turnedAboutGrey(red, 2 * kPi * i / kStops);
        cairo_pattern_add_color_stop_rgb(g, double(i) / kStops, c.r, c.g, c.b);
    }
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Stroke arrows: the body runs through the checkpoints (given y up, in the image's own space).
void arrowHint(cairo_t* cr, const Job& j) {
    const double h = j.height;
    std::vector<std::pair<double, double>> p;
    for (const auto& q : j.params.at("points"))
        p.emplace_back(q.at(0).get<double>(), h - q.at(1).get<double>());
    auto path = [&]() {
        cairo_move_to(cr, p[0].first, p[0].second);
        // The middle point serves as both control points. It pulls the curve towards itself, while
        // the curve starts and ends exactly on the outer two.
        if (p.size() == 3)
            cairo_curve_to(cr, p[1].first, p[1].second, p[1].first, p[1].second, p[2].first,
                           p[2].second);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // cairo_stroke clears the path, so it is built again for each of the three passes. Widths 22
    // and 15 leave a plum rim of 3.5 pixels on either side of the yellow.
    path();
    set(cr, pal::plum);
    cairo_set_line_width(cr, 22);
    cairo_stroke(cr);
    path();
    set(cr, pal::sun);
    cairo_set_line_width(cr, 15);
    cairo_stroke(cr);
    path();
    set(cr, pal::white, 0.8);
    // The round caps add 2 pixels to both ends of a dash at width 4, so 6 on and 10 off are seen
    // as 10 painted and 6 clear.
    double dashes[] = {6, 10};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Back to solid lines, or later strokes on this context would be dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);
    const auto [ex, ey] = p.back();
    // A cubic curve ends in the direction from its last control point to its end. That control
    // point is the middle point here, so the head lines up with the shaft.
    const auto [bx, by] = p[p.size() - 2];
    // A head well wider than the shaft, so that the way of the stroke shows past the hand.
    const double a = std::atan2(ey - by, ex - bx);
    // (ux, uy) points along the stroke and (-uy, ux) across it. For a stroke ending at (100, 50)
    // and heading right, the tip is at (112, 50), the barbs are at (66, 74) and (66, 26), and the
    // notch is at (76.2, 50).
    const double ux = std::cos(a), uy = std::sin(a), back = 34, half = 24;
    cairo_move_to(cr, ex + ux * 12, ey + uy * 12);
    cairo_line_to(cr, ex - ux * back - uy * half, ey - uy * back + ux * half);
    cairo_line_to(cr, ex - ux * back * 0.7, ey - uy * back * 0.7);
    cairo_line_to(cr, ex - ux * back + uy * half, ey - uy * back - ux * half);
    cairo_close_path(cr);
    fillOutline(cr, pal::coral, 3);
}

void circleHint(cairo_t* cr, const Job& j) {
    const double c = j.width / 2.0;
    softDot(cr, c, c, c - 2, pal::white, 0.3);
    ellipse(cr, c, c, c - 8, c - 8);
    double dashes[] = {14, 8};
    cairo_set_dash(cr, dashes, 2, 0);
    set(cr, pal::pink);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // The inner ring is meant to be solid, so the dash pattern must be cleared before it is
    // stroked.
    cairo_set_dash(cr, nullptr, 0, 0);
    ellipse(cr, c, c, c - 20, c - 20);
    set(cr, pal::white, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A pointing hand, fingertip at the top-left corner of the picture.
void pointerHand(cairo_t* cr, double x, double y, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    cairo_rotate(cr, -0.5);
    roundRect(cr, -12, 0, 24, 60, 12);
    fillOutline(cr, pal::skin, 3);
    roundRect(cr, -28, 40, 64, 56, 22);
    fillOutline(cr, pal::skin, 3);
    // The folded fingers are 20 wide but only 11 apart, so each one overlaps the one before it.
    // Drawing order gives the depth here: they cover the palm, which covers the base of the
    // pointing finger.
    for (int i = 0; i < 3; ++i) {
        roundRect(cr, 4 + i * 11 - 12, 36 + i * 2, 20, 26, 9);
        fillOutline(cr, pal::skin, 2.5);
    }
    roundRect(cr, -22, 92, 52, 22, 8);
    fillOutline(cr, pal::sky, 3);
    ellipse(cr, 0, 8, 7, 6);
    set(cr, pal::pink);
    cairo_fill(cr);
    cairo_restore(cr);
}

void pointer(cairo_t* cr, const Job& j) {
    pointerHand(cr, j.width * 0.3, j.height * 0.08, j.width / 110.0);
}

void tapHere(cairo_t* cr, const Job& j) {
    const double w = j.width, h = j.height;
    for (int i = 0; i < 3; ++i) {
        // The rings have radii 10, 19 and 28 and fade from 0.9 to 0.4. They share their centre
        // with the fingertip below, so changing one position means changing both.
        ellipse(cr, w * 0.3, h * 0.3, 10 + i * 9, 10 + i * 9);
        set(cr, pal::white, 0.9 - i * 0.25);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    pointerHand(cr, w * 0.3, h * 0.3, h / 140.0);
}

void dot(cairo_t* cr, const Job& j) {
    const double c = j.width / 2.0;
    // The brush: opaque out to `core` of the radius, then a short soft edge, so that dots stamped
    // closely along a stroke make one wide band with a soft rim.
    if (const double core = paramD(j, "core", 0); core > 0) {
        cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c - 1);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        // Two stops of full opacity hold the middle solid: with a core of 0.8 the fade takes up
        // the last fifth of the radius. Beyond the end circle cairo repeats the last stop, which
        // is transparent, so painting the whole surface leaves the corners clear.
        cairo_pattern_add_color_stop_rgba(g, core, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        return;
    }
    softDot(cr, c, c, c - 1, pal::white, 1.0);
    ellipse(cr, c, c, c * 0.45, c * 0.45);
    set(cr, pal::white);
    cairo_fill(cr);
}

void pstar(cairo_t* cr, const Job& j) {
    const double c = j.width / 2.0;
    softDot(cr, c, c, c, pal::white, 0.5);
    star(cr, c, c, c * 0.95, 0.3, 4);
    set(cr, pal::white);
    cairo_fill(cr);
}

void bar(cairo_t* cr, const Job& j) {
    const double w = j.width, h = j.height;
    const Rgb c = hue(param(j, "hue", 1));
    // Made larger than the picture on purpose: it starts 20 pixels left of it and ends 20 right of
    // it and 48 below, so just the upper edge and part of its rounded corners are visible.
    roundRect(cr, -20, 8, w + 40, h + 40, 60);
    fillGloss(cr, lighter(c, 0.3), w / 2, h * 0.2, w, 4);
    roundRect(cr, 14, 24, w - 28, h, 44);
    set(cr, pal::white, 0.3);
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
        // Twelve hearts have eleven gaps between them, hence the division by 11: the first is at
        // 30 and the last at w - 30. A width of 720 spaces them 60 apart.
        heart(cr, 30 + i * (w - 60) / 11.0, 20, 6);
        set(cr, pal::white, 0.7);
        cairo_fill(cr);
    }
}

// The program's icon: the girl on a glossy candy tile. Drawn at 256 px and scaled, so the small
// sizes of a desktop menu keep the same proportions and outline.
void appIcon(cairo_t* cr, const Job& j) {
    // After this scale the numbers below are in a 256 unit square. At 128 pixels k is 0.5, so an
    // outline of 6 units comes out 3 pixels wide.
    const double k = std::min(j.width, j.height) / 256.0;
    cairo_scale(cr, k, k);
    roundRect(cr, 12, 12, 232, 232, 56);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 12, 0, 244);
    const Rgb top = lighter(pal::pink, 0.25), bottom = pal::lilac;
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // Confines the girl to the rounded tile; the restore lifts that limit before the shine,
    // sparkle and heart are added.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    girl(cr, 128, 118, 0.56, pal::mint, 1);
    cairo_restore(cr);
    set(cr, pal::plum);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    shine(cr, 60, 40, 26, 9, 0.5);
    sparkle(cr, 206, 58, 22, pal::white);
    heart(cr, 46, 206, 16);
    fillOutline(cr, pal::pink, 3);
}

// Pairs the picture names with their drawing functions. The functions are local to this file, so a
// new one cannot be reached from outside until it has an entry here. The unnamed namespace also
// lets PicSpa.cpp use r1, r2 and so on for its own entries without a clash.
const RegisterPicture r1("background", background), r2("splash", splash), r3("title", title),
    r4("sparkle", sparkleFamily), r5("character", character), r6("button", button),
    r7("pill", pill), r8("card", card), r9("style", stylePicture), r10("panel", panel),
    r11("dimmer", dimmer), r12("star", starFamily), r13("loading", loading), r14("slider", slider),
    r15("arrowhint", arrowHint), r16("circlehint", circleHint), r17("pointer", pointer),
    r18("taphere", tapHere), r19("dot", dot), r20("pstar", pstar), r21("bar", bar),
    r22("gateword", gateWord), r23("gatekey", gateKey), r24("gateslot", gateSlot),
    r25("appicon", appIcon), r26("exitbutton", exitButton);

}  // namespace
}  // namespace assetgen
