#include "src/menus/MenuButtonSprite.h"

#include "src/hud/SpriteFrameComponent.h"

namespace kestrelmoor {

MenuButtonSprite* MenuButtonSprite::create(const char* normalFrame, const char* pressedFrame,
                                           const char* selectedFrame, Callback callback) {
    return gannet::gnCreateAutoreleased<MenuButtonSprite>([&](MenuButtonSprite* button) {
        if (!button->init()) {
            return false;
        }
        button->setActivateCallback(std::move(callback));
        // The components below hold the list's references; the field only points at one of them.
        button->mSpriteFrameComponent =
            SpriteFrameComponent::create(button, 0, normalFrame, pressedFrame, selectedFrame);
        button->addComponent(button->mSpriteFrameComponent);
        button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        button->setCascadeOpacityEnabled(true);
        return true;
    });
}

} // namespace kestrelmoor
