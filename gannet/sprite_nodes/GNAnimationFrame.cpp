/*
 * Holds a retained sprite frame, its length in delay units and optional retained user info.
 * Initialising goes through the setters, so it can be repeated on the same object without leaking
 * what it held before. Copying uses the same path with copies of both objects.
 */
#include "gannet/sprite_nodes/GNAnimationFrame.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"

namespace gannet {

namespace {

// Gives null for null. The autorelease balances the reference that copy() returns, so after a
// setter has retained the object, the frame's reference is the lasting one.
GNObject* autoreleasedCopy(GNObject* object) {
    GNObject* copy = object ? object->copy() : nullptr;
    return copy ? copy->autorelease() : nullptr;
}

} // namespace

GNAnimationFrame::GNAnimationFrame() = default;

GNAnimationFrame::~GNAnimationFrame() {
    if (mSpriteFrame) {
        mSpriteFrame->release();
    }
    if (mUserInfo) {
        mUserInfo->release();
    }
}

bool GNAnimationFrame::initWithSpriteFrame(GNSpriteFrame* spriteFrame, float delayUnits,
                                           GNDictionary* userInfo) {
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

GNSpriteFrame* GNAnimationFrame::getSpriteFrame() const {
    return mSpriteFrame;
}

void GNAnimationFrame::setSpriteFrame(GNSpriteFrame* spriteFrame) {
    // The same pointer needs no retain or release.
    if (spriteFrame == mSpriteFrame) {
        return;
    }
    gnAssignRetained(mSpriteFrame, spriteFrame);
}

float GNAnimationFrame::getDelayUnits() const {
    return mDelayUnits;
}

void GNAnimationFrame::setDelayUnits(float delayUnits) {
    mDelayUnits = delayUnits;
}

GNDictionary* GNAnimationFrame::getUserInfo() const {
    return mUserInfo;
}

void GNAnimationFrame::setUserInfo(GNDictionary* userInfo) {
    if (userInfo == mUserInfo) {
        return;
    }
    gnAssignRetained(mUserInfo, userInfo);
}

GNObject* GNAnimationFrame::copyWithZone(GNZone* zone) {
    // An animation frame carried by the zone is filled in; without one a new frame is made, which
    // the caller owns.
    GNAnimationFrame* copy = zone ? dynamic_cast<GNAnimationFrame*>(zone->mCopyObject) : nullptr;
    if (!copy) {
        copy = new GNAnimationFrame();
    }
    copy->initWithSpriteFrame(static_cast<GNSpriteFrame*>(autoreleasedCopy(mSpriteFrame)), mDelayUnits,
                              static_cast<GNDictionary*>(autoreleasedCopy(mUserInfo)));
    return copy;
}

} // namespace gannet
