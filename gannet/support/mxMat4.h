#pragma once

#include "gannet/support/mxUtility.h"

namespace gannet {

struct mxVec3;
struct mxMat3;
struct mxQuaternion;
struct mxPlane;

// Column-major: mat[i + 4 * j] is row i, column j, the layout the GL takes untransposed.
struct mxMat4 {
    mxScalar mat[16];
};

// Out is the first argument and is returned, unless noted.
mxMat4* mxMat4Fill(mxMat4* out, const mxScalar* values);
mxMat4* mxMat4Identity(mxMat4* out);
mxMat4* mxMat4Assign(mxMat4* out, const mxMat4* in);
// Exact bytes: a negative zero does not count as zero.
bool mxMat4IsIdentity(const mxMat4* m);
// Out must not be the input.
mxMat4* mxMat4Transpose(mxMat4* out, const mxMat4* in);
// out = a x b; out may be a or b.
mxMat4* mxMat4Multiply(mxMat4* out, const mxMat4* a, const mxMat4* b);
bool mxMat4AreEqual(const mxMat4* a, const mxMat4* b);
// Null, with out untouched, when the matrix is singular.
mxMat4* mxMat4Inverse(mxMat4* out, const mxMat4* in);

mxMat4* mxMat4Translation(mxMat4* out, mxScalar x, mxScalar y, mxScalar z);
mxMat4* mxMat4Scaling(mxMat4* out, mxScalar x, mxScalar y, mxScalar z);
mxMat4* mxMat4RotationX(mxMat4* out, mxScalar radians);
mxMat4* mxMat4RotationY(mxMat4* out, mxScalar radians);
mxMat4* mxMat4RotationZ(mxMat4* out, mxScalar radians);
// The axis is normalised first.
mxMat4* mxMat4RotationAxisAngle(mxMat4* out, const mxVec3* axis, mxScalar radians);
mxMat4* mxMat4RotationPitchYawRoll(mxMat4* out, mxScalar pitch, mxScalar yaw, mxScalar roll);
mxMat4* mxMat4RotationQuaternion(mxMat4* out, const mxQuaternion* q);
mxMat4* mxMat4RotationTranslation(mxMat4* out, const mxMat3* rotation, const mxVec3* translation);

// Null, with out untouched, for a zero depth range, a zero field of view or a zero aspect.
mxMat4* mxMat4PerspectiveProjection(mxMat4* out, mxScalar fovY, mxScalar aspect, mxScalar zNear,
                                    mxScalar zFar);
mxMat4* mxMat4OrthographicProjection(mxMat4* out, mxScalar left, mxScalar right, mxScalar bottom,
                                     mxScalar top, mxScalar nearVal, mxScalar farVal);
mxMat4* mxMat4LookAt(mxMat4* out, const mxVec3* eye, const mxVec3* center, const mxVec3* up);

mxVec3* mxMat4GetUpVec3(mxVec3* out, const mxMat4* m);
mxVec3* mxMat4GetRightVec3(mxVec3* out, const mxMat4* m);
mxVec3* mxMat4GetForwardVec3(mxVec3* out, const mxMat4* m);

mxMat3* mxMat4ExtractRotation(mxMat3* out, const mxMat4* m);
// Returns the axis.
mxVec3* mxMat4RotationToAxisAngle(mxVec3* axis, mxScalar* radians, const mxMat4* m);

// Frustum planes of a projection matrix; the index selects one of the KM_PLANE_ values.
enum {
    KM_PLANE_LEFT = 0,
    KM_PLANE_RIGHT = 1,
    KM_PLANE_BOTTOM = 2,
    KM_PLANE_TOP = 3,
    KM_PLANE_NEAR = 4,
    KM_PLANE_FAR = 5,
};
mxPlane* mxMat4ExtractPlane(mxPlane* out, const mxMat4* m, int index);

} // namespace gannet
