// The one girl of the game, shared by the title, the cards, the spa, makeup and dress-up pictures.
// Local coordinates: y down, origin at the face centre, face half-width 100 * s.
#pragma once

#include "Gen.hpp"

namespace assetgen {

struct FaceStyle {
    bool eyeHoles = false;  // leave the eyes transparent (a layer under the face shows them)
    bool eyes = true;
    bool mouth = true;
    bool cheeks = true;
    bool brows = true;
    Rgb skin = pal::skin;
};

void withLocal(cairo_t* cr, double x, double y, double s = 1.0);  // y-down frame at scene (x, y)
void hairBack(cairo_t* cr, double s, Rgb c, int style);
void hairFront(cairo_t* cr, double s, Rgb c, int style);
void face(cairo_t* cr, double s, const FaceStyle& st);
void eyeWhites(cairo_t* cr, double s, double ex, double ey, double rx, double ry);
void body(cairo_t* cr, double s, Rgb dress, bool legs);  // from the neck (0, 0) downwards
// The paths of body(): the neck, and the torso with its dress.
void neckPath(cairo_t* cr, double s);
void torsoPath(cairo_t* cr, double s);
void armPath(cairo_t* cr, double s, int side);  // side -1 or 1: the arm and its hand
void girl(cairo_t* cr, double cx, double cy, double s, Rgb dress, int hairStyle);

}  // namespace assetgen
