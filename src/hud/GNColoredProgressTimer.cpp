/*
 * Makes a progress timer report and change colour and opacity state through the sprite it draws.
 * Each override here forwards to the sprite when there is one. Without one, getters fall back to
 * the base timer and setters do nothing. create() loads the sprite from an image and passes it to
 * the timer's own initialiser.
 */
#include "src/hud/GNColoredProgressTimer.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNLog.h"

namespace kestrelmoor {

GNColoredProgressTimer* GNColoredProgressTimer::create(const char* fileName) {
    // A null name takes the same failure path as an image that cannot be loaded: an error is
    // logged and null returned.
    gannet::GNSprite* sprite = fileName ? gannet::GNSprite::create(fileName) : nullptr;
    if (!sprite) {
        gannet::gnLogError("GNColoredProgressTimer: cannot load the bar image %s", fileName ? fileName : "(none)");
        return nullptr;
    }
    return gannet::gnCreateAutoreleased<GNColoredProgressTimer>(
        [sprite](GNColoredProgressTimer* timer) { return timer->initWithSprite(sprite); });
}

uint8_t GNColoredProgressTimer::getDisplayedOpacity() const {
    return mSprite ? mSprite->getDisplayedOpacity() : GNProgressTimer::getDisplayedOpacity();
}

void GNColoredProgressTimer::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base timer's own displayed opacity is not updated, so getDisplayedOpacity() has to read
    // the sprite to stay in step.
    if (mSprite) {
        mSprite->updateDisplayedOpacity(parentOpacity);
    }
}

bool GNColoredProgressTimer::isCascadeOpacityEnabled() const {
    return mSprite ? mSprite->isCascadeOpacityEnabled() : GNProgressTimer::isCascadeOpacityEnabled();
}

void GNColoredProgressTimer::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    if (mSprite) {
        mSprite->setCascadeOpacityEnabled(cascadeOpacityEnabled);
    }
}

const gannet::gnColor3B& GNColoredProgressTimer::getDisplayedColor() const {
    // The result is a reference into the sprite or the base timer, not a copy made here, so it
    // should not be kept beyond their lifetime.
    return mSprite ? mSprite->getDisplayedColor() : GNProgressTimer::getDisplayedColor();
}

void GNColoredProgressTimer::updateDisplayedColor(const gannet::gnColor3B& parentColor) {
    if (mSprite) {
        mSprite->updateDisplayedColor(parentColor);
    }
}

bool GNColoredProgressTimer::isCascadeColorEnabled() const {
    return mSprite ? mSprite->isCascadeColorEnabled() : GNProgressTimer::isCascadeColorEnabled();
}

void GNColoredProgressTimer::setCascadeColorEnabled(bool cascadeColorEnabled) {
    // The setting is kept on the sprite alone, which is also where isCascadeColorEnabled() reads
    // it.
    if (mSprite) {
        mSprite->setCascadeColorEnabled(cascadeColorEnabled);
    }
}

void GNColoredProgressTimer::setOpacityModifyRGB(bool value) {
    if (mSprite) {
        mSprite->setOpacityModifyRGB(value);
    }
}

bool GNColoredProgressTimer::isOpacityModifyRGB() const {
    return mSprite ? mSprite->isOpacityModifyRGB() : GNProgressTimer::isOpacityModifyRGB();
}

} // namespace kestrelmoor
