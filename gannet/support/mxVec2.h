#pragma once

#include "gannet/support/mxUtility.h"

namespace gannet {

struct mxMat3;

struct mxVec2 {
    mxScalar x;
    mxScalar y;
};

// Every operation writes its first argument and returns it.
mxVec2* mxVec2Fill(mxVec2* out, mxScalar x, mxScalar y);
mxScalar mxVec2Length(const mxVec2* v);
mxScalar mxVec2LengthSq(const mxVec2* v);
// A zero vector gives a result that is not finite.
mxVec2* mxVec2Normalize(mxVec2* out, const mxVec2* in);
mxVec2* mxVec2Add(mxVec2* out, const mxVec2* a, const mxVec2* b);
mxVec2* mxVec2Subtract(mxVec2* out, const mxVec2* a, const mxVec2* b);
mxScalar mxVec2Dot(const mxVec2* a, const mxVec2* b);
mxVec2* mxVec2Scale(mxVec2* out, const mxVec2* in, mxScalar s);
// Applies the 2-D transform held in a 3x3 matrix, translation included.
mxVec2* mxVec2Transform(mxVec2* out, const mxVec2* v, const mxMat3* m);
bool mxVec2AreEqual(const mxVec2* a, const mxVec2* b);

} // namespace gannet
