/*
 * Wraps one sprite component in a button and passes colour and opacity on by hand. The factory
 * runs init, builds the component and gives both to initWithLook, which a subclass can reuse with
 * a component of its own. Colour goes to the sprite components alone, while opacity goes on to the
 * direct children too.
 */
#include "src/menus/MenuButtonSprite.h"

#include "gannet/base/GNArray.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/menus/ScaleComponent.h"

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
    // A single frame cannot show the press, so the button grows instead.
    if (!look->getPressedFrame() && !look->getSelectFrame()) {
        addComponent(ScaleComponent::create(this, 0));
    }
    setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    return true;
}

void MenuButtonSprite::setColor(const gannet::gnColor3B& color) {
    for (const auto& component : getComponents()) {
        if (auto* look = dynamic_cast<SpriteFrameComponent*>(component.get())) {
            look->setColor(color);
        }
    }
    // Kept for the getters; a sprite component attached later does not receive it from here.
    mStoredColor = color;
}

void MenuButtonSprite::setOpacity(uint8_t opacity) {
    spreadOpacity(opacity, nullptr);
}

void MenuButtonSprite::spreadOpacity(uint8_t opacity, const gannet::GNNode* leftOut) {
    for (const auto& component : getComponents()) {
        if (auto* look = dynamic_cast<SpriteFrameComponent*>(component.get())) {
            look->setOpacity(opacity);
        }
    }
    // Stored before the early return below, so getOpacity is right for a button without children
    // too.
    mStoredOpacity = opacity;
    gannet::GNArray* children = getChildren();
    if (!children) {
        return;
    }
    for (gannet::GNObject* child : children->elements<gannet::GNObject>()) {
        // Children that have no colour interface fail the cast and are skipped; a null leftOut
        // excludes none of the others.
        auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(child);
        if (rgba && child != leftOut) {
            rgba->setOpacity(opacity);
        }
    }
}

} // namespace kestrelmoor
