#pragma once

#include "gannet/misc_nodes/GNProgressTimer.h"

#include <cstdint>

namespace kestrelmoor {

// A progress timer whose colour and opacity live on its sprite: tinting, fading and tint actions on the
// timer change the drawn bar. The unit overlay's bars are made of it. Main thread only.
class GNColoredProgressTimer : public gannet::GNProgressTimer {
public:
    // Autoreleased; null, with a log line, when the image cannot be loaded.
    static GNColoredProgressTimer* create(const char* fileName);

    // setColor, setOpacity and their getters come from the progress timer, which already sets the sprite
    // and colours the drawn vertices at once. The rest act on the sprite alone.
    uint8_t getDisplayedOpacity() const override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    bool isCascadeOpacityEnabled() const override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;
    const gannet::gnColor3B& getDisplayedColor() const override;
    void updateDisplayedColor(const gannet::gnColor3B& parentColor) override;
    bool isCascadeColorEnabled() const override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;
};

} // namespace kestrelmoor
