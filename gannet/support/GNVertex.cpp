/*
 * Widens a poly-line into pairs of edge points for a triangle strip, then untwists the strip. Each
 * point is moved half the stroke both ways along a direction chosen from its neighbours; a second
 * pass asks gnVertexLineIntersect whether the diagonals of each quad cross and swaps a pair where
 * they do not. With a non-zero offset the vertices of the point before it must already be filled,
 * as the joining quad is tested too.
 */
#include "gannet/support/GNVertex.h"

#include "gannet/base/GNPointExtension.h"

#include <cmath>
#include <utility>

namespace gannet {

namespace {

constexpr float kMiterBelowRadians = 1.2217305f;    // 70 degrees
constexpr float kBisectorBelowRadians = 2.9670596f; // 170 degrees

} // namespace

void gnVertexLineToPolygon(const GNPoint* points, float stroke, gnVertex2F* vertices, uint32_t offset,
                           uint32_t count) {
    const uint32_t n = offset + count;
    if (n <= 1) {
        return;
    }
    const float halfStroke = stroke * 0.5f;

    for (uint32_t i = offset; i < n; ++i) {
        const GNPoint p = points[i];
        GNPoint direction;
        if (i == 0) {
            direction = gnpPerp(gnpNormalize(p - points[1]));
        } else if (i == n - 1) {
            direction = gnpPerp(gnpNormalize(points[i - 1] - p));
        } else {
            const GNPoint toNext = gnpNormalize(points[i + 1] - p);
            const GNPoint toPrevious = gnpNormalize(points[i - 1] - p);
            // The angle at the point between its two neighbours: 180 degrees on a straight run,
            // near 0 where the line folds back. Rounding can push the dot product just past 1 or
            // -1; acosf then gives NaN, which fails both tests below.
            const float angle = acosf(toNext.x * toPrevious.x + toNext.y * toPrevious.y);
            if (angle < kMiterBelowRadians) {
                direction = gnpPerp(gnpNormalize(gnpMidpoint(toNext, toPrevious)));
            } else if (angle < kBisectorBelowRadians) {
                // With neighbours along (1, 0) and (0, 1) this gives about (0.707, 0.707), the
                // line that halves the corner.
                direction = gnpNormalize(gnpMidpoint(toNext, toPrevious));
            } else {
                // Nearly straight, or no angle at all (NaN): across the chord of the neighbours.
                direction = gnpPerp(gnpNormalize(points[i + 1] - points[i - 1]));
            }
        }
        const GNPoint left = p + direction * halfStroke;
        const GNPoint right = p - direction * halfStroke;
        vertices[2 * i] = {left.x, left.y};
        vertices[2 * i + 1] = {right.x, right.y};
    }

    // A quad whose diagonals do not cross would draw as a bow tie.
    for (uint32_t i = offset == 0 ? 0 : offset - 1; i + 1 < n; ++i) {
        // p3 and p4 refer to the next point's pair, so a swap is already seen when the following
        // quad is tested.
        const gnVertex2F& p1 = vertices[2 * i];
        const gnVertex2F& p2 = vertices[2 * i + 1];
        const gnVertex2F& p3 = vertices[2 * i + 2];
        const gnVertex2F& p4 = vertices[2 * i + 3];
        float s = 0.0f;
        const bool crosses = gnVertexLineIntersect(p1, p4, p2, p3, &s);
        if (!crosses || s < 0.0f || s > 1.0f) {
            std::swap(vertices[2 * i + 2], vertices[2 * i + 3]);
        }
    }
}

bool gnVertexLineIntersect(const gnVertex2F& A, const gnVertex2F& B, const gnVertex2F& C, const gnVertex2F& D,
                           float* s) {
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }

    // With A at the origin and B turned onto the positive x axis, the crossing is where C-D meets y = 0.
    const float bx = B.x - A.x;
    const float by = B.y - A.y;
    float cx = C.x - A.x;
    float cy = C.y - A.y;
    float dx = D.x - A.x;
    float dy = D.y - A.y;

    const float lengthAB = std::sqrt(bx * bx + by * by);
    const float cosine = bx / lengthAB;
    const float sine = by / lengthAB;

    // turnedX holds the new x because the y below still needs the old one.
    float turnedX = cx * cosine + cy * sine;
    cy = cy * cosine - cx * sine;
    cx = turnedX;
    turnedX = dx * cosine + dy * sine;
    dy = dy * cosine - dx * sine;
    dx = turnedX;

    // Equal heights after the turn mean parallel lines, and the division below would be by zero.
    // Otherwise, A (0, 0), B (4, 0), C (0, -1), D (2, 1) meet at x = 1, so s is 0.25.
    if (cy == dy) {
        return false;
    }
    if (s) {
        *s = (dx + (cx - dx) * dy / (dy - cy)) / lengthAB;
    }
    return true;
}

} // namespace gannet
