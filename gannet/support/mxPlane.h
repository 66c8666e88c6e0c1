#pragma once

#include "gannet/support/mxUtility.h"

namespace gannet {

struct mxVec3;
struct mxVec4;

// The points p with a p.x + b p.y + c p.z + d = 0.
struct mxPlane {
    mxScalar a;
    mxScalar b;
    mxScalar c;
    mxScalar d;
};

enum mxPointPlaneClass {
    POINT_INFRONT_OF_PLANE = 0,
    POINT_BEHIND_PLANE = 1,
    POINT_ON_PLANE = 2,
};

mxScalar mxPlaneDot(const mxPlane* p, const mxVec4* v);
mxScalar mxPlaneDotCoord(const mxPlane* p, const mxVec3* v);
mxScalar mxPlaneDotNormal(const mxPlane* p, const mxVec3* v);
// Out is the first argument and is returned.
mxPlane* mxPlaneFromPointNormal(mxPlane* out, const mxVec3* point, const mxVec3* normal);
// Collinear points give a plane that is not finite.
mxPlane* mxPlaneFromPoints(mxPlane* out, const mxVec3* p1, const mxVec3* p2, const mxVec3* p3);
mxPlane* mxPlaneNormalize(mxPlane* out, const mxPlane* p);
// Points within 0.001 of the plane count as on it.
mxPointPlaneClass mxPlaneClassifyPoint(const mxPlane* p, const mxVec3* point);

} // namespace gannet
