/*
 * Moves a camera's eye in spherical coordinates round its centre. initWithDuration stores the
 * angles in degrees and may be given NaN for the start radius or angles; startWithTarget fills
 * those in from sphericalRadius and converts the start angles to radians. update then interpolates
 * from these values and sets the eye relative to the stored centre, so it relies on a start having
 * run.
 */
#include "gannet/actions/GNOrbitCamera.h"

#include "gannet/actions/GNEaseMath.h"
#include "gannet/base/GNCamera.h"
#include "gannet/base_nodes/GNNode.h"

#include <cfloat>
#include <cmath>

namespace gannet {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

} // namespace

GNOrbitCamera::GNOrbitCamera() = default;

GNOrbitCamera::~GNOrbitCamera() = default;

GNOrbitCamera* GNOrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX) {
    return gnCreateAutoreleased<GNOrbitCamera>([&](GNOrbitCamera* action) {
        return action->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX,
                                        deltaAngleX);
    });
}

bool GNOrbitCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX) {
    GNActionInterval::initWithDuration(duration);
    mRadius = radius;
    mDeltaRadius = deltaRadius;
    mAngleZ = angleZ;
    mDeltaAngleZ = deltaAngleZ;
    mAngleX = angleX;
    mDeltaAngleX = deltaAngleX;
    // The changes can be converted at once; the start angles have to wait for startWithTarget, as
    // they may still be NaN.
    mRadDeltaZ = deltaAngleZ * kDegreesToRadians;
    mRadDeltaX = deltaAngleX * kDegreesToRadians;
    return true;
}

GNObject* GNOrbitCamera::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNOrbitCamera>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mRadius, mDeltaRadius, mAngleZ, mDeltaAngleZ, mAngleX, mDeltaAngleX);
    return copy;
}

void GNOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) {
    float eyeX = 0.0f, eyeY = 0.0f, eyeZ = 0.0f;
    float centerX = 0.0f, centerY = 0.0f, centerZ = 0.0f;
    if (mTarget) {
        GNCamera* camera = mTarget->getCamera();
        camera->getEyeXYZ(eyeX, eyeY, eyeZ);
        camera->getCenterXYZ(centerX, centerY, centerZ);
    }
    const float x = eyeX - centerX;
    const float y = eyeY - centerY;
    const float z = eyeZ - centerZ;
    float r = std::sqrt(x * x + y * y + z * z);
    // Distance from the z axis. The arcsine of y / s covers only -90 to 90 degrees, so the azimuth
    // is mirrored for a negative x: x = -1, y = 0 gives pi.
    float s = std::sqrt(x * x + y * y);
    // With the eye on the z axis, x and y are 0 and y / s would be 0 / 0; the small divisor makes
    // the azimuth 0.
    if (s == 0.0f) {
        s = FLT_EPSILON;
    }
    if (r == 0.0f) {
        r = FLT_EPSILON;
    }
    *zenith = std::acos(z / r);
    *azimuth = x < 0.0f ? kGNEasePi - std::asin(y / s) : std::asin(y / s);
    *newRadius = r / GNCamera::getZEye();
}

void GNOrbitCamera::startWithTarget(GNNode* target) {
    // Has to come first, because sphericalRadius reads the camera through mTarget.
    GNActionCamera::startWithTarget(target);
    float r = 0.0f, zenith = 0.0f, azimuth = 0.0f;
    sphericalRadius(&r, &zenith, &azimuth);
    // The value found replaces the NaN, so a later start of this action keeps it.
    if (std::isnan(mRadius)) {
        mRadius = r;
    }
    if (std::isnan(mAngleZ)) {
        mAngleZ = zenith * kRadiansToDegrees;
    }
    if (std::isnan(mAngleX)) {
        mAngleX = azimuth * kRadiansToDegrees;
    }
    mRadZ = mAngleZ * kDegreesToRadians;
    mRadX = mAngleX * kDegreesToRadians;
}

void GNOrbitCamera::update(float t) {
    if (!mTarget) {
        return;
    }
    // The radius counts in units of getZEye, the same unit sphericalRadius divides by.
    const float r = (mRadius + mDeltaRadius * t) * GNCamera::getZEye();
    const float za = mRadZ + mRadDeltaZ * t;
    const float xa = mRadX + mRadDeltaX * t;
    // At za = 0 the eye is on the z axis whatever xa is; at za = 90 degrees and xa = 0 it is r
    // away from the centre along x.
    const float eyeX = std::sin(za) * std::cos(xa) * r + mCenterXOrig;
    const float eyeY = std::sin(za) * std::sin(xa) * r + mCenterYOrig;
    const float eyeZ = std::cos(za) * r + mCenterZOrig;
    mTarget->getCamera()->setEyeXYZ(eyeX, eyeY, eyeZ);
}

} // namespace gannet
