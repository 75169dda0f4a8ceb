/*
 * Builds and multiplies the column-major 4x4 matrices that carry 2D points to clip space; the
 * factories start from the default identity and overwrite just the entries they need.
 */
#pragma once

#include "platform/core/Types.hpp"

namespace lumi {

// 4x4 matrix in GL's column-major order: m[column * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Mat4 identity() { return {}; }

    // Maps x in [left, right] and y in [bottom, top] onto clip space [-1, 1].
    static constexpr Mat4 ortho(float left, float right, float bottom, float top, float zNear = -1,
                                float zFar = 1) {
        Mat4 r;
        r.m[0] = 2 / (right - left);
        r.m[5] = 2 / (top - bottom);
        r.m[10] = -2 / (zFar - zNear);
        // Shifts the range's centre to 0: with left 0 and right 768, m[0] is 2/768 and m[12] is
        // -1, so x = 768 lands on 1.
        r.m[12] = -(right + left) / (right - left);
        r.m[13] = -(top + bottom) / (top - bottom);
        r.m[14] = -(zFar + zNear) / (zFar - zNear);
        return r;
    }

    static constexpr Mat4 fromAffine(const AffineTransform& t) {
        Mat4 r;
        r.m[0] = t.a;
        r.m[1] = t.b;
        r.m[4] = t.c;
        r.m[5] = t.d;
        r.m[12] = t.tx;
        r.m[13] = t.ty;
        return r;
    }

    constexpr Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                // Row of this times column of o, so the product applies o first, then this.
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += m[k * 4 + row] * o.m[c * 4 + k];
                r.m[c * 4 + row] = s;
            }
        return r;
    }

    constexpr bool operator==(const Mat4&) const = default;
};

}  // namespace lumi
