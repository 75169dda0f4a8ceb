// Shared declarations of the asset generator: the job of one file, the drawing families and the
// cairo helpers every family uses so that all pictures share one palette and one outline style.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace assetgen {

using Json = nlohmann::json;

struct Job {
    std::string name;      // file name inside the pack
    std::string family;    // drawing or synthesis family
    std::vector<int> idx;  // the values of the name's "%d" fields, in order
    int width = 0;
    int height = 0;
    Json params;
    bool fit = false;  // shrink the drawing about the centre until it lies inside the canvas
};

struct Rgb {
    double r, g, b;
};

namespace pal {
constexpr Rgb pink{1.0, 0.435, 0.659};
constexpr Rgb lilac{0.710, 0.612, 1.0};
constexpr Rgb mint{0.435, 0.890, 0.757};
constexpr Rgb sky{0.498, 0.784, 1.0};
constexpr Rgb sun{1.0, 0.827, 0.431};
constexpr Rgb coral{1.0, 0.541, 0.420};
constexpr Rgb cream{1.0, 0.957, 0.902};
constexpr Rgb plum{0.353, 0.227, 0.369};
constexpr Rgb white{1, 1, 1};
constexpr Rgb skin{1.0, 0.855, 0.757};
constexpr Rgb skinShade{0.949, 0.722, 0.627};
constexpr Rgb hair{0.545, 0.341, 0.231};
}  // namespace pal

Rgb hue(int i);  // the i-th item colour: a ring of bright hues, distinct for i = 0..11
Rgb hsv(double h, double s, double v);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);
Rgb darker(Rgb c, double t);

void set(cairo_t* cr, Rgb c, double a = 1.0);
void fillOutline(cairo_t* cr, Rgb fill, double lw = 3.0, double alpha = 1.0);
void fillGloss(cairo_t* cr, Rgb base, double cx, double cy, double r, double lw = 3.0);
void shine(cairo_t* cr, double x, double y, double rx, double ry, double a = 0.7);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double r, double inner, int points = 5,
          double rot = 0);
void heart(cairo_t* cr, double cx, double cy, double s);
void flower(cairo_t* cr, double cx, double cy, double r, Rgb petal, Rgb centre, int petals = 5);
void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double a = 1.0);
void softDot(cairo_t* cr, double cx, double cy, double r, Rgb c, double a);
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb fill,
          bool outline = true);

// Sticker-like motif k (0..11): heart, star, flower, butterfly, rainbow, crown, smiley, cherry,
// moon, diamond, bow, cloud; drawn centred, about 2r wide.
void motif(cairo_t* cr, int k, double cx, double cy, double r, Rgb c);

// Icons drawn in white for round buttons.
enum class Icon {
    Play,
    SoundOn,
    SoundOff,
    Home,
    Next,
    Camera,
    Gear,
    Grid,
    Plus,
    Minus,
    Trash,
    RotLeft,
    RotRight,
    Close,
    Mail,
    Star,
    Hand,
    Finger,
    Palette,
    Pattern,
    Sticker,
    NailShape,
    Bracelet,
    Ring,
    Shoe,
    Anklet
};
void icon(cairo_t* cr, Icon ic, double cx, double cy, double r, Rgb c = pal::white);
void roundButton(cairo_t* cr, double cx, double cy, double r, Rgb base);
void pillButton(cairo_t* cr, double x, double y, double w, double h, Rgb base);

// Maps design points (y up) of the 768 x 1024 layout onto an image of size (w, h) whose centre
// sits at design point (px, py), so that a layer lines up with the scene by construction.
void sceneFrame(cairo_t* cr, int w, int h, double px, double py);

// Nail shape s (1..8) filling the box (x, y, w, h) of an image (y down, tip at the top).
void nailPath(cairo_t* cr, int shape, double x, double y, double w, double h);
int nailHeight(int shape);
constexpr int kNailWidth = 253;
constexpr int kToeWidth = 275;
constexpr int kToeHeight = 441;

unsigned hashSeed(const std::string& s);
struct Rng {
    unsigned s;
    explicit Rng(unsigned seed) : s(seed ? seed : 1u) {}
    unsigned next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double uni() { return (next() & 0xffffff) / double(0x1000000); }
    double range(double a, double b) { return a + (b - a) * uni(); }
};

using PictureFn = std::function<void(cairo_t*, const Job&)>;
std::map<std::string, PictureFn>& pictureFamilies();
struct RegisterPicture {
    RegisterPicture(const char* family, PictureFn fn) { pictureFamilies()[family] = std::move(fn); }
};

bool renderPicture(const Job& job, const std::string& path, std::string& error);
bool makeSound(const Job& job, const std::string& path, const std::string& tmpDir,
               std::string& error);
bool writeParticle(const Job& job, const std::string& path, std::string& error);
bool writeSeed(const Job& job, const std::string& path, std::string& error);

int param(const Job& j, const char* key, int fallback);
double paramD(const Job& j, const char* key, double fallback);
int at(const Job& j, size_t i, int fallback = 0);

}  // namespace assetgen
