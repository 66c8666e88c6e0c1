/*
 * Ties a component to its owner unit and the current map, and moves its task subscriptions and
 * buttons along with its enabled state. Standing tasks sit in a list of their own, so that disable
 * can restore them. A successful init has to come first, since the rest works through the unit it
 * stores.
 */
#include "src/units/UnitAbilityComponent.h"

#include "src/hud/MenuButtonToggleSprite.h"
#include "src/map/HexMap.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

UnitAbilityComponent::UnitAbilityComponent() = default;

UnitAbilityComponent::~UnitAbilityComponent() = default;

bool UnitAbilityComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    mMap = HexMap::currentMap;
    mUnit = dynamic_cast<Unit*>(owner);
    return mUnit != nullptr;
}

// The ids are remembered as well as subscribed; disable reads them back.
void UnitAbilityComponent::keepTasks(const int32_t* first, const int32_t* last) {
    mStandingTasks.insert(mStandingTasks.end(), first, last);
    for (; first != last; ++first) {
        mUnit->subscribeTask(*first, this);
    }
}

void UnitAbilityComponent::enable() {
    if (isEnabled() || !mUnit) {
        return;
    }
    for (const int32_t taskId : mAbilityTasks) {
        mUnit->subscribeTask(taskId, this);
    }
    createButtons();
    Component::enable();
}

void UnitAbilityComponent::disable() {
    if (!isEnabled() || !mUnit) {
        return;
    }
    if (!mAbilityTasks.empty()) {
        // The removal names no task, so the standing ones are subscribed anew.
        mUnit->removeTaskHandler(this);
        for (const int32_t taskId : mStandingTasks) {
            mUnit->subscribeTask(taskId, this);
        }
    }
    releaseButtons();
    Component::disable();
}

void UnitAbilityComponent::releaseButtons() {
    mButton.reset();
}

void UnitAbilityComponent::cleanup() {
    mMap.reset();
    Component::cleanup();
}

} // namespace kestrelmoor
