/*
 * Checks the hue matrix and its building blocks against values worked out separately in double
 * precision or by hand. Colours are row vectors multiplied from the left, so each matrix row is
 * the image of one primary. The first tests compare whole rotations with Rodrigues' formula and
 * with known colours. The later ones pin down the signs of the single-axis matrices, the alpha
 * scaling and the order of multiplication.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "makeup/SpriteWithHue.hpp"

namespace {

constexpr double kPi = std::numbers::pi;
// Float rounding of four 3 x 3 products of unit-length rows.
constexpr double kTolerance = 2e-6;

struct Rgb {
    double r, g, b;
};

// Rodrigues' rotation about the unit grey axis k = (1, 1, 1) / sqrt(3), in double precision:
// v cos t + (k x v) sin t + k (k . v)(1 - cos t).
Rgb rodrigues(Rgb v, double angle) {
    const double k = 1 / std::sqrt(3.0);
    const double dot = k * (v.r + v.g + v.b);
    // For pure red this is (0, k, -k), so a positive angle turns red towards green. At a third of
    // a turn green becomes 0.577 * 0.866 + (1/3) * 1.5 = 1, and the other two channels cancel to
    // 0.
    const Rgb cross{k * (v.b - v.g), k * (v.r - v.b), k * (v.g - v.r)};
    const double c = std::cos(angle), s = std::sin(angle);
    return {v.r * c + cross.r * s + k * dot * (1 - c), v.g * c + cross.g * s + k * dot * (1 - c),
            v.b * c + cross.b * s + k * dot * (1 - c)};
}

// A colour as a row vector times the matrix.
Rgb apply(const ColorMatrix m, Rgb v) {
    return {v.r * m[0][0] + v.g * m[1][0] + v.b * m[2][0],
            v.r * m[0][1] + v.g * m[1][1] + v.b * m[2][1],
            v.r * m[0][2] + v.g * m[1][2] + v.b * m[2][2]};
}

void expectNear(Rgb actual, Rgb expected, double tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST(HueMatrix, IsTheRotationAboutTheGreyAxis) {
    const Rgb basis[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The list includes a negative angle and one beyond a full turn, so callers need not bring
    // angles into a range first.
    for (double angle : {0.0, 0.3, kPi / 2, 2.0, kPi, 4.5, 2 * kPi, -1.0, 9.0}) {
        SCOPED_TRACE(angle);
        ColorMatrix m;
        // The reference takes the same angle narrowed to float. Otherwise the rounding of the
        // angle itself would count against the tolerance.
        hueMatrix(m, float(angle));
        // Rows are the images of red, green and blue.
        for (int row = 0; row < 3; ++row)
            expectNear({m[row][0], m[row][1], m[row][2]},
                       rodrigues(basis[row], double(float(angle))), kTolerance);
    }
}

TEST(HueMatrix, TurnsAndKeepsTheColoursItShould) {
    struct Case {
        const char* name;
        double angle;
        Rgb in;
        Rgb out;
    };
    const double third = 2.0 / 3.0;
    const Case cases[] = {
        {"angle 0 is the identity", 0, {0.9, 0.2, 0.4}, {0.9, 0.2, 0.4}},
        {"a full turn is the identity", 2 * kPi, {0.9, 0.2, 0.4}, {0.9, 0.2, 0.4}},
        // Pure red turned half round the grey axis lies on cyan's side: (-1/3, 2/3, 2/3).
        {"pi takes red towards cyan", kPi, {1, 0, 0}, {-1.0 / 3, third, third}},
        {"a third of a turn takes red to green", 2 * kPi / 3, {1, 0, 0}, {0, 1, 0}},
        {"grey stays grey", 1.234, {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}},
        {"white stays white", 4.0, {1, 1, 1}, {1, 1, 1}},
        {"black stays black", 2.5, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorMatrix m;
        hueMatrix(m, float(c.angle));
        // The product is compared unclamped, so a channel may be negative, as in the half turn of
        // red.
        expectNear(apply(m, c.in), c.out, 1e-6);
    }
    // Walks 65 angles from 0 to a full turn, both ends included. Grey stays put only if each
    // column of the matrix sums to 1.
    for (int step = 0; step <= 64; ++step) {
        ColorMatrix m;
        hueMatrix(m, float(step * 2 * kPi / 64));
        const Rgb grey = apply(m, {0.25, 0.25, 0.25});
        EXPECT_NEAR(grey.r, 0.25, 1e-6) << "step " << step;
        EXPECT_NEAR(grey.g, 0.25, 1e-6) << "step " << step;
        EXPECT_NEAR(grey.b, 0.25, 1e-6) << "step " << step;
    }
}

TEST(HueMatrix, RotationBuildersAndPremultipliedAlpha) {
    ColorMatrix x, y, z;
    // The arguments are sine, then cosine: 0.8 lands on the diagonal, and 0.36 + 0.64 = 1 makes it
    // a true rotation. Entries are only copied or negated, so exact comparison holds. For y the
    // minus sign stands in the first row, unlike x and z.
    xRotateMat(x, 0.6f, 0.8f);
    yRotateMat(y, 0.6f, 0.8f);
    zRotateMat(z, 0.6f, 0.8f);
    const float expectedX[3][3] = {{1, 0, 0}, {0, 0.8f, 0.6f}, {0, -0.6f, 0.8f}};
    const float expectedY[3][3] = {{0.8f, 0, -0.6f}, {0, 1, 0}, {0.6f, 0, 0.8f}};
    const float expectedZ[3][3] = {{0.8f, 0.6f, 0}, {-0.6f, 0.8f, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(x[r][c], expectedX[r][c]);
            EXPECT_EQ(y[r][c], expectedY[r][c]);
            EXPECT_EQ(z[r][c], expectedZ[r][c]);
        }

    ColorMatrix m;
    hueMatrix(m, 1.0f);
    // premultiplyAlpha works in place, so it gets a copy and m stays as the reference. Halving a
    // float of this size is exact, so no tolerance is needed.
    ColorMatrix scaled;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            scaled[r][c] = m[r][c];
    premultiplyAlpha(scaled, 0.5f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(scaled[r][c], m[r][c] * 0.5f);
}

// The two inputs do not commute: b * a starts with 2*1 + 0*4 + 1*7 = 9, while a * b would start
// with 4. All the entries are small integers, which floats hold exactly.
TEST(MatrixMult, StoresBTimesAEvenIntoItsOwnArguments) {
    const float a[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    const float b[3][3] = {{2, 0, 1}, {1, 3, 0}, {0, 1, 4}};
    // b * a, by hand.
    const float ba[3][3] = {{9, 12, 16}, {13, 17, 21}, {32, 37, 46}};
    auto expectProduct = [&](const ColorMatrix c, const char* how) {
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(c[r][col], ba[r][col]) << how << " [" << r << "][" << col << "]";
    };
    auto copy = [](const float(&from)[3][3], ColorMatrix to) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                to[r][c] = from[r][c];
    };

    ColorMatrix c;
    matrixMult(a, b, c);
    expectProduct(c, "separate");

    // The result overwrites an input here. Writing entries straight into c would spoil values that
    // later entries still need, so the product has to be finished before it is stored.
    ColorMatrix intoA;
    copy(a, intoA);
    matrixMult(intoA, b, intoA);
    expectProduct(intoA, "c is a");

    ColorMatrix intoB;
    copy(b, intoB);
    matrixMult(a, intoB, intoB);
    expectProduct(intoB, "c is b");
}

}  // namespace
