#pragma once

#include "src/hud/SpriteFrameComponent.h"

namespace kestrelmoor {

// A two-state icon: the normal frame shows the off state, the pressed frame the on state; while pressed it
// shows the other state, and firing flips it. Main thread only.
class SpriteFrameToggleComponent : public SpriteFrameComponent {
public:
    // Autoreleased; null when it cannot be made.
    static SpriteFrameToggleComponent* create(gannet::GNNode* button, int priority, const char* normalFrame,
                                              const char* pressedFrame, const char* selectFrame);

    void setToggled(bool toggled);
    bool isToggled() const { return mToggled; }

    void onSelected() override;
    void onUnselected(bool activated) override;
    void onActivated() override;

private:
    explicit SpriteFrameToggleComponent(int priority) : SpriteFrameComponent(priority) {}
    gannet::GNSpriteFrame* stateFrame(bool toggled) const { return toggled ? getPressedFrame() : getNormalFrame(); }

    bool mToggled = false;
};

} // namespace kestrelmoor
