/*
 * Gives the sprite button a toggle component as its look and forwards the state calls to it. The
 * on or off state lives in that component alone, so the button has nothing to keep in step.
 */
#include "src/menus/MenuButtonToggleSprite.h"

#include "src/hud/SpriteFrameToggleComponent.h"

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
    // The cast relies on create having passed a SpriteFrameToggleComponent to initWithLook, which
    // stored it in this field.
    return static_cast<SpriteFrameToggleComponent*>(getSpriteFrameComponent());
}

bool MenuButtonToggleSprite::isToggled() const {
    return getToggleComponent()->isToggled();
}

void MenuButtonToggleSprite::setToggled(bool toggled) {
    getToggleComponent()->setToggled(toggled);
}

} // namespace kestrelmoor
