#pragma once

// A menu button drawn as a two-state icon: each time it fires its state flips, and while pressed it shows
// the other state. Holds only what its callers need so far. Main thread only.

#include "src/menus/MenuButtonSprite.h"

namespace kestrelmoor {

class SpriteFrameToggleComponent;

class MenuButtonToggleSprite : public MenuButtonSprite {
public:
    // The normal frame shows the off state, the pressed frame the on state; the select frame may be null.
    // Anchored at its centre. Autoreleased.
    static MenuButtonToggleSprite* create(const char* normalFrame, const char* pressedFrame,
                                          const char* selectFrame, Callback callback);

    SpriteFrameToggleComponent* getToggleComponent() const;
    bool isToggled() const;
    void setToggled(bool toggled);
};

} // namespace kestrelmoor
