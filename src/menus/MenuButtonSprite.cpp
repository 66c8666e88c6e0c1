#include "src/menus/MenuButtonSprite.h"

#include "src/hud/SpriteFrameComponent.h"

namespace kestrelmoor {

MenuButtonSprite* MenuButtonSprite::create(const char* normalFrame, const char* pressedFrame,
                                           const char* selectedFrame, Callback callback) {
    return gannet::gnCreateAutoreleased<MenuButtonSprite>([&](MenuButtonSprite* button) {
        return button->init() &&
               button->initWithLook(SpriteFrameComponent::create(button, 0, normalFrame, pressedFrame, selectedFrame),
                                    std::move(callback));
    });
}

bool MenuButtonSprite::initWithLook(SpriteFrameComponent* look, Callback callback) {
    if (!look) {
        return false;
    }
    setActivateCallback(std::move(callback));
    // The component list holds the reference; the field only points at it.
    mSpriteFrameComponent = look;
    addComponent(look);
    setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    return true;
}

} // namespace kestrelmoor
