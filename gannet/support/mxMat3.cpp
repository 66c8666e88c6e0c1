/*
 * Builds, compares and combines 3x3 matrices stored column by column, used for 2-D transforms and
 * for the rotation part of 3-D ones. Results go into a matrix the caller owns, and nothing is
 * allocated. The product and the adjugate copy their inputs first, and the inverse is the adjugate
 * scaled by 1 / determinant, so their output may also be an input; the transpose does not allow
 * that. Angles are in radians.
 */
#include "gannet/support/mxMat3.h"

#include "gannet/support/mxQuaternion.h"
#include "gannet/support/mxVec3.h"

#include <cmath>
#include <cstring>

namespace gannet {

namespace {

const mxMat3 identityMatrix = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};

mxMat3* fillZero(mxMat3* out) {
    std::memset(out->mat, 0, sizeof(out->mat));
    return out;
}

} // namespace

mxMat3* mxMat3Fill(mxMat3* out, const mxScalar* values) {
    // memmove, because values may point into out itself.
    std::memmove(out->mat, values, sizeof(out->mat));
    return out;
}

mxMat3* mxMat3Assign(mxMat3* out, const mxMat3* in) {
    if (out != in) {
        *out = *in;
    }
    return out;
}

mxMat3* mxMat3Identity(mxMat3* out) {
    *out = identityMatrix;
    return out;
}

bool mxMat3IsIdentity(const mxMat3* m) {
    // Numerically equal is not enough: mxMat3Rotation with angle 0 stores -0.0 in mat[3], so its
    // result is not the identity here, although a comparison of the numbers would find no
    // difference.
    return std::memcmp(m->mat, identityMatrix.mat, sizeof(m->mat)) == 0;
}

bool mxMat3AreEqual(const mxMat3* a, const mxMat3* b) {
    if (a == b) {
        return true;
    }
    for (int k = 0; k < 9; ++k) {
        if (!mxAlmostEqual(a->mat[k], b->mat[k])) {
            return false;
        }
    }
    return true;
}

// In place, mat[1] would be overwritten with mat[3] before mat[3] is filled from it, and the old
// mat[1] would be lost.
mxMat3* mxMat3Transpose(mxMat3* out, const mxMat3* in) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out->mat[3 * i + j] = in->mat[3 * j + i];
        }
    }
    return out;
}

mxMat3* mxMat3Multiply(mxMat3* out, const mxMat3* a, const mxMat3* b) {
    const mxMat3 left = *a;
    const mxMat3 right = *b;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            mxScalar sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                sum += left.mat[i + 3 * k] * right.mat[k + 3 * j];
            }
            out->mat[i + 3 * j] = sum;
        }
    }
    return out;
}

mxMat3* mxMat3ScalarMultiply(mxMat3* out, const mxMat3* m, mxScalar factor) {
    for (int k = 0; k < 9; ++k) {
        out->mat[k] = m->mat[k] * factor;
    }
    return out;
}

// Three products along the falling diagonals minus three along the rising ones. A diagonal matrix
// of 2, 3 and 4 gives 24.
mxScalar mxMat3Determinant(const mxMat3* m) {
    const mxScalar* e = m->mat;
    return e[0] * e[4] * e[8] + e[1] * e[5] * e[6] + e[2] * e[3] * e[7] - e[2] * e[4] * e[6] -
           e[0] * e[5] * e[7] - e[1] * e[3] * e[8];
}

// m times its adjugate is the determinant times the identity. A diagonal matrix of 2, 3 and 4 has
// the adjugate 12, 8 and 6, and dividing by 24 gives the inverse: 1/2, 1/3 and 1/4.
mxMat3* mxMat3Adjugate(mxMat3* out, const mxMat3* m) {
    const mxMat3 in = *m;
    const mxScalar* e = in.mat;
    out->mat[0] = e[4] * e[8] - e[5] * e[7];
    out->mat[1] = e[2] * e[7] - e[1] * e[8];
    out->mat[2] = e[1] * e[5] - e[2] * e[4];
    out->mat[3] = e[5] * e[6] - e[3] * e[8];
    out->mat[4] = e[0] * e[8] - e[2] * e[6];
    out->mat[5] = e[2] * e[3] - e[0] * e[5];
    out->mat[6] = e[3] * e[7] - e[4] * e[6];
    out->mat[7] = e[1] * e[6] - e[0] * e[7];
    out->mat[8] = e[0] * e[4] - e[1] * e[3];
    return out;
}

mxMat3* mxMat3Inverse(mxMat3* out, mxScalar determinant, const mxMat3* m) {
    // The test is for exactly 0. The determinant is not compared with m, so a value belonging to
    // another matrix gives a wrongly scaled result.
    if (determinant == 0.0f) {
        return nullptr;
    }
    mxMat3 adjugate;
    mxMat3Adjugate(&adjugate, m);
    return mxMat3ScalarMultiply(out, &adjugate, 1.0f / determinant);
}

