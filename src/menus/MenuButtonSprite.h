#pragma once

// A menu button drawn as one sprite whose frame follows the button's state; holds only what its callers
// need so far. Its opacity reaches its sprite and whatever a screen puts on it (icons). Main thread only.

#include "src/menus/MenuButton.h"

namespace kestrelmoor {

class SpriteFrameComponent;

class MenuButtonSprite : public MenuButton {
public:
    // The pressed and selected frames may be null. Anchored at its centre. Autoreleased.
    static MenuButtonSprite* create(const char* normalFrame, const char* pressedFrame, const char* selectedFrame,
                                    Callback callback);

    SpriteFrameComponent* getSpriteFrameComponent() const { return mSpriteFrameComponent; }

protected:
    // The look becomes the button's sprite component; false without one.
    bool initWithLook(SpriteFrameComponent* look, Callback callback);

private:
    SpriteFrameComponent* mSpriteFrameComponent = nullptr;
};

} // namespace kestrelmoor
