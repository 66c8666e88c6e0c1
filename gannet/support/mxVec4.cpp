/*
 * Does 4-component vector arithmetic and multiplies vectors by column-stored 4x4 matrices, singly
 * or over strided arrays. Unlike in the 3-component transforms, w is an ordinary input here: it
 * scales the translation column, and the result is not divided by it. Scaling goes through
 * normalisation, so it sets a length and does not multiply one.
 */
#include "gannet/support/mxVec4.h"

#include "gannet/support/mxMat4.h"

#include <cmath>
#include <cstddef>

namespace gannet {

mxVec4* mxVec4Fill(mxVec4* out, mxScalar x, mxScalar y, mxScalar z, mxScalar w) {
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

mxVec4* mxVec4Assign(mxVec4* out, const mxVec4* in) {
    if (out != in) {
        *out = *in;
    }
    return out;
}

mxScalar mxVec4Length(const mxVec4* v) {
    return std::sqrt(mxVec4LengthSq(v));
}

mxScalar mxVec4LengthSq(const mxVec4* v) {
    return v->x * v->x + v->y * v->y + v->z * v->z + v->w * v->w;
}

mxVec4* mxVec4Normalize(mxVec4* out, const mxVec4* in) {
    mxScalar inverseLength = 1.0f / mxVec4Length(in);
    return mxVec4Fill(out, in->x * inverseLength, in->y * inverseLength, in->z * inverseLength,
                      in->w * inverseLength);
}

mxVec4* mxVec4Add(mxVec4* out, const mxVec4* a, const mxVec4* b) {
    return mxVec4Fill(out, a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w);
}

mxVec4* mxVec4Subtract(mxVec4* out, const mxVec4* a, const mxVec4* b) {
    return mxVec4Fill(out, a->x - b->x, a->y - b->y, a->z - b->z, a->w - b->w);
}

mxScalar mxVec4Dot(const mxVec4* a, const mxVec4* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

mxVec4* mxVec4Scale(mxVec4* out, const mxVec4* in, mxScalar s) {
    // The input's own length drops out: (0, 0, 0, 2) scaled by 3 gives (0, 0, 0, 3), not 6. A zero
    // vector has no direction and gives components that are not finite.
    mxVec4 unit;
    mxVec4Normalize(&unit, in);
    return mxVec4Fill(out, unit.x * s, unit.y * s, unit.z * s, unit.w * s);
}

mxVec4* mxVec4Transform(mxVec4* out, const mxVec4* v, const mxMat4* m) {
    const mxScalar* e = m->mat;
    const mxVec4 in = *v;
    return mxVec4Fill(out, e[0] * in.x + e[4] * in.y + e[8] * in.z + e[12] * in.w,
                      e[1] * in.x + e[5] * in.y + e[9] * in.z + e[13] * in.w,
                      e[2] * in.x + e[6] * in.y + e[10] * in.z + e[14] * in.w,
                      e[3] * in.x + e[7] * in.y + e[11] * in.z + e[15] * in.w);
}

mxVec4* mxVec4TransformArray(mxVec4* out, unsigned int outStride, const mxVec4* in, unsigned int inStride,
                             const mxMat4* m, unsigned int count) {
    for (unsigned int k = 0; k < count; ++k) {
        // The index is widened first so that the product is not cut to 32 bits where size_t is
        // larger. Each vector is read whole before its result is written, so an array can be
        // transformed in place when both strides match.
        mxVec4Transform(out + size_t(k) * outStride, in + size_t(k) * inStride, m);
    }
    return out;
}

bool mxVec4AreEqual(const mxVec4* a, const mxVec4* b) {
    return mxAlmostEqual(a->x, b->x) && mxAlmostEqual(a->y, b->y) && mxAlmostEqual(a->z, b->z) &&
           mxAlmostEqual(a->w, b->w);
}

} // namespace gannet
