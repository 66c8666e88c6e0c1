#pragma once

// The glyph of a game-controller button on a menu button, and the controller code it stands for. The
// glyph shows only while a controller is connected, which the controller layer never reports. Main thread
// only.

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/hud/ButtonComponent.h"

namespace kestrelmoor {

class MenuButton;

class ControllerButtonComponent : public ButtonComponent {
public:
    // 'A'/'a' code 6, 'X'/'x' 7, 'B'/'b' 8, 'Y'/'y' 5, 'L'/'l' 9, 'R'/'r' 10, with their glyph frames; any
    // other letter code 0 and no glyph. An attached glyph sits on the button (at its table offset when
    // both offsets are 0). The button is not retained. Autoreleased.
    static ControllerButtonComponent* create(MenuButton* button, char letter, bool attach = false,
                                             bool flipX = false, float offsetX = 0.0f, float offsetY = 0.0f,
                                             float scale = 1.0f);

    void onSelected() override;
    void onControllerSelected() override {}
    void onUnselected(bool activated) override;
    void onActivated() override {}
    void onControllerConnectionChanged(bool connected) override;

    int getButtonCode() const { return mButtonCode; }
    bool isAttached() const { return mAttached; }
    bool isConnected() const { return mConnected; }
    // Null when the letter has no glyph.
    gannet::GNSprite* getGlyph() const { return mGlyph.get(); }

private:
    explicit ControllerButtonComponent(MenuButton* button) : ButtonComponent(0), mButton(button) {}
    void showGlyph(bool shown);

    bool mAttached = false;
    gannet::GNRetained<gannet::GNSprite> mGlyph;
    int mButtonCode = 0;
    bool mConnected = false;
    MenuButton* mButton;
};

} // namespace kestrelmoor
