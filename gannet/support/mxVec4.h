#pragma once

#include "gannet/support/mxUtility.h"

namespace gannet {

struct mxMat4;

struct mxVec4 {
    mxScalar x;
    mxScalar y;
    mxScalar z;
    mxScalar w;
};

// Every operation writes its first argument and returns it.
mxVec4* mxVec4Fill(mxVec4* out, mxScalar x, mxScalar y, mxScalar z, mxScalar w);
mxVec4* mxVec4Assign(mxVec4* out, const mxVec4* in);
mxScalar mxVec4Length(const mxVec4* v);
mxScalar mxVec4LengthSq(const mxVec4* v);
// A zero vector gives a result that is not finite.
mxVec4* mxVec4Normalize(mxVec4* out, const mxVec4* in);
mxVec4* mxVec4Add(mxVec4* out, const mxVec4* a, const mxVec4* b);
mxVec4* mxVec4Subtract(mxVec4* out, const mxVec4* a, const mxVec4* b);
mxScalar mxVec4Dot(const mxVec4* a, const mxVec4* b);
// Unlike the 2- and 3-component scale: a vector of length s in the direction of in.
mxVec4* mxVec4Scale(mxVec4* out, const mxVec4* in, mxScalar s);
// out = m x v.
mxVec4* mxVec4Transform(mxVec4* out, const mxVec4* v, const mxMat4* m);
// Strides are counted in vectors; returns out.
mxVec4* mxVec4TransformArray(mxVec4* out, unsigned int outStride, const mxVec4* in, unsigned int inStride,
                             const mxMat4* m, unsigned int count);
bool mxVec4AreEqual(const mxVec4* a, const mxVec4* b);

} // namespace gannet
