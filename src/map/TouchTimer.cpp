/*
 * Adds up frame time for the one touch being timed and calls its component's long press once when
 * the threshold is reached; start arms it and reset disarms it.
 */
#include "src/map/TouchTimer.h"

#include "src/map/PlayerTouchInputComponent.h"
#include "src/object/GameObject.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"

namespace kestrelmoor {

void TouchTimer::update(float dt) {
    if (!mComponent || mFired) {
        return;
    }
    mElapsed += dt;
    if (mElapsed >= kLongPressSeconds) {
        // Set before the call, so that a start or reset made from inside onLongPress is not
        // overwritten afterwards.
        mFired = true;
        mComponent->onLongPress();
    }
}

void TouchTimer::start(PlayerTouchInputComponent* component) {
    mComponent = component;
    mFired = false;
    mElapsed = 0.0f;
}

void TouchTimer::reset() {
    mComponent = nullptr;
    mTarget = nullptr;
    mElapsed = 0.0f;
    mFired = false;
}

void TouchTimer::sendRelease(float x, float y) {
    if (mTarget) {
        TaskData release(kLongPressReleasedTask, taskParamFromFloat(x), taskParamFromFloat(y));
        mTarget->sendTask(&release);
    }
}

} // namespace kestrelmoor
