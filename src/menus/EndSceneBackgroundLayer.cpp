/*
 * Builds a five-piece backdrop off-screen, then slides it shut and open again with timed moves.
 * Creation stores the seam height and scales the side pieces and header to the window. Closing
 * starts five moves at once, and the left piece's arrival sets off a short vertical shake and then
 * the caller's callback. The shake displaces the pieces step by step and ends by putting them at
 * their closed positions, so it belongs to closed panels. Opening adds a menu backdrop beneath the
 * pieces and reports back when the lower piece's move ends.
 */
#include "src/menus/EndSceneBackgroundLayer.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "src/util/FrameSprite.h"
#include "src/menus/MenuBackground.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kestrelmoor {

namespace {

// Above the menu backdrop that openPanels adds at 0, and below the header.
constexpr int kPieceZ = 8;
constexpr int kHeaderZ = 99;

// Content size leaves out a node's scale, so the side positions worked out from this width fit
// only while the upper piece stays unscaled. A null sprite counts as width 0.
float upperWidthOf(const gannet::GNSprite* upper) {
    return upper ? upper->getContentSize().width : 0.0f;
}

} // namespace

EndSceneBackgroundLayer* EndSceneBackgroundLayer::create(float splitY) {
    return gannet::gnCreateAutoreleased<EndSceneBackgroundLayer>(
        [&](EndSceneBackgroundLayer* layer) { return layer->initWithSplit(splitY); });
}

bool EndSceneBackgroundLayer::initWithSplit(float splitY) {
    if (!GNNode::init()) {
        return false;
    }
    mSplitY = splitY;
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    setContentSize(window);
    mUpperPiece = frameSprite("menuBackgroundMiddleUpper");
    // Each panel piece is anchored at its inner edge, so its position says where that edge lies,
    // and scaling a side piece widens it away from the centre only.
    mUpperPiece->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    const float upperWidth = upperWidthOf(mUpperPiece.get());
    mLeftPiece = frameSprite("menuBackgroundright");
    mLeftPiece->setFlipX(true);
    mLeftPiece->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mRightPiece = frameSprite("menuBackgroundright");
    mRightPiece->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    const float sideWidth = mRightPiece->getContentSize().width;
    // Widens the side pieces to fill what the upper piece leaves free, and never shrinks them.
    // With a window of 1000, an upper piece of 400 and a side piece of 200, each side has 300 to
    // cover, so the scale is 1.5. A width of 0 skips the division.
    const float sideScale = sideWidth > 0.0f ? std::max(1.0f, (window.width - upperWidth) / 2.0f / sideWidth) : 1.0f;
    mLeftPiece->setScale(sideScale);
    mRightPiece->setScale(sideScale);
    mLowerPiece = frameSprite("menuBackgroundMiddleLower");
    mLowerPiece->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    mHeaderSprite = frameSprite("LSmenuHeader");
    mHeaderSprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    const float headerWidth = mHeaderSprite->getContentSize().width;
    if (headerWidth > 0.0f) {
        // Stretches the width alone; the closed position is worked out from the unscaled content
        // height, which therefore still matches what is drawn.
        mHeaderSprite->setScaleX(std::max(1.0f, window.width / headerWidth));
    }
    gannet::GNSprite* texture = frameSprite("LSmenuHeaderTexture");
    texture->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    texture->setPosition(gannet::GNPoint(0.0f, 0.0f));
    const float textureWidth = texture->getContentSize().width;
    if (textureWidth > 0.0f) {
        texture->setScaleX(std::max(1.0f, window.width / textureWidth));
    }
    mHeaderSprite->addChild(texture);

    // The open positions, out of view for a seam within the window. With height 600 and splitY
    // 200, the upper piece's bottom edge starts at 800 and the lower piece's top edge at -402.
    // Each side piece starts half a window width from its closed place.
    mUpperPiece->setPosition(gannet::GNPoint(window.width / 2.0f, window.height + splitY));
    mLeftPiece->setPosition(gannet::GNPoint(-upperWidth / 2.0f, window.height / 2.0f));
    mRightPiece->setPosition(gannet::GNPoint(window.width + upperWidth / 2.0f, window.height / 2.0f));
    mLowerPiece->setPosition(gannet::GNPoint(window.width / 2.0f, splitY - window.height - 2.0f));
    mHeaderSprite->setPosition(gannet::GNPoint(window.width / 2.0f, window.height));
    for (gannet::GNSprite* piece : {mUpperPiece.get(), mLeftPiece.get(), mRightPiece.get(), mLowerPiece.get()}) {
        addChild(piece, kPieceZ);
    }
    addChild(mHeaderSprite.get(), kHeaderZ);
    return true;
}

// These must stay the same points that closePanels moves to: endShake calls this after the move,
// and any difference would show as a jump.
void EndSceneBackgroundLayer::placeClosed() {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const float upperWidth = upperWidthOf(mUpperPiece.get());
    mUpperPiece->setPosition(gannet::GNPoint(window.width / 2.0f, mSplitY - 1.0f));
    mLowerPiece->setPosition(gannet::GNPoint(window.width / 2.0f, mSplitY - 2.0f));
    mLeftPiece->setPosition(gannet::GNPoint(window.width / 2.0f - upperWidth / 2.0f, window.height / 2.0f));
    mRightPiece->setPosition(gannet::GNPoint(window.width / 2.0f + upperWidth / 2.0f, window.height / 2.0f));
    mHeaderSprite->setPosition(
        gannet::GNPoint(window.width / 2.0f, window.height - mHeaderSprite->getContentSize().height));
}

