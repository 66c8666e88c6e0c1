#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Base of the actions that move the camera of their target; captures the camera's vectors at each start.
class GNActionCamera : public GNActionInterval {
public:
    GNActionCamera();
    ~GNActionCamera() override;

    void startWithTarget(GNNode* target) override;
    // A GNReverseTime around this action.
    GNFiniteTimeAction* reverse() override;

protected:
    float mCenterXOrig = 0.0f;
    float mCenterYOrig = 0.0f;
    float mCenterZOrig = 0.0f;
    float mEyeXOrig = 0.0f;
    float mEyeYOrig = 0.0f;
    float mEyeZOrig = 0.0f;
    float mUpXOrig = 0.0f;
    float mUpYOrig = 0.0f;
    float mUpZOrig = 0.0f;
};

} // namespace gannet
