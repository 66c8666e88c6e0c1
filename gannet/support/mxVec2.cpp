/*
 * Computes 2-D vector sums, products, lengths and matrix transforms; results go through
 * mxVec2Fill, whose by-value arguments are worked out before out changes, so out may also be an
 * operand.
 */
#include "gannet/support/mxVec2.h"

#include "gannet/support/mxMat3.h"

#include <cmath>

namespace gannet {

mxVec2* mxVec2Fill(mxVec2* out, mxScalar x, mxScalar y) {
    out->x = x;
    out->y = y;
    return out;
}

mxScalar mxVec2Length(const mxVec2* v) {
    return std::sqrt(mxVec2LengthSq(v));
}

mxScalar mxVec2LengthSq(const mxVec2* v) {
    return v->x * v->x + v->y * v->y;
}

mxVec2* mxVec2Normalize(mxVec2* out, const mxVec2* in) {
    mxScalar inverseLength = 1.0f / mxVec2Length(in);
    return mxVec2Fill(out, in->x * inverseLength, in->y * inverseLength);
}

mxVec2* mxVec2Add(mxVec2* out, const mxVec2* a, const mxVec2* b) {
    return mxVec2Fill(out, a->x + b->x, a->y + b->y);
}

mxVec2* mxVec2Subtract(mxVec2* out, const mxVec2* a, const mxVec2* b) {
    return mxVec2Fill(out, a->x - b->x, a->y - b->y);
}

mxScalar mxVec2Dot(const mxVec2* a, const mxVec2* b) {
    return a->x * b->x + a->y * b->y;
}

mxVec2* mxVec2Scale(mxVec2* out, const mxVec2* in, mxScalar s) {
    return mxVec2Fill(out, in->x * s, in->y * s);
}

// The matrix is stored by columns with the translation in elements 6 and 7, so the point (1, 0)
// maps to (e[0] + e[6], e[1] + e[7]); elements 2, 5 and 8 are not read.
mxVec2* mxVec2Transform(mxVec2* out, const mxVec2* v, const mxMat3* m) {
    const mxScalar* e = m->mat;
    return mxVec2Fill(out, e[0] * v->x + e[3] * v->y + e[6], e[1] * v->x + e[4] * v->y + e[7]);
}

bool mxVec2AreEqual(const mxVec2* a, const mxVec2* b) {
    return mxAlmostEqual(a->x, b->x) && mxAlmostEqual(a->y, b->y);
}

} // namespace gannet
