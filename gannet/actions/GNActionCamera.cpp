/*
 * Reads the camera's vectors into members at the start, so that derived actions have a starting
 * pose to work from.
 */
#include "gannet/actions/GNActionCamera.h"

#include "gannet/actions/GNReverseTime.h"
#include "gannet/base/GNCamera.h"
#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNActionCamera::GNActionCamera() = default;

GNActionCamera::~GNActionCamera() = default;

void GNActionCamera::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    // Without a target the vectors keep the values of the previous start, or zero if there was
    // none.
    if (!target) {
        return;
    }
    GNCamera* camera = target->getCamera();
    camera->getCenterXYZ(mCenterXOrig, mCenterYOrig, mCenterZOrig);
    camera->getEyeXYZ(mEyeXOrig, mEyeYOrig, mEyeZOrig);
    camera->getUpXYZ(mUpXOrig, mUpYOrig, mUpZOrig);
}

GNFiniteTimeAction* GNActionCamera::reverse() {
    return GNReverseTime::create(this);
}

} // namespace gannet
