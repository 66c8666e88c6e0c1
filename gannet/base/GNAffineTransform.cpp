/*
 * Builds, combines and applies 2D affine transforms held as six floats. Functions return a new
 * value and leave their arguments unchanged, so calls can be chained. Translating, scaling and
 * rotating put the new step in front: a point passes through that step first and then through t.
 * The point and size functions without underscores forward to their underscored twins, which hold
 * the arithmetic.
 */
#include "gannet/base/GNAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace gannet {

GNAffineTransform __GNAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return GNAffineTransform{a, b, c, d, tx, ty};
}

GNAffineTransform GNAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return __GNAffineTransformMake(a, b, c, d, tx, ty);
}

GNAffineTransform GNAffineTransformMakeIdentity() {
    return GNAffineTransformIdentity;
}

GNPoint __GNPointApplyAffineTransform(const GNPoint& point, const GNAffineTransform& t) {
    // The terms are summed in double and rounded to float once at the end. With a = 2, c = 0 and
    // tx = 5, the point (3, 4) gives x = 2 * 3 + 0 * 4 + 5 = 11.
    double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return GNPoint(static_cast<float>(x), static_cast<float>(y));
}

GNPoint GNPointApplyAffineTransform(const GNPoint& point, const GNAffineTransform& t) {
    return __GNPointApplyAffineTransform(point, t);
}

GNSize __GNSizeApplyAffineTransform(const GNSize& size, const GNAffineTransform& t) {
    // The result keeps its sign: with a = -1 and c = 0 a width of 10 becomes -10.
    double width = static_cast<double>(t.a) * size.width + static_cast<double>(t.c) * size.height;
    double height = static_cast<double>(t.b) * size.width + static_cast<double>(t.d) * size.height;
    return GNSize(static_cast<float>(width), static_cast<float>(height));
}

GNSize GNSizeApplyAffineTransform(const GNSize& size, const GNAffineTransform& t) {
    return __GNSizeApplyAffineTransform(size, t);
}

GNRect GNRectApplyAffineTransform(const GNRect& rect, const GNAffineTransform& t) {
    float top = rect.getMinY();
    float left = rect.getMinX();
    float right = rect.getMaxX();
    float bottom = rect.getMaxY();

    GNPoint topLeft = GNPointApplyAffineTransform(GNPoint(left, top), t);
    GNPoint topRight = GNPointApplyAffineTransform(GNPoint(right, top), t);
    GNPoint bottomLeft = GNPointApplyAffineTransform(GNPoint(left, bottom), t);
    GNPoint bottomRight = GNPointApplyAffineTransform(GNPoint(right, bottom), t);

    // A rotation or flip can make any corner the smallest, so all four are compared. A quarter
    // turn (a = 0, b = 1, c = -1, d = 0) takes the rect at (0, 0) of size 2 x 1 to the one at (-1,
    // 0) of size 1 x 2.
    float minX = std::min({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
    float maxX = std::max({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
    float minY = std::min({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
    float maxY = std::max({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
    return GNRect(minX, minY, maxX - minX, maxY - minY);
}

GNAffineTransform GNAffineTransformTranslate(const GNAffineTransform& t, float x, float y) {
    // The offset goes through t's linear part before it joins tx and ty: under a scale of 2,
    // translating by 10 adds 20.
    return __GNAffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * x + t.c * y, t.ty + t.b * x + t.d * y);
}

GNAffineTransform GNAffineTransformScale(const GNAffineTransform& t, float sx, float sy) {
    return __GNAffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

GNAffineTransform GNAffineTransformRotate(const GNAffineTransform& t, float angle) {
    float sine = static_cast<float>(std::sin(static_cast<double>(angle)));
    float cosine = static_cast<float>(std::cos(static_cast<double>(angle)));
    // Starting from the identity this gives a = d = cosine, b = sine and c = -sine, so a positive
    // angle turns (1, 0) towards (0, 1).
    return __GNAffineTransformMake(t.a * cosine + t.c * sine, t.b * cosine + t.d * sine,
                                   t.c * cosine - t.a * sine, t.d * cosine - t.b * sine, t.tx, t.ty);
}

GNAffineTransform GNAffineTransformConcat(const GNAffineTransform& t1, const GNAffineTransform& t2) {
    // The order matters: scaling by 2 and then moving by 10 takes x = 1 to 12, the other order
    // takes it to 22.
    return __GNAffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                                   t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                                   t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

bool GNAffineTransformEqualToTransform(const GNAffineTransform& t1, const GNAffineTransform& t2) {
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

GNAffineTransform GNAffineTransformInvert(const GNAffineTransform& t) {
    // For a = d = 2, b = c = 0 and tx = 6 the determinant is 4, so the inverse has a = 0.5 and tx
    // = 0.25 * (0 - 2 * 6) = -3; x = 1 maps to 8 and back to 1.
    float inverseDeterminant = 1.0f / (t.a * t.d - t.b * t.c);
    return __GNAffineTransformMake(inverseDeterminant * t.d, -inverseDeterminant * t.b,
                                   -inverseDeterminant * t.c, inverseDeterminant * t.a,
                                   inverseDeterminant * (t.c * t.ty - t.d * t.tx),
                                   inverseDeterminant * (t.b * t.tx - t.a * t.ty));
}

} // namespace gannet
