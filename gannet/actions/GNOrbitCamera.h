#pragma once

#include "gannet/actions/GNActionCamera.h"

namespace gannet {

// Moves the eye of the target's camera on a sphere round the camera's centre: radius and the two angles
// (degrees) change linearly over the time. A radius or angle that is not a number is taken from where the
// eye stands at the start.
class GNOrbitCamera : public GNActionCamera {
public:
    GNOrbitCamera();
    ~GNOrbitCamera() override;

    // Autoreleased.
    static GNOrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX);

    using GNActionCamera::initWithDuration;
    bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);

    // Where the eye stands round the centre: radius in eye distances, zenith and azimuth in radians.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;

protected:
    float mRadius = 0.0f;
    float mDeltaRadius = 0.0f;
    float mAngleZ = 0.0f;
    float mDeltaAngleZ = 0.0f;
    float mAngleX = 0.0f;
    float mDeltaAngleX = 0.0f;
    float mRadZ = 0.0f;
    float mRadDeltaZ = 0.0f;
    float mRadX = 0.0f;
    float mRadDeltaX = 0.0f;
};

} // namespace gannet
