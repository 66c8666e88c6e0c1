#pragma once

#include "src/hud/ButtonComponent.h"

namespace gannet {
class GNTouch;
}

namespace kestrelmoor {

class GlobalHud;
class MenuButton;

// The veto through which a mission script blocks single battle buttons by their node tag: a blocked
// button still takes the touch, so nothing below it gets it, but is not pressed and never fires. Main
// thread only.
class BlockButtonComponent : public ButtonComponent {
public:
    // The HUD and the button are not retained; the HUD may be null. Autoreleased.
    static BlockButtonComponent* create(MenuButton* button, GlobalHud* hud);

    void setHud(GlobalHud* hud) { mHud = hud; }
    // The answer without a HUD.
    void setAlwaysBlock(bool block) { mAlwaysBlock = block; }
    bool isAlwaysBlock() const { return mAlwaysBlock; }
    bool isBlocked(gannet::GNTouch* touch) const;

    void onSelected() override {}
    void onControllerSelected() override {}
    void onUnselected(bool) override {}
    void onActivated() override {}

private:
    BlockButtonComponent() : ButtonComponent(0) {}

    GlobalHud* mHud = nullptr;
    MenuButton* mButton = nullptr;
    bool mAlwaysBlock = false;
};

} // namespace kestrelmoor
