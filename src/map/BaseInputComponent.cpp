/*
 * Carries the setup of touch components and the table of touches they share. The two maps and the
 * count are static, so what one component records is seen by the others, and resetTouches clears
 * the three together to keep them in step.
 */
#include "src/map/BaseInputComponent.h"

#include "gannet/base/GNSet.h"
#include "gannet/input/GNTouch.h"
#include "src/map/TouchTimer.h"

#include <algorithm>

namespace kestrelmoor {

std::map<int32_t, bool> BaseInputComponent::sActiveTouches;
std::map<int32_t, BaseInputComponent*> BaseInputComponent::sTouchOwners;
int32_t BaseInputComponent::sActiveTouchCount = 0;

bool BaseInputComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t touchPriority,
                              bool checkBounds, bool multiTouch) {
    if (!Component::init(owner, priority, name, 0)) {
        return false;
    }
    mTouchPriority = touchPriority;
    mCheckBounds = checkBounds;
    mMultiTouch = multiTouch;
    return true;
}

void BaseInputComponent::resetTouches() {
    sActiveTouches.clear();
    sTouchOwners.clear();
    sActiveTouchCount = 0;
    if (TouchTimer* timer = TouchTimer::peekSharedInstance()) {
        timer->reset();
    }
}

bool BaseInputComponent::isTouchActive(int32_t id) {
    return sActiveTouches[id];
}

BaseInputComponent* BaseInputComponent::getTouchOwner(int32_t id) {
    // As in isTouchActive, the lookup enters a missing id, here with a null owner, so the size of
    // the map does not tell how many claims exist.
    return sTouchOwners[id];
}

std::vector<gannet::GNTouch*> BaseInputComponent::touchesById(gannet::GNSet* touches) {
    std::vector<gannet::GNTouch*> sorted;
    if (!touches) {
        return sorted;
    }
    // Objects that are not touches are dropped, and a null set has already given an empty list.
    for (gannet::GNObject* object : *touches) {
        if (auto* touch = dynamic_cast<gannet::GNTouch*>(object)) {
            sorted.push_back(touch);
        }
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const gannet::GNTouch* a, const gannet::GNTouch* b) { return a->getID() < b->getID(); });
    return sorted;
}

} // namespace kestrelmoor
