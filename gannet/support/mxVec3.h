#pragma once

#include "gannet/support/mxUtility.h"

namespace gannet {

struct mxMat4;

struct mxVec3 {
    mxScalar x;
    mxScalar y;
    mxScalar z;
};

// Every operation writes its first argument and returns it.
mxVec3* mxVec3Fill(mxVec3* out, mxScalar x, mxScalar y, mxScalar z);
mxVec3* mxVec3Zero(mxVec3* out);
mxVec3* mxVec3Assign(mxVec3* out, const mxVec3* in);
mxScalar mxVec3Length(const mxVec3* v);
mxScalar mxVec3LengthSq(const mxVec3* v);
// A zero vector gives a result that is not finite.
mxVec3* mxVec3Normalize(mxVec3* out, const mxVec3* in);
mxVec3* mxVec3Add(mxVec3* out, const mxVec3* a, const mxVec3* b);
mxVec3* mxVec3Subtract(mxVec3* out, const mxVec3* a, const mxVec3* b);
mxVec3* mxVec3Scale(mxVec3* out, const mxVec3* in, mxScalar s);
mxScalar mxVec3Dot(const mxVec3* a, const mxVec3* b);
mxVec3* mxVec3Cross(mxVec3* out, const mxVec3* a, const mxVec3* b);
mxVec3* mxVec3Transform(mxVec3* out, const mxVec3* v, const mxMat4* m);
mxVec3* mxVec3TransformNormal(mxVec3* out, const mxVec3* v, const mxMat4* m);
// Transforms (x, y, z, 1) and divides by the resulting w.
mxVec3* mxVec3TransformCoord(mxVec3* out, const mxVec3* v, const mxMat4* m);
// Exact only when m is a rotation plus a translation.
mxVec3* mxVec3InverseTransform(mxVec3* out, const mxVec3* v, const mxMat4* m);
mxVec3* mxVec3InverseTransformNormal(mxVec3* out, const mxVec3* v, const mxMat4* m);
bool mxVec3AreEqual(const mxVec3* a, const mxVec3* b);

} // namespace gannet
