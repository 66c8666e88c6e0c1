/*
 * Draws the rank insignia with its stars on a panel and animates gained stars and rank-ups.
 * build() has to come first, as the other methods use the panel and progress it stores without
 * checking them. A rank-up runs through three methods: showRankUp() starts the flash, whose action
 * calls fadeInNewRank() after 0.5 seconds, and that one's action calls replaceRankInsignia()
 * another 0.5 seconds later. mSprite is the insignia currently standing; it stays the old one
 * until that last step.
 */
#include "src/menus/RankInsignia.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNRotateBy.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/actions/GNTintTo.h"
#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/menus/EndResult.h"
#include "src/menus/EndScreenActions.h"
#include "src/util/FrameSprite.h"
#include "src/util/Ranks.h"

#include <algorithm>
#include <string>

#include <GLES2/gl2.h>

namespace kestrelmoor {

namespace {

using gannet::GNPoint;

using end_screen::call;
using end_screen::sequence;

} // namespace

RankInsignia::RankInsignia() = default;

// Defined here, where GNSprite is a complete type; the header only declares it, and destroying
// mSprite needs the full type.
RankInsignia::~RankInsignia() = default;

void RankInsignia::build(gannet::GNNode* panel, float layoutUnit, const RankProgress* progress) {
    mPanel = panel;
    mLayoutUnit = layoutUnit;
    mProgress = progress;
    makeInsignia(mProgress->star);
}

void RankInsignia::rebuild() {
    // The old insignia must leave the panel first, since makeInsignia() only replaces the pointer
    // and the old sprite would stay visible beneath the new one.
    if (mSprite) {
        mSprite->removeFromParentAndCleanup(true);
    }
    makeInsignia(mProgress->star);
}

// Depends on the height of the current mSprite, so the result changes when the insignia does. For
// a window 320 high, a unit of 40 and an insignia 100 high, y is 192 - 10 - 50 = 132.
GNPoint RankInsignia::place() const {
    const float height = mSprite ? mSprite->getContentSize().height : 0.0f;
    return GNPoint(0.0f, gannet::GNDirector::sharedDirector()->getWinSize().height * 0.6f -
                             0.25f * mLayoutUnit - height / 2.0f);
}

void RankInsignia::addStars(gannet::GNSprite* insignia, int32_t stars, int32_t rank) {
    // Star positions are given for an insignia 628 wide and scaled to the real width. At 314 wide,
    // s is 0.5 and star 2 lands at ((216 + 99) * 0.5, 50.5) = (157.5, 50.5). RankSprite uses the
    // same numbers, so change both together.
    const float s = insignia->getContentSize().width * insignia->getScale() / 628.0f;
    // The bound is inclusive: a count of 0 still draws one star.
    for (int32_t i = 0; i <= stars; ++i) {
        gannet::GNSprite* star = frameSprite(getRankStarFrameName(rank));
        star->setPosition(GNPoint((216.0f + 49.5f * static_cast<float>(i)) * s, 101.0f * s));
        insignia->addChild(star);
    }
}

gannet::GNSprite* RankInsignia::makeInsignia(int32_t stars) {
    mSprite = frameSprite(kRankNames[std::clamp(mProgress->rank, 0, kRankCount - 1)]);
    // mSprite is already the new sprite here, which place() needs for its height.
    mSprite->setPosition(place());
    addStars(mSprite.get(), stars, mProgress->rank);
    mPanel->addChild(mSprite.get(), 3);
    return mSprite.get();
}

GNPoint RankInsignia::showStarGained() {
    const float s = mSprite->getContentSize().width * mSprite->getScale() / 628.0f;
    gannet::GNSprite* star = frameSprite(getRankStarFrameName(mProgress->rank));
    // The same formula as in addStars() with the progress's star as index, so the flying star
    // lands where a rebuild would draw it. It starts ten times as large, turned by -270 degrees
    // and transparent, and settles in 0.5 seconds.
    const GNPoint place((216.0f + 49.5f * static_cast<float>(mProgress->star)) * s, 101.0f * s);
    star->setPosition(place);
    star->setScale(10.0f);
    star->setRotation(-270.0f);
    star->setOpacity(0);
    star->runAction(
        gannet::GNSpawn::create(gannet::GNEaseSineInOut::create(gannet::GNRotateBy::create(0.5f, 270.0f)),
                                gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(0.5f, 1.0f)),
                                gannet::GNFadeIn::create(0.15f), nullptr));
    // As a child of the insignia, the star goes away with it on the next rebuild.
    mSprite->addChild(star);
    return place;
}

