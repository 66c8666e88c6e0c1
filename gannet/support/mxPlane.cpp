/*
 * Builds plane equations from a point and normal or from three points, and measures vectors
 * against them. The three dot functions differ in how d counts: times w, in full for a position,
 * or not at all for a direction. Point classification rests on the position form.
 */
#include "gannet/support/mxPlane.h"

#include "gannet/support/mxVec3.h"
#include "gannet/support/mxVec4.h"

#include <cmath>

namespace gannet {

mxScalar mxPlaneDot(const mxPlane* p, const mxVec4* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}

mxScalar mxPlaneDotCoord(const mxPlane* p, const mxVec3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

mxScalar mxPlaneDotNormal(const mxPlane* p, const mxVec3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

mxPlane* mxPlaneFromPointNormal(mxPlane* out, const mxVec3* point, const mxVec3* normal) {
    mxScalar d = -mxVec3Dot(normal, point);
    out->a = normal->x;
    out->b = normal->y;
    out->c = normal->z;
    out->d = d;
    return out;
}

mxPlane* mxPlaneFromPoints(mxPlane* out, const mxVec3* p1, const mxVec3* p2, const mxVec3* p3) {
    mxVec3 edge1;
    mxVec3 edge2;
    mxVec3Subtract(&edge1, p2, p1);
    mxVec3Subtract(&edge2, p3, p1);
    mxVec3 normal;
    // The order of the points picks the side: (0,0,0), (1,0,0), (0,1,0) give the normal (0, 0, 1),
    // and swapping two of them flips it.
    mxVec3Normalize(&normal, mxVec3Cross(&normal, &edge1, &edge2));
    mxVec3 negated;
    mxVec3Scale(&negated, &normal, -1.0f);
    out->a = normal.x;
    out->b = normal.y;
    out->c = normal.z;
    out->d = mxVec3Dot(&negated, p1);
    return out;
}

mxPlane* mxPlaneNormalize(mxPlane* out, const mxPlane* p) {
    const mxPlane in = *p;
    mxScalar length = std::sqrt(in.a * in.a + in.b * in.b + in.c * in.c);
    out->a = in.a / length;
    out->b = in.b / length;
    out->c = in.c / length;
    // d is divided too, so the plane keeps its points: (0, 0, 2, -4) becomes (0, 0, 1, -2), still
    // z = 2.
    out->d = in.d / length;
    return out;
}

mxPointPlaneClass mxPlaneClassifyPoint(const mxPlane* p, const mxVec3* point) {
    // This is a true distance only for a unit normal; a normal of length 2 halves the tolerance
    // band.
    mxScalar distance = mxPlaneDotCoord(p, point);
    if (distance > 0.001f) {
        return POINT_INFRONT_OF_PLANE;
    }
    if (distance < -0.001f) {
        return POINT_BEHIND_PLANE;
    }
    return POINT_ON_PLANE;
}

} // namespace gannet
