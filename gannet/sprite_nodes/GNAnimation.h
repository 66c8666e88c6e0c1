#pragma once

// An ordered list of animation frames with the seconds per delay unit, a loop count, and whether the player
// shows again, at the end, the frame the sprite showed before.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"

#include <cstdint>

namespace gannet {

class GNArray;
class GNSpriteFrame;
class GNTexture2D;

class GNAnimation : public GNObject {
public:
    GNAnimation();
    ~GNAnimation() override;

    // Autoreleased. No frames, delayPerUnit 0, loops 1.
    static GNAnimation* create();
    // Every sprite frame lasts one delay unit of delay seconds.
    static GNAnimation* createWithSpriteFrames(GNArray* spriteFrames, float delay = 0.0f);
    static GNAnimation* create(GNArray* animationFrames, float delayPerUnit, uint32_t loops);

    bool init();
    // Elements that are not sprite frames are reported and left out.
    bool initWithSpriteFrames(GNArray* spriteFrames, float delay);
    // Holds copies of the animation frames; elements that are not animation frames are reported and left
    // out. A null array gives no frames.
    bool initWithAnimationFrames(GNArray* animationFrames, float delayPerUnit, uint32_t loops);

    // One delay unit, no user info.
    void addSpriteFrame(GNSpriteFrame* spriteFrame);
    // The whole texture of the file as a frame; nothing when the file gives no texture.
    void addSpriteFrameWithFileName(const char* filename);
    // The rectangle is in points.
    void addSpriteFrameWithTexture(GNTexture2D* texture, const GNRect& rect);

    virtual float getTotalDelayUnits() const;
    virtual float getDelayPerUnit() const;
    virtual void setDelayPerUnit(float delayPerUnit);
    // Seconds: totalDelayUnits x delayPerUnit.
    virtual float getDuration() const;
    virtual GNArray* getFrames() const;
    // Retains the new array; totalDelayUnits is not recomputed.
    virtual void setFrames(GNArray* frames);
    virtual bool getRestoreOriginalFrame() const;
    virtual void setRestoreOriginalFrame(bool restoreOriginalFrame);
    virtual uint32_t getLoops() const;
    virtual void setLoops(uint32_t loops);

    // A new animation sharing this one's animation frames (changing a frame of the copy changes it here).
    GNObject* copyWithZone(GNZone* zone) override;

private:
    float mTotalDelayUnits = 0.0f;
    float mDelayPerUnit = 0.0f;
    GNArray* mFrames = nullptr;
    bool mRestoreOriginalFrame = false;
    uint32_t mLoops = 0;
};

} // namespace gannet
