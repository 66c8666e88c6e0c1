#pragma once

// A menu button drawn as a two-state icon: each time it fires its state flips, and while pressed it shows
// the other state. Toggles sharing a group act as radio buttons: turning one on turns the others off.
// Main thread only.

#include "src/menus/MenuButtonSprite.h"

#include <vector>

namespace kestrelmoor {

class SpriteFrameToggleComponent;
class MenuButtonToggleSprite;

// Owned by the screen, which keeps it alive as long as its toggles.
using ToggleGroup = std::vector<MenuButtonToggleSprite*>;

class MenuButtonToggleSprite : public MenuButtonSprite {
public:
    // The normal frame shows the off state, the pressed frame the on state; the select frame may be null.
    // Anchored at its centre. Autoreleased.
    static MenuButtonToggleSprite* create(const char* normalFrame, const char* pressedFrame,
                                          const char* selectFrame, Callback callback);

    SpriteFrameToggleComponent* getToggleComponent() const;
    bool isToggled() const;
    // A new value flips the look (and plays a click still attached) without running the callback.
    void setToggled(bool toggled);
    // Joins the group once; a button never leaves a group.
    void setGroup(ToggleGroup* group);
    ToggleGroup* getGroup() const { return mGroup; }

    // Flips the state; turning on first turns off the group's other members that are on.
    void activate() override;

private:
    ToggleGroup* mGroup = nullptr;
};

} // namespace kestrelmoor
