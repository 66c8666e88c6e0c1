/*
 * Computes lengths, angles, clamping, interpolation and line intersections for points taken as
 * vectors. Angles are measured on normalized vectors, so length does not affect them, and the
 * segment test and the intersection point both build on the line solver's two parameters. The
 * functions keep no state.
 */
#include "gannet/base/GNPointExtension.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace gannet {

float gnpLength(const GNPoint& p) {
    return std::sqrt(gnpLengthSQ(p));
}

float gnpDistance(const GNPoint& p, const GNPoint& q) {
    return gnpLength(p - q);
}

GNPoint gnpNormalize(const GNPoint& p) {
    float length = gnpLength(p);
    // Dividing by a zero length would give not-a-number, so the zero vector gets a fixed
    // direction.
    if (length == 0.0f) {
        return GNPoint(1.0f, 0.0f);
    }
    return p / length;
}

GNPoint gnpForAngle(float angle) {
    return GNPoint(std::cos(angle), std::sin(angle));
}

float gnpToAngle(const GNPoint& p) {
    return std::atan2(p.y, p.x);
}

float clampf(float value, float bound1, float bound2) {
    if (bound1 > bound2) {
        std::swap(bound1, bound2);
    }
    // A not-a-number value fails both comparisons and comes out as the upper bound.
    return value < bound1 ? bound1 : value < bound2 ? value : bound2;
}

GNPoint gnpClamp(const GNPoint& p, const GNPoint& minInclusive, const GNPoint& maxInclusive) {
    return GNPoint(clampf(p.x, minInclusive.x, maxInclusive.x), clampf(p.y, minInclusive.y, maxInclusive.y));
}

GNPoint gnpCompOp(const GNPoint& p, float (*function)(float)) {
    return GNPoint(function(p.x), function(p.y));
}

// alpha is not clamped, so values outside 0 to 1 extrapolate beyond a or b.
GNPoint gnpLerp(const GNPoint& a, const GNPoint& b, float alpha) {
    return a * (1.0f - alpha) + b * alpha;
}

float gnpAngle(const GNPoint& a, const GNPoint& b) {
    // Rounding can push the dot product of parallel unit vectors just past 1, where acos has no value.
    float cosine = clampf(gnpDot(gnpNormalize(a), gnpNormalize(b)), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    if (std::fabs(angle) < FLT_EPSILON) {
        return 0.0f;
    }
    return angle;
}

bool gnpLineIntersect(const GNPoint& A, const GNPoint& B, const GNPoint& C, const GNPoint& D, float* s,
                      float* t) {
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }
    GNPoint BA = B - A;
    GNPoint DC = D - C;
    GNPoint AC = A - C;
    // Solves A + s*BA = C + t*DC by cross products. For (0,0)-(2,0) and (1,-1)-(1,1) the
    // denominator is 4 and both numerators are 2, so s and t are 0.5 and the lines meet at (1,0).
    float denominator = DC.y * BA.x - DC.x * BA.y;
    float sValue = DC.x * AC.y - DC.y * AC.x;
    float tValue = BA.x * AC.y - BA.y * AC.x;
    bool intersects = true;
    // Parallel directions: the division is skipped, and a zero numerator marks the lines as lying
    // on each other.
    if (denominator == 0.0f) {
        intersects = sValue == 0.0f || tValue == 0.0f;
    } else {
        sValue /= denominator;
        tValue /= denominator;
    }
    if (s) {
        *s = sValue;
    }
    if (t) {
        *t = tValue;
    }
    return intersects;
}

bool gnpSegmentIntersect(const GNPoint& A, const GNPoint& B, const GNPoint& C, const GNPoint& D) {
    float s = 0.0f;
    float t = 0.0f;
    return gnpLineIntersect(A, B, C, D, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

// Works on whole lines, so the point may lie outside both segments. A real crossing at the origin
// gives the same value as no crossing.
GNPoint gnpIntersectPoint(const GNPoint& A, const GNPoint& B, const GNPoint& C, const GNPoint& D) {
    float s = 0.0f;
    float t = 0.0f;
    if (gnpLineIntersect(A, B, C, D, &s, &t)) {
        return A + (B - A) * s;
    }
    return GNPointZero;
}

} // namespace gannet
