/*
 * Does 3-D vector arithmetic and applies 4x4 matrices stored by columns, with the translation in
 * elements 12 to 14. Computed results pass by value into mxVec3Fill, so out may be the same vector
 * as an input. The transforms differ in what they take from the matrix: with translation, without
 * it, with a divide by w, or backwards through the transposed 3x3 part.
 */
#include "gannet/support/mxVec3.h"

#include "gannet/support/mxMat4.h"

#include <cmath>

namespace gannet {

mxVec3* mxVec3Fill(mxVec3* out, mxScalar x, mxScalar y, mxScalar z) {
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

mxVec3* mxVec3Zero(mxVec3* out) {
    return mxVec3Fill(out, 0.0f, 0.0f, 0.0f);
}

mxVec3* mxVec3Assign(mxVec3* out, const mxVec3* in) {
    if (out != in) {
        *out = *in;
    }
    return out;
}

mxScalar mxVec3Length(const mxVec3* v) {
    return std::sqrt(mxVec3LengthSq(v));
}

mxScalar mxVec3LengthSq(const mxVec3* v) {
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

mxVec3* mxVec3Normalize(mxVec3* out, const mxVec3* in) {
    mxScalar inverseLength = 1.0f / mxVec3Length(in);
    return mxVec3Fill(out, in->x * inverseLength, in->y * inverseLength, in->z * inverseLength);
}

mxVec3* mxVec3Add(mxVec3* out, const mxVec3* a, const mxVec3* b) {
    return mxVec3Fill(out, a->x + b->x, a->y + b->y, a->z + b->z);
}

mxVec3* mxVec3Subtract(mxVec3* out, const mxVec3* a, const mxVec3* b) {
    return mxVec3Fill(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

mxVec3* mxVec3Scale(mxVec3* out, const mxVec3* in, mxScalar s) {
    return mxVec3Fill(out, in->x * s, in->y * s, in->z * s);
}

mxScalar mxVec3Dot(const mxVec3* a, const mxVec3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// The order of a and b matters: (1, 0, 0) and (0, 1, 0) give (0, 0, 1), and swapping them flips
// the sign.
mxVec3* mxVec3Cross(mxVec3* out, const mxVec3* a, const mxVec3* b) {
    return mxVec3Fill(out, a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
}

mxVec3* mxVec3Transform(mxVec3* out, const mxVec3* v, const mxMat4* m) {
    const mxScalar* e = m->mat;
    return mxVec3Fill(out, e[0] * v->x + e[4] * v->y + e[8] * v->z + e[12],
                      e[1] * v->x + e[5] * v->y + e[9] * v->z + e[13],
                      e[2] * v->x + e[6] * v->y + e[10] * v->z + e[14]);
}

// Directions do not move with the origin, so the translation is left out; any scale in the matrix
// stays in the result.
mxVec3* mxVec3TransformNormal(mxVec3* out, const mxVec3* v, const mxMat4* m) {
    const mxScalar* e = m->mat;
    return mxVec3Fill(out, e[0] * v->x + e[4] * v->y + e[8] * v->z, e[1] * v->x + e[5] * v->y + e[9] * v->z,
                      e[2] * v->x + e[6] * v->y + e[10] * v->z);
}

mxVec3* mxVec3TransformCoord(mxVec3* out, const mxVec3* v, const mxMat4* m) {
    const mxScalar* e = m->mat;
    mxScalar x = e[0] * v->x + e[4] * v->y + e[8] * v->z + e[12];
    mxScalar y = e[1] * v->x + e[5] * v->y + e[9] * v->z + e[13];
    mxScalar z = e[2] * v->x + e[6] * v->y + e[10] * v->z + e[14];
    mxScalar w = e[3] * v->x + e[7] * v->y + e[11] * v->z + e[15];
    // A w of 2 halves the result, and a w of 0 gives components that are not finite.
    return mxVec3Fill(out, x / w, y / w, z / w);
}

mxVec3* mxVec3InverseTransform(mxVec3* out, const mxVec3* v, const mxMat4* m) {
    const mxScalar* e = m->mat;
    // The translation comes off first because the forward transform adds it last; the products
    // below then use the transpose of the 3x3 part, which equals its inverse for a pure rotation.
    mxVec3 d = {v->x - e[12], v->y - e[13], v->z - e[14]};
    return mxVec3Fill(out, d.x * e[0] + d.y * e[1] + d.z * e[2], d.x * e[4] + d.y * e[5] + d.z * e[6],
                      d.x * e[8] + d.y * e[9] + d.z * e[10]);
}

mxVec3* mxVec3InverseTransformNormal(mxVec3* out, const mxVec3* v, const mxMat4* m) {
    const mxScalar* e = m->mat;
    mxVec3 in = *v;
    return mxVec3Fill(out, in.x * e[0] + in.y * e[1] + in.z * e[2], in.x * e[4] + in.y * e[5] + in.z * e[6],
                      in.x * e[8] + in.y * e[9] + in.z * e[10]);
}

// Each pair must differ by less than 1/64: 1.0 and 1.015625 differ by exactly that and are
// unequal.
bool mxVec3AreEqual(const mxVec3* a, const mxVec3* b) {
    return mxAlmostEqual(a->x, b->x) && mxAlmostEqual(a->y, b->y) && mxAlmostEqual(a->z, b->z);
}

} // namespace gannet
