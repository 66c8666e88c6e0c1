/*
 * Makes a sprite of the rank insignia for an amount of experience and adds the stars as its
 * children. Both factories end in initForXp(), which looks up rank and star count and fails on an
 * unknown rank or missing insignia frame before any star is added.
 */
#include "src/menus/RankSprite.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/Ranks.h"

namespace kestrelmoor {

namespace {
// The insignia artwork is laid out on a reference this many points wide.
constexpr float kReferenceWidth = 628.0f;
constexpr float kStarStep = 49.5f;
constexpr float kFirstStarX = 216.0f;
constexpr float kStarY = 101.0f;
} // namespace

RankSprite* RankSprite::create() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // Without a profile the sprite shows the rank for 0 experience.
    return createForXp(profile ? profile->getXp() : 0);
}

RankSprite* RankSprite::createForXp(int xp) {
    return gannet::gnCreateAutoreleased<RankSprite>([xp](RankSprite* sprite) { return sprite->initForXp(xp); });
}

bool RankSprite::initForXp(int xp) {
    const int rank = getRankForXp(xp);
    const int stars = getRankStarsForXp(xp);
    if (rank < 0 || rank >= kRankCount) {
        return false;
    }
    gannet::GNSpriteFrame* insignia =
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kRankNames[rank]);
    if (!insignia || !initWithSpriteFrame(insignia)) {
        return false;
    }
    const std::string star = getRankStarFrameName(rank);
    const float k = getContentSize().width / kReferenceWidth;
    // Inclusive, so 0 stars still draws one. At a width of 157, k is 0.25 and star 1 sits at
    // ((49.5 + 216) * 0.25, 25.25) = (66.375, 25.25).
    for (int j = 0; j <= stars; ++j) {
        gannet::GNSpriteFrame* frame = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(star.c_str());
        if (!frame) {
            // The stars share one frame, so if it is missing none can be drawn; the insignia is
            // kept without them.
            break;
        }
        gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrame(frame);
        sprite->setPosition(gannet::GNPoint((static_cast<float>(j) * kStarStep + kFirstStarX) * k, kStarY * k));
        addChild(sprite);
    }
    return true;
}

} // namespace kestrelmoor
