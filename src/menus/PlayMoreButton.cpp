/*
 * Stacks a plate picture above a logo as one button and opens its link after the normal button
 * activation. The pulse runs on the logo sprite, not on the button, so the button's own actions
 * and the pulse can be stopped separately.
 */
#include "src/menus/PlayMoreButton.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/core/Framework.h"

namespace kestrelmoor {

PlayMoreButton* PlayMoreButton::create(const Entry& entry) {
    return gannet::gnCreateAutoreleased<PlayMoreButton>(
        [&entry](PlayMoreButton* button) { return button->initWithEntry(entry); });
}

bool PlayMoreButton::initWithEntry(const Entry& entry) {
    if (!init()) {
        return false;
    }
    gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    gannet::GNSpriteFrame* logo = cache->spriteFrameByName(entry.logoFrame.c_str());
    gannet::GNSpriteFrame* plate = cache->spriteFrameByName(entry.plateFrame.c_str());
    // Checked before a sprite is made, so create() returns null rather than a half-built button.
    if (!logo || !plate) {
        return false;
    }
    mLogoSprite = gannet::GNSprite::createWithSpriteFrame(logo);
    mPlateSprite = gannet::GNSprite::createWithSpriteFrame(plate);
    const gannet::GNSize logoSize = mLogoSprite->getContentSize();
    const gannet::GNSize plateSize = mPlateSprite->getContentSize();
    // The plate sits above the logo without overlap: a 200 by 100 plate and a logo 40 high give
    // 200 by 140, with centres at y 90 and 20.
    const gannet::GNSize size(plateSize.width, plateSize.height + logoSize.height);
    setContentSize(size);
    mPlateSprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mLogoSprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mLogoSprite->setPosition(gannet::GNPoint(size.width / 2.0f, logoSize.height / 2.0f));
    mPlateSprite->setPosition(gannet::GNPoint(size.width / 2.0f, size.height - plateSize.height / 2.0f));
    addChild(mPlateSprite.get());
    addChild(mLogoSprite.get());
    mLink = entry.storeLink;
    return true;
}

void PlayMoreButton::activate() {
    // The activation may drop the last reference to the button, and mLink is still read
    // afterwards.
    gannet::GNRetained<MenuButton> keep(this);
    MenuButton::activate();
    // The link is configuration; the platform's opener takes only web addresses.
    if (mLink.rfind("https://", 0) == 0) {
        mvutil::Framework::openURL(mLink);
    }
}

void PlayMoreButton::onPressed() {
    // Leaves a running pulse alone, as that belongs to mLogoSprite.
    stopAllActions();
    MenuButton::onPressed();
}

void PlayMoreButton::startPulse(float delay) {
    // One second up to 1.1, one second back, then the delay: a delay of 3 gives a cycle of 5
    // seconds.
    gannet::GNAction* pulse = gannet::GNRepeatForever::create(
        gannet::GNSequence::create(gannet::GNScaleTo::create(1.0f, 1.1f), gannet::GNScaleTo::create(1.0f, 1.0f),
                                   gannet::GNDelayTime::create(delay), nullptr));
    pulse->setTag(kPulseActionTag);
    mLogoSprite->runAction(pulse);
}

void PlayMoreButton::stopPulse() {
    mLogoSprite->stopActionByTag(kPulseActionTag);
    // A pulse stopped halfway would otherwise leave the logo enlarged.
    mLogoSprite->setScale(1.0f);
}

} // namespace kestrelmoor
