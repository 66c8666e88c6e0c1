#pragma once

#include "src/menus/MenuButton.h"

#include <cstdint>

namespace kestrelmoor {

// A menu button that fades as one piece: an opacity set on it is handed to every child that takes one and
// kept as its own, its colour stays white and nothing cascades from a parent. Main thread only.
class FadingMenuButton : public MenuButton {
public:
    uint8_t getOpacity() const override { return mStoredOpacity; }
    uint8_t getDisplayedOpacity() const override { return mStoredOpacity; }
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t) override {}
    bool isCascadeOpacityEnabled() const override { return false; }
    void setCascadeOpacityEnabled(bool) override {}
    const gannet::gnColor3B& getColor() const override { return gannet::gnWHITE; }
    const gannet::gnColor3B& getDisplayedColor() const override { return gannet::gnWHITE; }
    void setColor(const gannet::gnColor3B&) override {}
    void updateDisplayedColor(const gannet::gnColor3B&) override {}
    bool isCascadeColorEnabled() const override { return false; }
    void setCascadeColorEnabled(bool) override {}
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

private:
    uint8_t mStoredOpacity = 255;
};

} // namespace kestrelmoor
