#pragma once

// A three-piece label button with an icon at its left or right end; the icon shows its "Pressed" frame
// while the button is pressed or focused, when the sheet has one. Colour and opacity reach every piece.
// Main thread only.

#include "src/menus/MenuButtonSpriteWithLabel.h"

namespace kestrelmoor {

class MenuButtonSpriteWithLabelAndIcon : public MenuButtonSpriteWithLabel {
public:
    // Anchored at its centre; null when a normal frame or the icon frame is missing. Autoreleased.
    static MenuButtonSpriteWithLabelAndIcon* create(Look normal, Look selected, Look pressed, gannet::GNNode* label,
                                                    const char* iconFrame, bool iconOnTheRight, Callback callback);

    gannet::GNSprite* getIcon() const { return mIcon.get(); }

    void setColor(const gannet::gnColor3B& color) override;
    const gannet::gnColor3B& getColor() const override { return mIcon->getColor(); }
    const gannet::gnColor3B& getDisplayedColor() const override { return mIcon->getColor(); }
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override { return mIcon->getOpacity(); }
    uint8_t getDisplayedOpacity() const override { return mIcon->getOpacity(); }

protected:
    void show(State state) override;

private:
    bool initWithIcon(Look normal, Look selected, Look pressed, gannet::GNNode* label, const char* iconFrame,
              bool iconOnTheRight, Callback callback);
    template <typename Apply> void forEachPiece(Apply apply);

    gannet::GNRetained<gannet::GNSpriteFrame> mIconFrame;
    gannet::GNRetained<gannet::GNSpriteFrame> mIconPressedFrame;
    gannet::GNRetained<gannet::GNSprite> mIcon;
};

} // namespace kestrelmoor
