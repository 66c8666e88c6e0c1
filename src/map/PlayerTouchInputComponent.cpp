#include "src/map/PlayerTouchInputComponent.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"

namespace kestrelmoor {

PlayerTouchInputComponent* PlayerTouchInputComponent::create(GameObject* owner, int32_t priority,
                                                             const char* name, int32_t touchPriority,
                                                             bool checkBounds, bool multiTouch) {
    return gannet::gnCreateAutoreleased<PlayerTouchInputComponent>([&](PlayerTouchInputComponent* component) {
        return component->init(owner, priority, name, touchPriority, checkBounds, multiTouch);
    });
}

bool PlayerTouchInputComponent::init(GameObject* owner, int32_t priority, const char* name,
                                     int32_t touchPriority, bool checkBounds, bool multiTouch) {
    if (!Component::init(owner, priority, name, 0)) {
        return false;
    }
    mTouchPriority = touchPriority;
    mCheckBounds = checkBounds;
    mMultiTouch = multiTouch;
    return true;
}

void PlayerTouchInputComponent::enable() {
    Component::enable();
    if (!mRegistered) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, mTouchPriority);
        mRegistered = true;
    }
}

void PlayerTouchInputComponent::disable() {
    if (mRegistered) {
        mRegistered = false;
        // A director that is going has let its dispatcher go, with every registration.
        if (gannet::GNTouchDispatcher* dispatcher = gannet::GNDirector::sharedDirector()->getTouchDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
    Component::disable();
}

} // namespace kestrelmoor
