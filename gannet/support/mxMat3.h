#pragma once

#include "gannet/support/mxUtility.h"

namespace gannet {

struct mxVec3;
struct mxQuaternion;

// Column-major: mat[i + 3 * j] is row i, column j; mat[6] and mat[7] hold a 2-D translation.
struct mxMat3 {
    mxScalar mat[9];
};

// Out is the first argument and is returned, unless noted.
mxMat3* mxMat3Fill(mxMat3* out, const mxScalar* values);
mxMat3* mxMat3Assign(mxMat3* out, const mxMat3* in);
mxMat3* mxMat3Identity(mxMat3* out);
// Exact bytes, as for the 4x4 matrix.
bool mxMat3IsIdentity(const mxMat3* m);
bool mxMat3AreEqual(const mxMat3* a, const mxMat3* b);
// Out must not be the input.
mxMat3* mxMat3Transpose(mxMat3* out, const mxMat3* in);
// out = a x b; out may be a or b.
mxMat3* mxMat3Multiply(mxMat3* out, const mxMat3* a, const mxMat3* b);
mxMat3* mxMat3ScalarMultiply(mxMat3* out, const mxMat3* m, mxScalar factor);
mxScalar mxMat3Determinant(const mxMat3* m);
mxMat3* mxMat3Adjugate(mxMat3* out, const mxMat3* m);
// The caller passes the determinant; null, with out untouched, when it is 0.
mxMat3* mxMat3Inverse(mxMat3* out, mxScalar determinant, const mxMat3* m);

mxMat3* mxMat3Rotation(mxMat3* out, mxScalar radians);
mxMat3* mxMat3RotationX(mxMat3* out, mxScalar radians);
mxMat3* mxMat3RotationY(mxMat3* out, mxScalar radians);
// The transpose of mxMat3Rotation: it turns the other way.
mxMat3* mxMat3RotationZ(mxMat3* out, mxScalar radians);
// The axis is used as given, not normalised.
mxMat3* mxMat3RotationAxisAngle(mxMat3* out, const mxVec3* axis, mxScalar radians);
mxMat3* mxMat3Scaling(mxMat3* out, mxScalar x, mxScalar y);
mxMat3* mxMat3Translation(mxMat3* out, mxScalar x, mxScalar y);
// Null when either argument is null.
mxMat3* mxMat3RotationQuaternion(mxMat3* out, const mxQuaternion* q);
// Returns the axis.
mxVec3* mxMat3RotationToAxisAngle(mxVec3* axis, mxScalar* radians, const mxMat3* m);

} // namespace gannet
