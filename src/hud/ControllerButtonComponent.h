#pragma once

// The glyph of a game-controller button on a menu button; holds only what its callers need so far: the
// letter and the code it stands for. The glyph shows only while a controller is connected, which the
// controller layer never reports. Main thread only.

#include "src/hud/ButtonComponent.h"

namespace kestrelmoor {

class ControllerButtonComponent : public ButtonComponent {
public:
    // 'a' and 'A' stand for code 6, 'x' and 'X' 7, 'b' and 'B' 8, 'y' and 'Y' 5, 'l' and 'L' 9, 'r' and 'R'
    // 10; any other letter for 0. Autoreleased.
    static ControllerButtonComponent* create(char letter);

    void onSelected() override {}
    void onControllerSelected() override {}
    void onUnselected(bool activated) override { (void)activated; }
    void onActivate() override {}

    int getButtonCode() const { return mButtonCode; }

private:
    explicit ControllerButtonComponent(int buttonCode) : ButtonComponent(0), mButtonCode(buttonCode) {}

    int mButtonCode;
};

} // namespace kestrelmoor
