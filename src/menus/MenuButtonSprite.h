#pragma once

// A menu button drawn as one sprite whose frame follows the button's state; with a single frame it grows
// while pressed instead. It keeps its own colour and opacity outside the engine's cascade: its opacity
// reaches its sprite and whatever a screen puts on it (icons, labels). Main thread only.

#include "src/menus/MenuButton.h"

namespace kestrelmoor {

class SpriteFrameComponent;

class MenuButtonSprite : public MenuButton {
public:
    // The pressed and selected frames may be null. Anchored at its centre. Autoreleased.
    static MenuButtonSprite* create(const char* normalFrame, const char* pressedFrame, const char* selectedFrame,
                                    Callback callback);

    SpriteFrameComponent* getSpriteFrameComponent() const { return mSpriteFrameComponent; }

    void setColor(const gannet::gnColor3B& color) override;
    const gannet::gnColor3B& getColor() const override { return mStoredColor; }
    const gannet::gnColor3B& getDisplayedColor() const override { return mStoredColor; }
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override { return mStoredOpacity; }
    uint8_t getDisplayedOpacity() const override { return mStoredOpacity; }
    bool isCascadeColorEnabled() const override { return false; }
    void setCascadeColorEnabled(bool) override {}
    bool isCascadeOpacityEnabled() const override { return false; }
    void setCascadeOpacityEnabled(bool) override {}
    void updateDisplayedColor(const gannet::gnColor3B&) override {}
    void updateDisplayedOpacity(uint8_t) override {}

protected:
    // The look becomes the button's sprite component; false without one.
    bool initWithLook(SpriteFrameComponent* look, Callback callback);
    // Hands the opacity to the sprite components and every colour-capable child but the one left out.
    void spreadOpacity(uint8_t opacity, const gannet::GNNode* leftOut);

private:
    SpriteFrameComponent* mSpriteFrameComponent = nullptr;
    gannet::gnColor3B mStoredColor = gannet::gnWHITE;
    uint8_t mStoredOpacity = 255;
};

} // namespace kestrelmoor
