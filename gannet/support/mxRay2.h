#pragma once

#include "gannet/support/mxVec2.h"

namespace gannet {

// A 2-D ray whose segment runs from start to start + dir.
struct mxRay2 {
    mxVec2 start;
    mxVec2 dir;
};

mxRay2* mxRay2Fill(mxRay2* out, mxScalar px, mxScalar py, mxScalar vx, mxScalar vy);
// False for a segment parallel to the ray or a crossing outside either segment; out is written only on a hit.
bool mxRay2IntersectLineSegment(const mxRay2* ray, const mxVec2* p1, const mxVec2* p2, mxVec2* out);
// The nearest crossing of the triangle's edges closer than 10000 and that edge's normal; normalOut may be
// null. Nothing is written without such a crossing.
bool mxRay2IntersectTriangle(const mxRay2* ray, const mxVec2* p1, const mxVec2* p2, const mxVec2* p3,
                             mxVec2* out, mxVec2* normalOut);

} // namespace gannet
