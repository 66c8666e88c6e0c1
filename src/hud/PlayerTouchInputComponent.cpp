/*
 * Ties registration with the director's touch dispatcher to the component's enabled state. init()
 * stores the priority, enable() registers the component as a standard delegate with it, and
 * disable() takes it off again. A flag keeps the two paired, so repeating either call leaves the
 * dispatcher alone. init() has to come first, because enable() reads the priority it stored.
 */
#include "src/hud/PlayerTouchInputComponent.h"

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
        // Cleared before the dispatcher is called, so a disable() reached again from that call
        // would not remove the delegate twice.
        mRegistered = false;
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    }
    Component::disable();
}

} // namespace kestrelmoor
