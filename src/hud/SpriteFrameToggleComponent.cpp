/*
 * Drives the inherited sprite from a stored on/off state instead of a timed revert. A press
 * previews the opposite state without storing it, firing stores it, and a release without firing
 * shows the stored state again.
 */
#include "src/hud/SpriteFrameToggleComponent.h"

namespace kestrelmoor {

SpriteFrameToggleComponent* SpriteFrameToggleComponent::create(gannet::GNNode* button, int priority,
                                                               const char* normalFrame, const char* pressedFrame,
                                                               const char* selectFrame) {
    auto* component = new SpriteFrameToggleComponent(priority);
    component->autorelease();
    return component->init(button, normalFrame, pressedFrame, selectFrame) ? component : nullptr;
}

// With no pressed frame the state still turns on, but show ignores the null frame and the picture
// stays.
void SpriteFrameToggleComponent::setToggled(bool toggled) {
    mToggled = toggled;
    show(stateFrame(toggled));
}

void SpriteFrameToggleComponent::onSelected() {
    cancelRevert();
    show(stateFrame(!mToggled));
}

void SpriteFrameToggleComponent::onUnselected(bool activated) {
    if (!activated) {
        show(stateFrame(mToggled));
    }
}

// Schedules no revert, unlike the base class, so the new state's frame stays up.
void SpriteFrameToggleComponent::onActivated() {
    mToggled = !mToggled;
    show(stateFrame(mToggled));
}

} // namespace kestrelmoor
