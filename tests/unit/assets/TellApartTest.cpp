// Pictures a child who cannot read must tell apart by their look alone: the chooser's hand and
// foot cards, the makeup category buttons, the two under-eye pads that each fit one eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Png.hpp"
#include "spa/SpaTools.hpp"
#include "unit/assets/Pack.hpp"

namespace fs = std::filesystem;

namespace lumi {
namespace {

struct Rgba {
    double r, g, b, a;
};

struct Picture {
    Image image;
    Rgba at(int x, int y) const {
        const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
        return {double(p[0]), double(p[1]), double(p[2]), double(p[3])};
    }
};

Picture load(const std::string& name) {
    Picture p;
    std::string reason;
    EXPECT_TRUE(decodePngFile((test::packDir() / name).string(), false, p.image, reason))
        << name << ": " << reason;
    return p;
}

// A set of pixels of one picture size, with the mean colour of its pixels.
struct Figure {
    int width = 0, height = 0;
    std::vector<bool> in;
    double r = 0, g = 0, b = 0;
    size_t count = 0;
};

double overlap(const Figure& a, const Figure& b) {  // intersection over union
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.in.size(); ++i) {
        both += a.in[i] && b.in[i];
        either += a.in[i] || b.in[i];
    }
    return either ? double(both) / double(either) : 1.0;
}

double colourDistance(const Figure& a, const Figure& b) {
    return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b);
}

template <typename Pred>
Figure figureOf(const Picture& p, int x0, int y0, int x1, int y1, Pred isFigure) {
    Figure f;
    f.width = p.image.width;
    f.height = p.image.height;
    f.in.assign(size_t(f.width) * f.height, false);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba c = p.at(x, y);
            if (!isFigure(c)) continue;
            f.in[size_t(y) * f.width + x] = true;
            f.r += c.r, f.g += c.g, f.b += c.b;
            ++f.count;
        }
    if (f.count) f.r /= f.count, f.g /= f.count, f.b /= f.count;
    return f;
}

void hsv(const Rgba& c, double& h, double& s, double& v) {
    const double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    v = mx / 255.0;
    s = mx > 0 ? d / mx : 0;
    h = 0;
    if (d <= 0) return;
    if (mx == c.r)
        h = 60 * std::fmod((c.g - c.b) / d + 6, 6);
    else if (mx == c.g)
        h = 60 * ((c.b - c.r) / d + 2);
    else
        h = 60 * ((c.r - c.g) / d + 4);
}

// The limb on a chooser card: what is drawn on the card's white window.
Figure limbOf(const Picture& card) {
    const int w = card.image.width, h = card.image.height;
    return figureOf(card, 40, 40, w - 46, int(30 + h * 0.72) - 10, [](const Rgba& c) {
        return c.a > 200 && (std::min({c.r, c.g, c.b}) < 225);
    });
}

// The outline of a figure, widened by `r` pixels: where two limbs differ in shape.
Figure outlineOf(const Figure& f, int r) {
    Figure o = f;
    o.in.assign(f.in.size(), false);
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < f.width && y < f.height && f.in[size_t(y) * f.width + x];
    };
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            if (!inside(x, y) ||
                (inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1)))
                continue;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < f.width && y + dy < f.height)
                        o.in[size_t(y + dy) * f.width + x + dx] = true;
        }
    return o;
}

TEST(TellApart, TheToesCardShowsAFootNotTheNailsCardsHand) {
    const Figure hand = limbOf(load("Main_Level_3.png")), foot = limbOf(load("Main_Level_4.png"));
    ASSERT_GT(hand.count, 5000u);
    ASSERT_GT(foot.count, 5000u);
    EXPECT_LT(overlap(outlineOf(hand, 4), outlineOf(foot, 4)), 0.3)
        << "the hand and the foot have nearly one outline";
}

// The icon on a category button: inside the rim, what is not a tint or shade of the button's
// own colour (another hue, a dark line, white).
Figure iconOf(const Picture& button) {
    const int w = button.image.width, h = button.image.height;
    double baseHue, s, v;
    hsv(button.at(w / 2, h - 16), baseHue, s, v);
    return figureOf(button, 14, 12, w - 14, h - 16, [&](const Rgba& c) {
        if (c.a < 200) return false;
        double hh, ss, vv;
        hsv(c, hh, ss, vv);
        const double dh = std::min(std::fabs(hh - baseHue), 360 - std::fabs(hh - baseHue));
        return vv < 0.45 || (ss < 0.12 && vv > 0.9) || (ss > 0.2 && dh > 25);
    });
}

TEST(TellApart, MakeupCategoryButtonsDifferInShapeOrColour) {
    std::vector<Figure> icons;
    for (int c = 1; c <= 11; ++c) {
        icons.push_back(iconOf(load("Botam_makup_item_" + std::to_string(c) + ".png")));
        EXPECT_GT(icons.back().count, 1200u) << "category " << c << " has hardly any picture";
    }
    for (size_t a = 0; a < icons.size(); ++a)
        for (size_t b = a + 1; b < icons.size(); ++b) {
            const double shape = 1 - overlap(icons[a], icons[b]);
            const double colour = colourDistance(icons[a], icons[b]);
            EXPECT_TRUE(shape > 0.5 || colour > 70)
                << "categories " << a + 1 << " and " << b + 1 << " look alike: shape differs by "
                << shape << ", colour by " << colour;
        }
}

// Each dark-circle pad, as the scene shows it (the second piece mirrored), hugs one eye: its
// thick end lies toward that eye's outer corner, left on the screen for slot 0, right for slot 1.
TEST(TellApart, EachUnderEyePadShowsWhichEyeItFits) {
    for (int t : {18, 24}) {
        const SpaTool& tool = spaTool(t);
        ASSERT_EQ(tool.family, SpaFamily::DarkCirclePad);
        const std::string name = tool.image ? tool.image : "Spa_Use_tool_18.png";
        const Picture p = load(name);
        double mass = 0, moment = 0;
        int x0 = p.image.width, x1 = -1;
        for (int y = 0; y < p.image.height; ++y)
            for (int x = 0; x < p.image.width; ++x) {
                const double a = p.at(x, y).a;
                if (a < 128) continue;
                mass += a;
                moment += a * x;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
            }
        ASSERT_GT(mass, 0) << name;
        double lean = (moment / mass - (x0 + x1) / 2.0) / double(x1 - x0 + 1);
        if (tool.mirrored) lean = -lean;
        const double side = tool.padSlot == 0 ? -1 : 1;
        EXPECT_GT(lean * side, 0.05) << name << " (piece " << t << ", slot " << tool.padSlot
                                     << ") does not lean toward its eye: " << lean;
    }
}

}  // namespace
}  // namespace lumi
