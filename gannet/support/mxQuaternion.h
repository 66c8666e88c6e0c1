#pragma once

#include "gannet/support/mxUtility.h"

namespace gannet {

struct mxVec3;
struct mxMat3;

// w is the scalar part.
struct mxQuaternion {
    mxScalar x;
    mxScalar y;
    mxScalar z;
    mxScalar w;
};

// Out is the first argument and is returned, unless noted.
mxQuaternion* mxQuaternionIdentity(mxQuaternion* out);
bool mxQuaternionIsIdentity(const mxQuaternion* q);
mxQuaternion* mxQuaternionAssign(mxQuaternion* out, const mxQuaternion* in);
mxQuaternion* mxQuaternionAdd(mxQuaternion* out, const mxQuaternion* a, const mxQuaternion* b);
mxQuaternion* mxQuaternionScale(mxQuaternion* out, const mxQuaternion* q, mxScalar s);
mxQuaternion* mxQuaternionConjugate(mxQuaternion* out, const mxQuaternion* q);
mxScalar mxQuaternionDot(const mxQuaternion* a, const mxQuaternion* b);
mxScalar mxQuaternionLength(const mxQuaternion* q);
mxScalar mxQuaternionLengthSq(const mxQuaternion* q);
// A zero quaternion gives a result that is not finite.
mxQuaternion* mxQuaternionNormalize(mxQuaternion* out, const mxQuaternion* q);
// (0, 0, 0, 0) for a quaternion shorter than mxEpsilon.
mxQuaternion* mxQuaternionInverse(mxQuaternion* out, const mxQuaternion* q);
// out = a b; out may be a or b.
mxQuaternion* mxQuaternionMultiply(mxQuaternion* out, const mxQuaternion* a, const mxQuaternion* b);
// The axis is used as given.
mxQuaternion* mxQuaternionRotationAxis(mxQuaternion* out, const mxVec3* axis, mxScalar radians);
// Null when either argument is null.
mxQuaternion* mxQuaternionRotationMatrix(mxQuaternion* out, const mxMat3* m);
// Angles in degrees.
mxQuaternion* mxQuaternionRotationYawPitchRoll(mxQuaternion* out, mxScalar yaw, mxScalar pitch,
                                               mxScalar roll);
// No flip to the shorter arc; opposite quaternions (dot -1) give a result that is not finite.
mxQuaternion* mxQuaternionSlerp(mxQuaternion* out, const mxQuaternion* q1, const mxQuaternion* q2,
                                mxScalar t);
void mxQuaternionToAxisAngle(const mxQuaternion* q, mxVec3* axis, mxScalar* radians);
// For opposite vectors the half turn is made about the fallback axis, or a perpendicular one when it is zero.
mxQuaternion* mxQuaternionRotationBetweenVec3(mxQuaternion* out, const mxVec3* from, const mxVec3* to,
                                              const mxVec3* fallback);
// Returns the rotated vector out.
mxVec3* mxQuaternionMultiplyVec3(mxVec3* out, const mxQuaternion* q, const mxVec3* v);

} // namespace gannet
