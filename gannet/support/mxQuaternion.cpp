/*
 * Does quaternion arithmetic and converts rotations to and from axis and angle, matrices and Euler
 * angles. Most results pass through one helper that stores four finished components, and the
 * larger operations are built from the small ones, such as interpolation from scale and add. The
 * rotation functions expect unit quaternions and do not check for them. Angles are in radians
 * except in the yaw, pitch and roll conversion.
 */
#include "gannet/support/mxQuaternion.h"

#include "gannet/support/mxMat3.h"
#include "gannet/support/mxVec3.h"

#include <cmath>

namespace gannet {

namespace {

// The components arrive by value, so they are all computed before out is written. That is what
// lets callers such as scale, add and conjugate take an out that is also an input.
mxQuaternion* fill(mxQuaternion* out, mxScalar x, mxScalar y, mxScalar z, mxScalar w) {
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

} // namespace

mxQuaternion* mxQuaternionIdentity(mxQuaternion* out) {
    return fill(out, 0.0f, 0.0f, 0.0f, 1.0f);
}

bool mxQuaternionIsIdentity(const mxQuaternion* q) {
    // The comparison is exact, and (0, 0, 0, -1) fails it although it stands for the same
    // rotation.
    return q->x == 0.0f && q->y == 0.0f && q->z == 0.0f && q->w == 1.0f;
}

mxQuaternion* mxQuaternionAssign(mxQuaternion* out, const mxQuaternion* in) {
    if (out != in) {
        *out = *in;
    }
    return out;
}

mxQuaternion* mxQuaternionAdd(mxQuaternion* out, const mxQuaternion* a, const mxQuaternion* b) {
    return fill(out, a->x + b->x, a->y + b->y, a->z + b->z, a->w + b->w);
}

mxQuaternion* mxQuaternionScale(mxQuaternion* out, const mxQuaternion* q, mxScalar s) {
    return fill(out, q->x * s, q->y * s, q->z * s, q->w * s);
}

mxQuaternion* mxQuaternionConjugate(mxQuaternion* out, const mxQuaternion* q) {
    // For a unit quaternion this is already the inverse, the same turn the other way; other
    // lengths need mxQuaternionInverse.
    return fill(out, -q->x, -q->y, -q->z, q->w);
}

mxScalar mxQuaternionDot(const mxQuaternion* a, const mxQuaternion* b) {
    return a->w * b->w + a->x * b->x + a->y * b->y + a->z * b->z;
}

mxScalar mxQuaternionLength(const mxQuaternion* q) {
    return std::sqrt(mxQuaternionLengthSq(q));
}

mxScalar mxQuaternionLengthSq(const mxQuaternion* q) {
    return q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
}

mxQuaternion* mxQuaternionNormalize(mxQuaternion* out, const mxQuaternion* q) {
    return mxQuaternionScale(out, q, 1.0f / mxQuaternionLength(q));
}

mxQuaternion* mxQuaternionInverse(mxQuaternion* out, const mxQuaternion* q) {
    mxScalar length = mxQuaternionLength(q);
    if (std::fabs(double(length)) < mxEpsilon) {
        return fill(out, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Dividing by the squared length makes q times its inverse the identity for any length, not only 1.
    mxQuaternion conjugate;
    mxQuaternionConjugate(&conjugate, q);
    return mxQuaternionScale(out, &conjugate, 1.0f / (length * length));
}

mxQuaternion* mxQuaternionMultiply(mxQuaternion* out, const mxQuaternion* a, const mxQuaternion* b) {
    const mxQuaternion p = *a;
    const mxQuaternion q = *b;
    // This is the Hamilton product, so on a vector rotated by mxQuaternionMultiplyVec3 the product
    // turns by b first and then by a.
    return fill(out, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
                p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z, p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x,
                p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
}

mxQuaternion* mxQuaternionRotationAxis(mxQuaternion* out, const mxVec3* axis, mxScalar radians) {
    // Half the angle goes in because rotating a vector applies the quaternion twice. A quarter
    // turn about z gives (0, 0, 0.707, 0.707). The result has unit length only if the axis has.
    mxScalar halfSin = std::sin(radians / 2.0f);
    return fill(out, axis->x * halfSin, axis->y * halfSin, axis->z * halfSin, std::cos(radians / 2.0f));
}

mxQuaternion* mxQuaternionRotationMatrix(mxQuaternion* out, const mxMat3* matrix) {
    if (!out || !matrix) {
        return nullptr;
    }
    const mxScalar* m = matrix->mat;
    // For a rotation matrix this sum equals 4w², so s below is 4w and the differences of mirrored
    // elements divided by s give x, y and z. The identity has sum 4, s = 4 and w = 1.
    mxScalar trace = m[0] + m[4] + m[8] + 1.0f;
    if (double(trace) > mxEpsilon) {
        mxScalar s = 2.0f * std::sqrt(trace);
        return fill(out, (m[5] - m[7]) / s, (m[6] - m[2]) / s, (m[1] - m[3]) / s, s / 4.0f);
    }
    // Near a half turn w is close to 0 and cannot be a divisor. The largest diagonal element then
    // picks the largest of x, y and z to divide by instead. A half turn about x has the diagonal
    // (1, -1, -1), so s = 4 and x = 1.
    if (m[0] > m[4] && m[0] > m[8]) {
        mxScalar s = 2.0f * std::sqrt(1.0f + m[0] - m[4] - m[8]);
        return fill(out, s / 4.0f, (m[1] + m[3]) / s, (m[6] + m[2]) / s, (m[5] - m[7]) / s);
    }
    if (m[4] > m[8]) {
        mxScalar s = 2.0f * std::sqrt(1.0f + m[4] - m[0] - m[8]);
        return fill(out, (m[1] + m[3]) / s, s / 4.0f, (m[7] + m[5]) / s, (m[6] - m[2]) / s);
    }
    mxScalar s = 2.0f * std::sqrt(1.0f + m[8] - m[0] - m[4]);
    return fill(out, (m[6] + m[2]) / s, (m[7] + m[5]) / s, s / 4.0f, (m[1] - m[3]) / s);
}

mxQuaternion* mxQuaternionRotationYawPitchRoll(mxQuaternion* out, mxScalar yaw, mxScalar pitch,
                                               mxScalar roll) {
    mxScalar halfPitch = pitch * mxPIOver180 / 2.0f;
    mxScalar halfYaw = yaw * mxPIOver180 / 2.0f;
    mxScalar halfRoll = roll * mxPIOver180 / 2.0f;
    // The short names do not follow the parameters: cr and sr hold the pitch, cp and sp the yaw,
    // cy and sy the roll. The formula turns about x by the pitch, then about y by the yaw, then
    // about z by the roll. A yaw of 90 alone gives (0, 0.707, 0, 0.707).
    mxScalar cr = std::cos(halfPitch);
    mxScalar sr = std::sin(halfPitch);
    mxScalar cp = std::cos(halfYaw);
    mxScalar sp = std::sin(halfYaw);
    mxScalar cy = std::cos(halfRoll);
    mxScalar sy = std::sin(halfRoll);
    fill(out, sr * cp * cy - cr * sp * sy, cr * sp * cy + sr * cp * sy, cr * cp * sy - sr * sp * cy,
         cr * cp * cy + sr * sp * sy);
    // The product of unit factors is already of unit length, so this only removes rounding error.
    return mxQuaternionNormalize(out, out);
}

mxQuaternion* mxQuaternionSlerp(mxQuaternion* out, const mxQuaternion* q1, const mxQuaternion* q2,
                                mxScalar t) {
    if (q1->x == q2->x && q1->y == q2->y && q1->z == q2->z && q1->w == q2->w) {
        return mxQuaternionAssign(out, q1);
    }
    // For unit inputs this is the cosine of the angle between them, which acos needs to be within
    // -1 to 1.
    mxScalar ct = mxQuaternionDot(q1, q2);
    // Rounding can make two distinct but nearly equal quaternions look parallel; the weights would be 0 / 0.
    if (ct >= 1.0f) {
        return mxQuaternionAssign(out, q1);
    }
    mxScalar theta = std::acos(ct);
    mxScalar st = std::sqrt(1.0f - ct * ct);
    // The weights are 1 and 0 at t = 0, and 0 and 1 at t = 1. For perpendicular inputs at t = 0.5
    // both are 0.707, which keeps the result at unit length.
    mxScalar firstWeight = std::sin((1.0f - t) * theta) / st;
    mxScalar secondWeight = std::sin(t * theta) / st;
    mxQuaternion first;
    mxQuaternion second;
    mxQuaternionScale(&first, q1, firstWeight);
    mxQuaternionScale(&second, q2, secondWeight);
    return mxQuaternionAdd(out, &first, &second);
}

void mxQuaternionToAxisAngle(const mxQuaternion* q, mxVec3* axis, mxScalar* radians) {
    mxScalar half = std::acos(q->w);
    mxScalar s = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z);
    // With no vector part there is no direction to divide out, so a fixed z axis with angle 0 is
    // reported. This also covers w = -1, a full turn.
    if (mxAlmostEqual(s, 0.0f) || mxAlmostEqual(s, 2.0f * mxPI)) {
        *radians = 0.0f;
        mxVec3Fill(axis, 0.0f, 0.0f, 1.0f);
        return;
    }
    *radians = half * 2.0f;
    mxVec3 scaled = {q->x / s, q->y / s, q->z / s};
    mxVec3Normalize(axis, &scaled);
}

mxQuaternion* mxQuaternionRotationBetweenVec3(mxQuaternion* out, const mxVec3* from, const mxVec3* to,
                                              const mxVec3* fallback) {
    mxVec3 u1;
    mxVec3 u2;
    mxVec3Normalize(&u1, from);
    mxVec3Normalize(&u2, to);
    mxScalar a = mxVec3Dot(&u1, &u2);
    // Rounding can push the dot product of parallel unit vectors above 1; they need no turn either
    // way.
    if (a >= 1.0f) {
        return mxQuaternionIdentity(out);
    }
    // For nearly opposite vectors the cross product vanishes and s below approaches 0, so the axis
    // has to come from elsewhere.
    if (a < 1e-6f - 1.0f) {
        if (double(mxVec3LengthSq(fallback)) >= mxEpsilon) {
            // The fallback is not normalised here, so it must have unit length for a unit result.
            return mxQuaternionRotationAxis(out, fallback, mxPI);
        }
        const mxVec3 xAxis = {1.0f, 0.0f, 0.0f};
        mxVec3 axis;
        mxVec3Cross(&axis, &xAxis, from);
        // A vector along x has no cross product with the x axis; the y axis is then certain to be
        // perpendicular to it.
        if (double(mxVec3LengthSq(&axis)) < mxEpsilon) {
            const mxVec3 yAxis = {0.0f, 1.0f, 0.0f};
            mxVec3Cross(&axis, &yAxis, from);
        }
        mxVec3Normalize(&axis, &axis);
        return mxQuaternionRotationAxis(out, &axis, mxPI);
    }
    // s is twice the cosine of half the angle, so c / s has the sine of that half as its length
    // and no trigonometric call is needed. For a right angle a = 0, s = 1.414 and w = 0.707.
    mxScalar s = std::sqrt((1.0f + a) * 2.0f);
    mxVec3 c;
    mxVec3Cross(&c, &u1, &u2);
    fill(out, c.x / s, c.y / s, c.z / s, s * 0.5f);
    return mxQuaternionNormalize(out, out);
}

mxVec3* mxQuaternionMultiplyVec3(mxVec3* out, const mxQuaternion* q, const mxVec3* v) {
    const mxVec3 u = {q->x, q->y, q->z};
    // The copy lets out be the same vector as v.
    const mxVec3 in = *v;
    mxVec3 uv;
    mxVec3 uuv;
    mxVec3Cross(&uv, &u, &in);
    mxVec3Cross(&uuv, &u, &uv);
    // uv may be scaled only now, since uuv was made from the plain cross product. The sum is v +
    // 2w(u x v) + 2u x (u x v): a quarter turn about z takes (1, 0, 0) through (0, 1, 0) and (-1,
    // 0, 0) to (0, 1, 0).
    mxVec3Scale(&uv, &uv, 2.0f * q->w);
    mxVec3Scale(&uuv, &uuv, 2.0f);
    mxVec3Add(out, &in, &uv);
    return mxVec3Add(out, out, &uuv);
}

} // namespace gannet
