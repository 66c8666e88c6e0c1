/*
 * Draws experience as a row of bullets and animates its changes. build comes first, since the
 * other methods use the panel, clip and bullet size it stores. fill adds only the bullets beyond
 * the count already shown, each as a pair: one flies in on the clip node and is removed, the other
 * fades in on the panel and stays. The staying ones share a tag by which throwAll and clear find
 * them; both set the count back to 0, so the next fill starts from the first slot.
 */
#include "src/menus/XpBulletRow.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNRotateBy.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/menus/EndResult.h"
#include "src/menus/EndScreenActions.h"
#include "src/util/FrameSprite.h"
#include "src/menus/NumberLabel.h"
#include "src/sprite/ClipNode.h"
#include "src/sprite/GNPhysicSprite.h"

#include <algorithm>
#include <cstdlib>

namespace kestrelmoor {

namespace {

using gannet::GNPoint;
using gannet::GNSize;

GNSize windowSize() {
    return gannet::GNDirector::sharedDirector()->getWinSize();
}

using end_screen::sequence;

// The bullets for the share of the star that the experience has reached.
int32_t bulletTarget(int32_t shownXp, const RankProgress& progress) {
    // Widened to 64 bits so that the subtraction cannot overflow. A span of zero or less counts as
    // a full row, which also avoids dividing by zero.
    const int64_t span = int64_t{progress.nextStarXp} - progress.starFloorXp;
    if (span <= 0) {
        return XpBulletRow::kBulletCount;
    }
    const double share =
        static_cast<double>(int64_t{shownXp} - progress.starFloorXp) / static_cast<double>(span);
    // Adding 0.5 before the cut rounds to the nearest bullet: from 1000 to 2000, 1260 gives 5.2 +
    // 0.5, so 5 bullets, and 1280 gives 5.6 + 0.5, so 6.
    return static_cast<int32_t>(std::clamp(share * XpBulletRow::kBulletCount + 0.5, 0.0,
                                           static_cast<double>(XpBulletRow::kBulletCount)));
}

} // namespace

XpBulletRow::XpBulletRow() = default;

XpBulletRow::~XpBulletRow() = default;

// In panel coordinates, for a bottom left anchor. Neighbours overlap, being 0.675 of a width
// apart: slot 0 starts at -6.75 widths, slot 19 at 6.075.
GNPoint XpBulletRow::bulletPlace(int32_t index) const {
    return GNPoint((-6.75f + 0.675f * static_cast<float>(index)) * mBulletSize.width, 1.25f * mLayoutUnit);
}

void XpBulletRow::build(gannet::GNNode* panel, float layoutUnit, int32_t shownXp,
                        const RankProgress& progress) {
    mPanel = panel;
    mLayoutUnit = layoutUnit;
    const GNSize window = windowSize();
    for (int32_t i = 0; i < kBulletCount; ++i) {
        gannet::GNSprite* empty = frameSprite("xpBulletEmpty");
        // Must be set before bulletPlace is called, which multiplies by this width.
        mBulletSize = empty->getContentSize();
        empty->setAnchorPoint(GNPoint(0.0f, 0.0f));
        empty->setPosition(bulletPlace(i));
        mPanel->addChild(empty);
    }
    mBulletClip = ClipNode::create(window);
    // Shifted left by half a window, so a panel x becomes a clip x by adding that half again, as
    // fill does.
    mBulletClip->setPosition(
        GNPoint(-window.width / 2.0f,
                static_cast<float>(static_cast<int>(mBulletSize.height)) * 0.1f + 1.25f * mLayoutUnit));
    mPanel->addChild(mBulletClip.get(), 5);

    mXpLabel = NumberLabel::create("gfx/numbers4.PNG", "");
    if (mXpLabel) {
        mXpLabel->setNumber(shownXp);
        mXpLabel->setAnchorPoint(GNPoint(0.5f, 0.0f));
        mXpLabel->setPosition(
            GNPoint(0.0f, static_cast<float>(static_cast<int>(mBulletSize.height)) - 0.8f * mLayoutUnit));
        mPanel->addChild(mXpLabel.get(), 1);
        mXpLabelBack = frameSprite("numberBackground");
        mXpLabelBack->setAnchorPoint(GNPoint(0.5f, 0.5f));
        const GNSize label = mXpLabel->getContentSize();
        mXpLabelBack->setPosition(mXpLabel->getPosition() + GNPoint(0.0f, label.height / 2.0f));
        const float backWidth = mXpLabelBack->getContentSize().width;
        if (backWidth > 0.0f) {
            // The background is stretched to 1.6 label widths but never shrunk: a label of 100
            // over a background of 80 gives a scale of 2.
            mXpLabelBack->setScaleX(std::max(1.0f, 1.6f * label.width / backWidth));
        }
        mPanel->addChild(mXpLabelBack.get());
    }
    mBulletsShown = std::min(kBulletCount, bulletTarget(shownXp, progress));
    for (int32_t i = 0; i < mBulletsShown; ++i) {
        if (!hasSpriteFrame("xpBullet")) {
            break;
        }
        GNPhysicSprite* bullet = GNPhysicSprite::createWithSpriteFrameName("xpBullet");
        bullet->setAnchorPoint(GNPoint(0.0f, 0.0f));
        bullet->setPosition(bulletPlace(i));
        mPanel->addChild(bullet, 5, kRestingBulletTag);
    }
}

void XpBulletRow::fill(int32_t shownXp, const RankProgress& progress) {
    const int32_t target = std::min(kBulletCount, bulletTarget(shownXp, progress));
    for (int32_t i = mBulletsShown; i < target; ++i) {
        const GNPoint place = bulletPlace(i);
        gannet::GNSprite* flying = frameSprite("xpBullet");
        flying->setAnchorPoint(GNPoint(0.0f, 0.0f));
        flying->setPosition(GNPoint(place.x + windowSize().width / 2.0f, -mBulletSize.height));
        // The end height of -0.1 bullet heights cancels the clip's own offset, so the bullet stops
        // level with its slot. It goes after 0.31 s, just after the resting one is fully opaque at
        // 0.3 s.
        flying->runAction(sequence(
            gannet::GNMoveTo::create(0.1f, GNPoint(flying->getPositionX(), -0.1f * mBulletSize.height)),
            gannet::GNDelayTime::create(0.21f), gannet::GNRemoveSelf::create()));
        mBulletClip->addChild(flying);
        if (hasSpriteFrame("xpBullet")) {
            GNPhysicSprite* resting = GNPhysicSprite::createWithSpriteFrameName("xpBullet");
            resting->setAnchorPoint(GNPoint(0.0f, 0.0f));
            resting->setPosition(place);
            resting->setOpacity(0);
            resting->runAction(
                sequence(gannet::GNDelayTime::create(0.1f), gannet::GNFadeTo::create(0.2f, 255)));
            mPanel->addChild(resting, 5, kRestingBulletTag);
        }
    }
    // A lower target takes no bullets away; throwAll or clear has to empty the row first.
    mBulletsShown = std::max(mBulletsShown, target);
    if (mXpLabel) {
        mXpLabel->setNumber(shownXp);
    }
}

void XpBulletRow::throwAll() {
    const GNSize window = windowSize();
    mBulletClip->removeAllChildrenWithCleanup(true);
    while (gannet::GNNode* node = mPanel->getChildByTag(kRestingBulletTag)) {
        // The cast relies on no other kind of direct child of the panel carrying this tag.
        auto* bullet = static_cast<GNPhysicSprite*>(node);
        // A bullet may still be waiting or fading in from fill, so that is cut short and it flies
        // off opaque.
        bullet->stopAllActions();
        bullet->setOpacity(255);
        // The bullet stays in the panel for another 1.5 s, so without a new tag the loop would
        // find it forever.
        bullet->setTag(-1);
        const int width = std::max(1, static_cast<int>(0.4f * window.width));
        const int height = std::max(1, static_cast<int>(mBulletSize.height));
        // For a window 1000 wide the second argument runs from -200 to 199. The lower bound of 1
        // on both ranges keeps the remainder from dividing by zero.
        bullet->setPhysics(false, static_cast<float>(std::rand() % width) - 0.2f * window.width,
                           static_cast<float>((std::rand() % height) * 7), 1000.0f);
        bullet->startPhysics();
        bullet->runAction(
            sequence(gannet::GNRotateBy::create(1.5f, static_cast<float>(std::rand() % 540 - 270)),
                     gannet::GNRemoveSelf::create()));
    }
    mBulletsShown = 0;
}

void XpBulletRow::clear() {
    mBulletClip->removeAllChildrenWithCleanup(true);
    // Removal ends the loop here, so no new tag is needed. Bullets already thrown have lost the
    // tag and finish their own flight.
    while (gannet::GNNode* bullet = mPanel->getChildByTag(kRestingBulletTag)) {
        bullet->removeFromParentAndCleanup(true);
    }
    mBulletsShown = 0;
}

} // namespace kestrelmoor