void RankInsignia::showRankUp() {
    const GNPoint at = place();
    const std::string newRank = kRankNames[std::clamp(mProgress->rank, 0, kRankCount - 1)];
    // The progress already holds the new rank, so the old one is one below; rank 0 wraps round to
    // the last rank.
    const int32_t previous = mProgress->rank > 0 ? mProgress->rank - 1 : kRankCount - 1;
    gannet::GNSprite* flash = frameSprite(newRank);
    flash->setPosition(at);
    flash->setScale(0.0f);
    // With both factors GL_ONE the sprite's colour is added to what is behind it, and black adds
    // nothing. Tinting to black therefore fades the flash out, and the old rank below starts and
    // ends invisible the same way.
    flash->setBlendFunc(gannet::gnBlendFunc{GL_ONE, GL_ONE});
    flash->runAction(
        sequence(gannet::GNEaseSineOut::create(gannet::GNScaleTo::create(0.5f, 1.0f)),
                 call([this] { fadeInNewRank(); }),
                 sequence(gannet::GNDelayTime::create(0.5f), gannet::GNTintTo::create(0.5f, 0, 0, 0),
                          gannet::GNRemoveSelf::create())));
    mPanel->addChild(flash, 1);
    gannet::GNSprite* old = frameSprite(kRankNames[previous]);
    old->setPosition(at);
    old->setColor(gannet::gnColor3B{0, 0, 0});
    old->setBlendFunc(gannet::gnBlendFunc{GL_ONE, GL_ONE});
    old->runAction(sequence(gannet::GNEaseSineOut::create(gannet::GNTintTo::create(0.5f, 255, 255, 255)),
                            gannet::GNEaseSineIn::create(gannet::GNTintTo::create(0.5f, 0, 0, 0)),
                            gannet::GNRemoveSelf::create()));
    mPanel->addChild(old, 100);
}

void RankInsignia::fadeInNewRank() {
    gannet::GNSprite* incoming = frameSprite(kRankNames[std::clamp(mProgress->rank, 0, kRankCount - 1)]);
    incoming->setPosition(place());
    incoming->setOpacity(0);
    // The replacement runs before the incoming sprite removes itself, so the panel has a rank to
    // show throughout.
    incoming->runAction(sequence(gannet::GNEaseSineIn::create(gannet::GNFadeIn::create(0.5f)),
                                 call([this] { replaceRankInsignia(); }), gannet::GNRemoveSelf::create()));
    mPanel->addChild(incoming, 0);
    if (mSprite) {
        mSprite->runAction(gannet::GNFadeOut::create(0.5f));
    }
}

void RankInsignia::replaceRankInsignia() {
    if (mSprite) {
        mSprite->removeFromParentAndCleanup(true);
    }
    // A new rank starts with its first star only, whatever count the progress holds.
    makeInsignia(0);
    gannet::GNSprite* glow = frameSprite("GlowEffect");
    // The glow sweeps from reach left of the insignia's centre to reach right of it. A width of
    // 200 gives 66 after the cut to int, then 22, so it travels 44.
    const float reach = static_cast<float>(static_cast<int>(mSprite->getContentSize().width / 3.0f)) / 3.0f;
    glow->setAnchorPoint(GNPoint(0.5f, 0.41f));
    glow->setPosition(GNPoint(place().x - reach, place().y));
    glow->setBlendFunc(gannet::gnBlendFunc{GL_ONE, GL_ONE});
    glow->setOpacity(0);
    glow->runAction(
        gannet::GNEaseSineInOut::create(gannet::GNMoveBy::create(0.6f, GNPoint(2.0f * reach, 0.0f))));
    // Fade in and delay add up to the 0.6 seconds of the sweep; the glow then fades where it
    // stopped and is removed after 0.8 seconds.
    glow->runAction(sequence(gannet::GNEaseSineOut::create(gannet::GNFadeIn::create(0.2f)),
                             gannet::GNDelayTime::create(0.4f),
                             sequence(gannet::GNEaseSineOut::create(gannet::GNFadeOut::create(0.2f)),
                                      gannet::GNRemoveSelf::create())));
    mPanel->addChild(glow, 100);
}

} // namespace kestrelmoor
