#pragma once

#include "gannet/input/GNTouchDelegate.h"
#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

// The map's touch input; holds only what its callers need so far: it is registered with the engine's
// touch dispatcher while enabled and recognises no gesture yet. Main thread only.
class PlayerTouchInputComponent : public Component, public gannet::GNStandardTouchDelegate {
public:
    // Autoreleased; null without an owner.
    static PlayerTouchInputComponent* create(GameObject* owner, int32_t priority, const char* name,
                                             int32_t touchPriority, bool checkBounds, bool multiTouch);
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t touchPriority, bool checkBounds,
              bool multiTouch);

    // The registration at the touch dispatcher retains the component.
    void enable() override;
    void disable() override;

    // Lower is served first.
    int32_t getTouchPriority() const { return mTouchPriority; }
    bool isRegistered() const { return mRegistered; }

private:
    using Component::init;

    int32_t mTouchPriority = 0;
    // A new single touch is claimed only when it hits the owner.
    bool mCheckBounds = false;
    // Two-finger gestures are evaluated.
    bool mMultiTouch = false;
    bool mRegistered = false;
};

} // namespace kestrelmoor
