#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {

class GNDictionary;
class GNSpriteFrame;

// One step of an animation: a sprite frame shown for a number of delay units, with optional extra data.
class GNAnimationFrame : public GNObject {
public:
    GNAnimationFrame();
    ~GNAnimationFrame() override;

    // userInfo may be null. Always true.
    bool initWithSpriteFrame(GNSpriteFrame* spriteFrame, float delayUnits, GNDictionary* userInfo);

    virtual GNSpriteFrame* getSpriteFrame() const;
    // Retains the new frame and releases the old one.
    virtual void setSpriteFrame(GNSpriteFrame* spriteFrame);
    virtual float getDelayUnits() const;
    virtual void setDelayUnits(float delayUnits);
    virtual GNDictionary* getUserInfo() const;
    // Retains the new dictionary and releases the old one.
    virtual void setUserInfo(GNDictionary* userInfo);

    // The copy holds copies of the sprite frame and of the user info.
    GNObject* copyWithZone(GNZone* zone) override;

private:
    GNSpriteFrame* mSpriteFrame = nullptr;
    float mDelayUnits = 0.0f;
    GNDictionary* mUserInfo = nullptr;
};

} // namespace gannet
