/*
 * A button that stays on or off, its state held by its SpriteFrameToggleComponent rather than by
 * the button itself. activate() first switches off the group's other toggled members, then flips
 * the state with the callback; setToggled() only tells the components.
 */
#include "src/hud/MenuButtonToggleSprite.h"

#include "src/hud/SpriteFrameToggleComponent.h"

#include <algorithm>

namespace kestrelmoor {

MenuButtonToggleSprite* MenuButtonToggleSprite::create(const char* normalFrame, const char* pressedFrame,
                                                       const char* selectFrame, Callback callback) {
    return gannet::gnCreateAutoreleased<MenuButtonToggleSprite>([&](MenuButtonToggleSprite* button) {
        return button->init() &&
               button->initWithLook(
                   SpriteFrameToggleComponent::create(button, 0, normalFrame, pressedFrame, selectFrame),
                   std::move(callback));
    });
}

SpriteFrameToggleComponent* MenuButtonToggleSprite::getToggleComponent() const {
    // The unchecked cast relies on create() having installed this component type.
    return static_cast<SpriteFrameToggleComponent*>(getSpriteFrameComponent());
}

bool MenuButtonToggleSprite::isToggled() const {
    return getToggleComponent()->isToggled();
}

void MenuButtonToggleSprite::setToggled(bool toggled) {
    // Needed because onActivated flips the state: telling the components when it already matches
    // would reverse it.
    if (toggled == isToggled()) {
        return;
    }
    for (const auto& component : componentsSnapshot()) {
        component->onActivated();
    }
}

void MenuButtonToggleSprite::setGroup(ToggleGroup* group) {
    if (group == mGroup) {
        return;
    }
    mGroup = group;
    if (mGroup) {
        mGroup->push_back(this);
    }
}

void MenuButtonToggleSprite::activate() {
    // Only a button about to go on clears its group; one going off leaves the others alone.
    if (!isToggled() && mGroup) {
        // A copy: a member's callback may change the group.
        for (MenuButtonToggleSprite* other : ToggleGroup(*mGroup)) {
            if (other != this && other->isToggled()) {
                other->activate();
            }
        }
    }
    // The toggle component flips the state as the components are told of the activation.
    MenuButtonSprite::activate();
}

} // namespace kestrelmoor
