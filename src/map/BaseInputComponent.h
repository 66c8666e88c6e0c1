#pragma once

// The settings every touch component shares, and the touch state they share: which touch ids are down
// and which component claimed each as its single touch. Main thread only.

#include "gannet/input/GNTouchDelegate.h"
#include "src/object/Component.h"

#include <cstdint>
#include <map>
#include <vector>

namespace gannet {
class GNTouch;
}

namespace kestrelmoor {

class BaseInputComponent : public Component, public gannet::GNStandardTouchDelegate {
public:
    using Component::init;
    virtual bool init(GameObject* owner, int32_t priority, const char* name, int32_t touchPriority,
                      bool checkBounds, bool multiTouch);

    // Lower is served first.
    int32_t getTouchPriority() const { return mTouchPriority; }
    bool isCheckingBounds() const { return mCheckBounds; }
    bool isMultiTouch() const { return mMultiTouch; }

    // Forgets every touch and claim and resets the long-press timer; the battle scene calls it when it is
    // set up and when it goes.
    static void resetTouches();
    // Whether the id is down; a lookup enters a missing id as up.
    static bool isTouchActive(int32_t id);
    // The component that claimed the id as its single touch; null when none.
    static BaseInputComponent* getTouchOwner(int32_t id);
    static int32_t getActiveTouchCount() { return sActiveTouchCount; }

protected:
    // The touches of one event by ascending id, so that the first of a set is the lowest id.
    static std::vector<gannet::GNTouch*> touchesById(gannet::GNSet* touches);

    static std::map<int32_t, bool> sActiveTouches;
    static std::map<int32_t, BaseInputComponent*> sTouchOwners;
    static int32_t sActiveTouchCount;

    int32_t mTouchPriority = 0;
    // A new single touch is claimed only when it hits the owner.
    bool mCheckBounds = false;
    // Two-finger gestures are evaluated.
    bool mMultiTouch = false;
};

} // namespace kestrelmoor