void EndSceneBackgroundLayer::closePanels(Callback callback) {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const float upperWidth = upperWidthOf(mUpperPiece.get());
    mUpperPiece->runAction(gannet::GNMoveTo::create(kPanelMove, gannet::GNPoint(window.width / 2.0f, mSplitY - 1.0f)));
    mLowerPiece->runAction(gannet::GNMoveTo::create(kPanelMove, gannet::GNPoint(window.width / 2.0f, mSplitY - 2.0f)));
    // All five moves take kPanelMove, so the left piece's arrival stands for the whole closing.
    // The lambda is mutable because it hands the callback on by move, which makes it good for one
    // run.
    mLeftPiece->runAction(gannet::GNSequence::create(
        gannet::GNMoveTo::create(kPanelMove,
                                 gannet::GNPoint(window.width / 2.0f - upperWidth / 2.0f, window.height / 2.0f)),
        brisquell::LambdaAction::create(
            [this, callback = std::move(callback)]() mutable { onLeftPieceArrived(std::move(callback)); }),
        nullptr));
    mRightPiece->runAction(gannet::GNMoveTo::create(
        kPanelMove, gannet::GNPoint(window.width / 2.0f + upperWidth / 2.0f, window.height / 2.0f)));
    mHeaderSprite->runAction(gannet::GNMoveTo::create(
        kPanelMove, gannet::GNPoint(window.width / 2.0f, window.height - mHeaderSprite->getContentSize().height)));
}

void EndSceneBackgroundLayer::onLeftPieceArrived(Callback callback) {
    // The shake starts before the callback runs, so isShaking() is already true there and another
    // shake requested from the callback is ignored.
    startVerticalShake();
    if (callback) {
        callback();
    }
}

void EndSceneBackgroundLayer::openPanels(Callback callback) {
    if (MenuBackground* background = MenuBackground::create(false, false)) {
        // Each call adds another backdrop as a child, and nothing here removes it.
        addChild(background, 0);
    }
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mUpperPiece->runAction(
        gannet::GNMoveTo::create(kPanelMove, gannet::GNPoint(window.width / 2.0f, mSplitY + window.height)));
    mLowerPiece->runAction(gannet::GNSequence::create(
        gannet::GNMoveTo::create(kPanelMove, gannet::GNPoint(window.width / 2.0f, mSplitY - window.height - 2.0f)),
        brisquell::LambdaAction::create([callback = std::move(callback)] {
            if (callback) {
                callback();
            }
        }),
        nullptr));
    // The sides stop with their inner edges on the window's borders, nearer than where creation
    // put them, and keep their current height.
    mLeftPiece->runAction(gannet::GNMoveTo::create(kPanelMove, gannet::GNPoint(0.0f, mLeftPiece->getPositionY())));
    mRightPiece->runAction(
        gannet::GNMoveTo::create(kPanelMove, gannet::GNPoint(window.width, mRightPiece->getPositionY())));
    mHeaderSprite->runAction(gannet::GNMoveTo::create(kPanelMove, gannet::GNPoint(window.width / 2.0f, window.height)));
}

void EndSceneBackgroundLayer::startVerticalShake() {
    // A running shake keeps its axis and its end time; a second request is dropped, not queued.
    if (mShaking) {
        return;
    }
    mShakeVertical = true;
    mShakeHorizontal = false;
    startShake();
}

void EndSceneBackgroundLayer::startHorizontalShake() {
    if (mShaking) {
        return;
    }
    mShakeVertical = false;
    mShakeHorizontal = true;
    startShake();
}

void EndSceneBackgroundLayer::startShake() {
    mShaking = true;
    // Steps run until endShake, scheduled once after kShakeDuration, unschedules them.
    schedule(gannet::gnScheduleSelector(&EndSceneBackgroundLayer::shakeStep));
    scheduleOnce(gannet::gnScheduleSelector(&EndSceneBackgroundLayer::endShake), kShakeDuration);
}

void EndSceneBackgroundLayer::shakeStep(float /*dt*/) {
    // An active axis draws -1.5, -0.5 or 0.5; the other stays at 0.
    const gannet::GNPoint offset(mShakeHorizontal ? static_cast<float>(std::rand() % 3) - 1.5f : 0.0f,
                                 mShakeVertical ? static_cast<float>(std::rand() % 3) - 1.5f : 0.0f);
    for (gannet::GNSprite* piece :
         {mUpperPiece.get(), mLeftPiece.get(), mRightPiece.get(), mLowerPiece.get(), mHeaderSprite.get()}) {
        // Takes back the previous offset before adding the new one, so the offsets don't add up. A
        // piece at 100 goes to 98.5 with -1.5, then to 100.5 with 0.5.
        piece->setPosition(piece->getPosition() - mShakeOffset + offset);
    }
    mShakeOffset = offset;
}

void EndSceneBackgroundLayer::endShake(float /*dt*/) {
    unschedule(gannet::gnScheduleSelector(&EndSceneBackgroundLayer::shakeStep));
    placeClosed();
    // placeClosed has already dropped the last offset from the positions. Keeping it here would
    // make the next shake's first step subtract it a second time.
    mShakeOffset = gannet::GNPoint(0.0f, 0.0f);
    mShaking = false;
    mShakeVertical = true;
    mShakeHorizontal = true;
}

} // namespace kestrelmoor
