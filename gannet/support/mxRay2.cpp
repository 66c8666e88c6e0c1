/*
 * Intersects a 2D ray with a line segment, and with a triangle by trying its three edges and
 * keeping the nearest hit. The ray reaches only from its start to start + dir, so the length of
 * dir limits what it can hit. Output arguments are written only on a hit.
 */
#include "gannet/support/mxRay2.h"

namespace gannet {

namespace {

// The ends may come in either order. The margin matters for segments parallel to an axis, whose
// span has no width and would lose hits to rounding.
bool withinSpan(mxScalar value, mxScalar end1, mxScalar end2) {
    double low = double(mxMin(end1, end2)) - mxEpsilon;
    double high = double(mxMax(end1, end2)) + mxEpsilon;
    return double(value) >= low && double(value) <= high;
}

// Unit normal of the edge from p to q: the edge turned a quarter to the left.
mxVec2 edgeNormal(const mxVec2* p, const mxVec2* q) {
    // An edge from (0, 0) to (2, 0) gives (0, 1), so with y up the normals point into an
    // anticlockwise triangle and out of a clockwise one.
    mxVec2 perpendicular = {-(q->y - p->y), q->x - p->x};
    mxVec2 normal;
    mxVec2Normalize(&normal, &perpendicular);
    return normal;
}

} // namespace

mxRay2* mxRay2Fill(mxRay2* out, mxScalar px, mxScalar py, mxScalar vx, mxScalar vy) {
    mxVec2Fill(&out->start, px, py);
    mxVec2Fill(&out->dir, vx, vy);
    return out;
}

bool mxRay2IntersectLineSegment(const mxRay2* ray, const mxVec2* p1, const mxVec2* p2, mxVec2* out) {
    mxScalar x1 = ray->start.x;
    mxScalar y1 = ray->start.y;
    mxScalar x2 = ray->start.x + ray->dir.x;
    mxScalar y2 = ray->start.y + ray->dir.y;
    mxScalar x3 = p1->x;
    mxScalar y3 = p1->y;
    mxScalar x4 = p2->x;
    mxScalar y4 = p2->y;

    mxScalar denom = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
    // The denominator is the cross product of the two directions. Parallel lines are a miss, even
    // when they overlap.
    if (double(denom) > -mxEpsilon && double(denom) < mxEpsilon) {
        return false;
    }
    // ua is the fraction of dir at the crossing. From (0, 0) with dir (2, 0), a segment from (1,
    // -1) to (1, 1) gives denom 4, ua 0.5 and the point (1, 0).
    mxScalar ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / denom;
    mxScalar x = x1 + ua * (x2 - x1);
    mxScalar y = y1 + ua * (y2 - y1);
    if (!withinSpan(x, x3, x4) || !withinSpan(y, y3, y4)) {
        return false;
    }
    if (!withinSpan(x, x1, x2) || !withinSpan(y, y1, y2)) {
        return false;
    }
    out->x = x;
    out->y = y;
    return true;
}

bool mxRay2IntersectTriangle(const mxRay2* ray, const mxVec2* p1, const mxVec2* p2, const mxVec2* p3,
                             mxVec2* out, mxVec2* normalOut) {
    const mxVec2* edges[3][2] = {{p1, p2}, {p2, p3}, {p3, p1}};
    mxVec2 nearestPoint = {0.0f, 0.0f};
    mxVec2 nearestNormal = {0.0f, 0.0f};
    // Hits this far away or farther do not count, so they cannot report a point that is not on the triangle.
    mxScalar nearestDistance = 10000.0f;
    bool hit = false;
    for (const auto& edge : edges) {
        mxVec2 point;
        if (!mxRay2IntersectLineSegment(ray, edge[0], edge[1], &point)) {
            continue;
        }
        mxVec2 offset;
        mxScalar distance = mxVec2Length(mxVec2Subtract(&offset, &point, &ray->start));
        // At equal distances, as at a shared corner, the earlier edge keeps its normal.
        if (distance < nearestDistance) {
            hit = true;
            nearestDistance = distance;
            nearestPoint = point;
            nearestNormal = edgeNormal(edge[0], edge[1]);
        }
    }
    if (hit) {
        *out = nearestPoint;
        if (normalOut) {
            *normalOut = nearestNormal;
        }
    }
    return hit;
}

} // namespace gannet
