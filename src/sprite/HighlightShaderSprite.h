#pragma once

#include "gannet/sprite_nodes/GNSprite.h"

#include <array>
#include <cstdint>

namespace gannet {
class GNGLProgram;
}

namespace kestrelmoor {

// A unit's highlight overlay, made from the unit's frame and put on the map by Unit::setHighlight: the
// frame drawn through the game's highlight shader, a border in the sprite's colour that pulses while
// scheduled. Without either highlight shader it neither animates nor draws. Main thread only.
class HighlightShaderSprite : public gannet::GNSprite {
public:
    // Autoreleased; null for a null frame.
    static HighlightShaderSprite* createWithSpriteFrame(gannet::GNSpriteFrame* frame);

    bool initWithTexture(gannet::GNTexture2D* texture, const gannet::GNRect& rect, bool rotated) override;
    using gannet::GNSprite::initWithTexture;
    void setDisplayFrame(gannet::GNSpriteFrame* frame) override;
    // Delta rises and falls between 0.5 and 1.2 at one unit a second while pulsing, else settles at 1.
    void update(float dt) override;
    void draw() override;

    // When turned off the border settles at full strength instead of swinging.
    void setPulsing(bool pulsing);
    bool isPulsing() const { return mPulsing; }
    // Lowest byte red, then green, blue and alpha.
    void setInnerColor(uint32_t rgba);
    const std::array<float, 4>& getInnerColor() const { return mInnerColor; }
    void setBorderWidth(int32_t width) { mBorderWidth = width; }
    int32_t getBorderWidth() const { return mBorderWidth; }
    void setInnerBorderPercentage(float share) { mInnerBorderPercentage = share; }
    float getInnerBorderPercentage() const { return mInnerBorderPercentage; }
    float getDelta() const { return mDelta; }
    bool isRising() const { return mRising; }
    // For tests: the state a running pulse has reached.
    void setDelta(float delta, bool rising) {
        mDelta = delta;
        mRising = rising;
    }
    bool hasHighlightProgram() const { return mHighlightProgram != nullptr; }
    const gannet::GNRect& getFrameRect() const { return mFrameRect; }

private:
    gannet::GNGLProgram* mHighlightProgram = nullptr;
    int32_t mPixelSizeXLocation = -1;
    int32_t mPixelSizeYLocation = -1;
    int32_t mDeltaLocation = -1;
    int32_t mInnerColorLocation = -1;
    int32_t mBottomLeftLocation = -1;
    int32_t mTopRightLocation = -1;
    int32_t mBorderWidthLocation = -1;
    int32_t mInnerBorderPercLocation = -1;
    float mDelta = 0.0f;
    bool mRising = true;
    bool mPulsing = true;
    int32_t mBorderWidth = 8;
    float mInnerBorderPercentage = 0.3f;
    std::array<float, 4> mInnerColor{0.0f, 0.0f, 0.0f, 0.0f};
    gannet::GNRect mFrameRect;
};

} // namespace kestrelmoor
