#pragma once

// Vector math on points taken as vectors.

#include "gannet/base/GNGeometry.h"

namespace gannet {

inline GNPoint gnpNeg(const GNPoint& p) {
    return -p;
}
inline GNPoint gnpAdd(const GNPoint& p, const GNPoint& q) {
    return p + q;
}
inline GNPoint gnpSub(const GNPoint& p, const GNPoint& q) {
    return p - q;
}
inline GNPoint gnpMult(const GNPoint& p, float s) {
    return p * s;
}
inline GNPoint gnpMidpoint(const GNPoint& p, const GNPoint& q) {
    return (p + q) * 0.5f;
}
inline float gnpDot(const GNPoint& p, const GNPoint& q) {
    return p.x * q.x + p.y * q.y;
}
inline float gnpCross(const GNPoint& p, const GNPoint& q) {
    return p.x * q.y - p.y * q.x;
}
// Turned 90 degrees counter-clockwise.
inline GNPoint gnpPerp(const GNPoint& p) {
    return GNPoint(-p.y, p.x);
}
// Turned 90 degrees clockwise.
inline GNPoint gnpRPerp(const GNPoint& p) {
    return GNPoint(p.y, -p.x);
}
inline GNPoint gnpProject(const GNPoint& p, const GNPoint& q) {
    return q * (gnpDot(p, q) / gnpDot(q, q));
}
// p rotated by the angle of q and scaled by its length.
inline GNPoint gnpRotate(const GNPoint& p, const GNPoint& q) {
    return GNPoint(p.x * q.x - p.y * q.y, p.x * q.y + p.y * q.x);
}
inline GNPoint gnpUnrotate(const GNPoint& p, const GNPoint& q) {
    return GNPoint(p.x * q.x + p.y * q.y, p.y * q.x - p.x * q.y);
}
inline float gnpLengthSQ(const GNPoint& p) {
    return gnpDot(p, p);
}
inline float gnpDistanceSQ(const GNPoint& p, const GNPoint& q) {
    return gnpLengthSQ(p - q);
}

float gnpLength(const GNPoint& p);
float gnpDistance(const GNPoint& p, const GNPoint& q);
// (1, 0) for the zero vector.
GNPoint gnpNormalize(const GNPoint& p);
GNPoint gnpForAngle(float angle);
float gnpToAngle(const GNPoint& p);

// The bounds may come in either order.
float clampf(float value, float bound1, float bound2);
GNPoint gnpClamp(const GNPoint& p, const GNPoint& minInclusive, const GNPoint& maxInclusive);
inline GNPoint gnpFromSize(const GNSize& s) {
    return GNPoint(s.width, s.height);
}
GNPoint gnpCompOp(const GNPoint& p, float (*function)(float));
GNPoint gnpLerp(const GNPoint& a, const GNPoint& b, float alpha);
inline bool gnpFuzzyEqual(const GNPoint& a, const GNPoint& b, float variance) {
    return a.fuzzyEquals(b, variance);
}
inline GNPoint gnpCompMult(const GNPoint& a, const GNPoint& b) {
    return GNPoint(a.x * b.x, a.y * b.y);
}
inline float gnpAngleSigned(const GNPoint& a, const GNPoint& b) {
    return a.getAngle(b);
}
// Unsigned angle in radians between the two vectors.
float gnpAngle(const GNPoint& a, const GNPoint& b);
inline GNPoint gnpRotateByAngle(const GNPoint& p, const GNPoint& pivot, float angle) {
    return p.rotateByAngle(pivot, angle);
}

// Intersection of line A-B with line C-D: s is the parameter along A->B, t along C->D. False for a
// degenerate or parallel line; lines lying on each other give true with s and t left unscaled.
// Either out pointer may be null.
bool gnpLineIntersect(const GNPoint& A, const GNPoint& B, const GNPoint& C, const GNPoint& D, float* s,
                      float* t);
// Both parameters in [0, 1], bounds included.
bool gnpSegmentIntersect(const GNPoint& A, const GNPoint& B, const GNPoint& C, const GNPoint& D);
// GNPointZero when the lines do not intersect.
GNPoint gnpIntersectPoint(const GNPoint& A, const GNPoint& B, const GNPoint& C, const GNPoint& D);

} // namespace gannet
