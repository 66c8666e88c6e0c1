/*
 * Gives a menu button a single click sound, a centred overlay, a choice to run on activation and
 * its own rectangle hit test. Creation takes the frames through the sprite frame component, then
 * swaps the sounds and attaches the overlay. The overlay is kept in a field as well as in the
 * child list, so that colour changes can be passed on to it.
 */
#include "src/menus/FactionButton.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouch.h"
#include "gannet/support/GNLog.h"
#include "src/hud/SoundComponent.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/util/PauseCounters.h"

namespace kestrelmoor {

FactionButton* FactionButton::create(const char* normalFrame, const char* pressedFrame, const char* selectedFrame,
                                     gannet::GNNode* overlay, Choice choice, float hitInset) {
    return gannet::gnCreateAutoreleased<FactionButton>([&](FactionButton* button) {
        return button->initWithFrames(normalFrame, pressedFrame, selectedFrame, overlay, std::move(choice), hitInset);
    });
}

FactionButton::~FactionButton() = default;

bool FactionButton::initWithFrames(const char* normalFrame, const char* pressedFrame, const char* selectedFrame,
                                   gannet::GNNode* overlay, Choice choice, float hitInset) {
    if (!init() || !initWithLook(SpriteFrameComponent::create(this, 1, normalFrame, pressedFrame, selectedFrame), nullptr)) {
        return false;
    }
    mChoice = std::move(choice);
    mHitInset = hitInset;
    // Sounds added by the base set-up go first, so that the small click is the one left.
    removeSoundComponents();
    auto* click = new SoundComponent(0, "sfx_button_small_", 1);
    addComponent(click);
    // Gives up the reference from new; the button's component list holds it from here.
    click->release();
    if (overlay) {
        mOverlay = overlay;
        const gannet::GNSize size = getContentSize();
        // Child positions count from the button's lower left corner: a 200 by 120 button puts the
        // overlay at (100, 60).
        overlay->setPosition(gannet::GNPoint(size.width * 0.5f, size.height * 0.5f));
        addChild(overlay);
    }
    return true;
}

void FactionButton::setFlipped(bool flipped) {
    // Mirrors the sprite alone. The overlay and labels are children of the button itself and keep
    // their reading direction.
    if (gannet::GNSprite* sprite = getSpriteFrameComponent()->getSprite()) {
        sprite->setFlipX(flipped);
    }
}

// The base reaction comes first and the choice last; an empty choice is skipped.
void FactionButton::activate() {
    MenuButtonSprite::activate();
    if (mChoice) {
        mChoice();
    }
}

bool FactionButton::isTouchInside(gannet::GNTouch* touch) {
    gannet::GNLog("gotTouch");
    if (!isVisible() || isInputBlocked()) {
        return false;
    }
    const gannet::GNPoint point = gannet::GNDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    const gannet::GNSize size = getContentSize();
    const gannet::GNPoint anchor = getAnchorPoint();
    // The anchor shifts the rectangle back from the position. With no inset, a tile 200 wide with
    // anchor x 1 at x 200 covers 0 to 200.
    const gannet::GNRect rect(getPositionX() - (size.width * anchor.x + mHitInset),
                              getPositionY() - (size.height * anchor.y + mHitInset), size.width - mHitInset,
                              size.height - mHitInset);
    return rect.containsPoint(point);
}

void FactionButton::setColor(const gannet::gnColor3B& color) {
    MenuButtonSprite::setColor(color);
    // A null overlay fails the cast too, as does one that cannot take a colour, so neither needs a
    // check of its own.
    if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(mOverlay.get())) {
        rgba->setColor(color);
    }
}

} // namespace kestrelmoor