// Turns counter-clockwise with y pointing up: 90 degrees takes (1, 0) to (0, 1).
mxMat3* mxMat3Rotation(mxMat3* out, mxScalar radians) {
    fillZero(out);
    out->mat[0] = std::cos(radians);
    out->mat[1] = std::sin(radians);
    out->mat[3] = -std::sin(radians);
    out->mat[4] = std::cos(radians);
    out->mat[8] = 1.0f;
    return out;
}

// A quarter turn takes the y axis to the z axis.
mxMat3* mxMat3RotationX(mxMat3* out, mxScalar radians) {
    fillZero(out);
    out->mat[0] = 1.0f;
    out->mat[4] = std::cos(radians);
    out->mat[5] = std::sin(radians);
    out->mat[7] = -std::sin(radians);
    out->mat[8] = std::cos(radians);
    return out;
}

// A quarter turn takes the z axis to the x axis, and x to -z.
mxMat3* mxMat3RotationY(mxMat3* out, mxScalar radians) {
    fillZero(out);
    out->mat[0] = std::cos(radians);
    out->mat[2] = -std::sin(radians);
    out->mat[4] = 1.0f;
    out->mat[6] = std::sin(radians);
    out->mat[8] = std::cos(radians);
    return out;
}

// A quarter turn takes (1, 0) to (0, -1).
mxMat3* mxMat3RotationZ(mxMat3* out, mxScalar radians) {
    fillZero(out);
    out->mat[0] = std::cos(radians);
    out->mat[1] = -std::sin(radians);
    out->mat[3] = std::sin(radians);
    out->mat[4] = std::cos(radians);
    out->mat[8] = 1.0f;
    return out;
}

mxMat3* mxMat3RotationAxisAngle(mxMat3* out, const mxVec3* axis, mxScalar radians) {
    mxScalar c = std::cos(radians);
    mxScalar s = std::sin(radians);
    mxScalar t = 1.0f - c;
    mxScalar x = axis->x;
    mxScalar y = axis->y;
    mxScalar z = axis->z;
    // Needs a unit axis. For (0, 0, 1) this equals mxMat3Rotation; for (0, 0, 2) a quarter turn
    // would put 4 instead of 1 in mat[8], stretching as well as turning.
    out->mat[0] = c + t * x * x;
    out->mat[1] = t * x * y + s * z;
    out->mat[2] = t * x * z - s * y;
    out->mat[3] = t * x * y - s * z;
    out->mat[4] = c + t * y * y;
    out->mat[5] = t * y * z + s * x;
    out->mat[6] = t * x * z + s * y;
    out->mat[7] = t * y * z - s * x;
    out->mat[8] = c + t * z * z;
    return out;
}

mxMat3* mxMat3Scaling(mxMat3* out, mxScalar x, mxScalar y) {
    mxMat3Identity(out);
    out->mat[0] = x;
    out->mat[4] = y;
    return out;
}

// Moves points written as (x, y, 1); a direction written as (x, y, 0) is not moved.
mxMat3* mxMat3Translation(mxMat3* out, mxScalar x, mxScalar y) {
    mxMat3Identity(out);
    out->mat[6] = x;
    out->mat[7] = y;
    return out;
}

mxMat3* mxMat3RotationQuaternion(mxMat3* out, const mxQuaternion* q) {
    if (!out || !q) {
        return nullptr;
    }
    mxScalar x = q->x;
    mxScalar y = q->y;
    mxScalar z = q->z;
    mxScalar w = q->w;
    // The formula assumes a quaternion of length 1, and q is not normalised here.
    out->mat[0] = 1.0f - 2.0f * (y * y + z * z);
    out->mat[1] = 2.0f * (x * y - w * z);
    out->mat[2] = 2.0f * (x * z + w * y);
    out->mat[3] = 2.0f * (x * y + w * z);
    out->mat[4] = 1.0f - 2.0f * (x * x + z * z);
    out->mat[5] = 2.0f * (y * z - w * x);
    out->mat[6] = 2.0f * (x * z - w * y);
    out->mat[7] = 2.0f * (y * z + w * x);
    out->mat[8] = 1.0f - 2.0f * (x * x + y * y);
    return out;
}

// Goes by way of a quaternion, whose conversion fills both outputs, axis and radians.
mxVec3* mxMat3RotationToAxisAngle(mxVec3* axis, mxScalar* radians, const mxMat3* m) {
    mxQuaternion q;
    mxQuaternionRotationMatrix(&q, m);
    mxQuaternionToAxisAngle(&q, axis, radians);
    return axis;
}

} // namespace gannet
