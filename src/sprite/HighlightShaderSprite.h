#pragma once

#include "gannet/sprite_nodes/GNSprite.h"

#include <array>
#include <cstdint>

namespace kestrelmoor {

// A unit's highlight overlay, made from the unit's frame and put on the map by Unit::setHighlight; holds
// only what its callers need so far: it draws the frame in its colour and keeps the border settings the
// highlight shader will read. Main thread only.
class HighlightShaderSprite : public gannet::GNSprite {
public:
    // Autoreleased; null for a null frame.
    static HighlightShaderSprite* createWithSpriteFrame(gannet::GNSpriteFrame* frame);

    // When turned off the border settles instead of swinging.
    void setPulsing(bool pulsing) { mPulsing = pulsing; }
    bool isPulsing() const { return mPulsing; }
    // Lowest byte red, then green, blue and alpha.
    void setInnerColor(uint32_t rgba);
    const std::array<float, 4>& getInnerColor() const { return mInnerColor; }
    void setBorderWidth(int32_t width) { mBorderWidth = width; }
    int32_t getBorderWidth() const { return mBorderWidth; }
    void setInnerBorderPercentage(float share) { mInnerBorderPercentage = share; }
    float getInnerBorderPercentage() const { return mInnerBorderPercentage; }

private:
    bool mPulsing = true;
    int32_t mBorderWidth = 8;
    float mInnerBorderPercentage = 0.3f;
    std::array<float, 4> mInnerColor{0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace kestrelmoor
