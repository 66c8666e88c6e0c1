#include "src/combat/UnitAttack.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNShow.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "service/audio/AudioPlayer.h"
#include "src/audio/SoundSystem.h"
#include "src/combat/CombatSupport.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/BaseVisualComponent.h"
#include "src/units/Unit.h"

#include <cmath>

namespace kestrelmoor {

namespace {

constexpr int32_t kAreaImpacts = 7;
constexpr int32_t kImpactBatchCapacity = 29;
constexpr int32_t kImpactLayerInFront = 2;
constexpr int32_t kImpactLayerBehind = 10;

float frameDuration(const gannet::GNAnimation* animation) {
    gannet::GNArray* frames = animation ? animation->getFrames() : nullptr;
    return frames ? animation->getDelayPerUnit() * static_cast<float>(frames->count()) : 0.0f;
}

} // namespace

UnitAttack* UnitAttack::create() {
    auto* attack = new UnitAttack();
    attack->autorelease();
    return attack;
}

UnitAttack::~UnitAttack() {
    UnitAttack::cleanup();
}

float UnitAttack::impactStartDelay(int32_t index) {
    const float sign = index % 2 == 0 ? 1.0f : -1.0f;
    return 0.5f + sign * static_cast<float>(index) / 14.0f;
}

void UnitAttack::cleanup() {
    if (mUnit) {
        detachFireNodes();
    }
    mFireSprite.reset();
    mFireAnimation.reset();
    mAreaImpactBatch.reset();
    mAreaImpactAnimations.clear();
    if (mSoundPlayer) {
        mSoundPlayer->setCompletionListener(nullptr, nullptr);
        mSoundPlayer.reset();
    }
    AbstractAttack::cleanup();
}

void UnitAttack::initAttackAnimation() {
    if (!mUnit || !mUnit->getAttackFor(nullptr)) {
        gannet::gnReportAssert("Initializing UnitAttack on a unit without a CombatComponent?!?");
    }
    gannet::GNAnimationCache* cache = gannet::GNAnimationCache::sharedAnimationCache();
    const std::string fire = getAttackAnimation();
    // A name the level's animation table did not cache gives no fire.
    if (!fire.empty() && !isSpineFileName(fire)) {
        mFireAnimation = cache->animationByName(fire.c_str());
        if (mFireAnimation) {
            mFireAnimation->setRestoreOriginalFrame(true);
            gannet::GNSpriteFrame* first = firstFrameOf(mFireAnimation);
            if (!mFireSprite && first) {
                mFireSprite = gannet::GNSprite::createWithSpriteFrame(first);
                mFireSprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
                mFireSprite->setPosition(gannet::GNPoint(static_cast<float>(getFireOffsetX()),
                                                         static_cast<float>(getFireOffsetY())));
                mFireSprite->setRotation(static_cast<float>(getFireRotation()));
            }
        }
    }
    HexMap* map = HexMap::currentMap;
    const std::string impact = getAreaImpactAnimation();
    if (!isAreaAttack() || !map || impact.empty() || isSpineFileName(impact)) {
        return;
    }
    const float width = std::trunc(map->getColumnWidth());
    const float height = std::trunc(map->getRowSpacing());
    const gannet::GNPoint offsets[kAreaImpacts] = {{0, 0},           {-width, 0},          {width, 0},
                                                   {-width / 2, height}, {width / 2, height}, {-width / 2, -height},
                                                   {width / 2, -height}};
    for (int32_t i = 0; i < kAreaImpacts; ++i) {
        gannet::GNAnimation* animation = cache->animationByName(impact.c_str());
        gannet::GNSpriteFrame* first = firstFrameOf(animation);
        if (!first) {
            return;
        }
        animation->setRestoreOriginalFrame(false);
        mAreaImpactAnimations.emplace_back(animation);
        gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrame(first);
        if (!mAreaImpactBatch) {
            mAreaImpactBatch = gannet::GNSpriteBatchNode::createWithTexture(sprite->getTexture(), kImpactBatchCapacity);
            if (!mAreaImpactBatch) {
                return;
            }
        }
        sprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.2f));
        sprite->setPosition(offsets[i]);
        mAreaImpactBatch->addChild(sprite);
    }
}

float UnitAttack::getFireDuration() const {
    return frameDuration(mFireAnimation);
}

float UnitAttack::getAttackDuration(Unit* attacker, Unit* target, bool animated) {
    return getAttackDurationAtTile(attacker, target ? target->getTile() : nullptr, animated);
}

float UnitAttack::getAttackDurationAtTile(Unit* attacker, HexTile* tile, bool animated) {
    (void)tile;
    if (animationSpeedOf(attacker) == 0.0f || !animated) {
        return 0.0f;
    }
    return mFirePreDelay + getFireDuration() + mFirePostDelay;
}

float UnitAttack::getImpactDuration(Unit* attacker, HexTile* tile, bool animated) {
    (void)tile;
    const float speed = animationSpeedOf(attacker);
    if (speed == 0.0f || !animated || !isAreaAttack() || !mAreaImpactBatch || mAreaImpactAnimations.empty()) {
        return 0.0f;
    }
    return speed * (frameDuration(mAreaImpactAnimations.front()) + 1.0f);
}

void UnitAttack::startAttackAnimation(Unit* attacker, Unit* target, bool playFire, bool playImpact) {
    if (!mUnit || !attacker || animationSpeedOf(mUnit) == 0.0f) {
        return;
    }
    mPlayImpact = playImpact;
    detachFireNodes();
    if (mFireSprite) {
        BaseVisualComponent* drawable = attacker->getDrawable();
        gannet::GNNode* parent = drawable && drawable->getSprite() ? static_cast<gannet::GNNode*>(drawable->getSprite())
                                                                   : attacker;
        const AbstractAttack* used = attacker->getAttackFor(target);
        parent->addChild(mFireSprite, used && used->isFireInFront() ? 1 : 0);
    }
    if (isAreaAttack()) {
        gannet::GNArray* steps = gannet::GNArray::create();
        if (playFire) {
            steps->addObject(gannet::GNDelayTime::create(mFirePreDelay));
            if (mFireSprite && mFireAnimation) {
                steps->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::animateFire)));
            }
            steps->addObject(gannet::GNDelayTime::create(getFireDuration()));
            steps->addObject(gannet::GNDelayTime::create(mFirePostDelay));
        }
        if (playImpact) {
            steps->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::startAreaImpact)));
            steps->addObject(gannet::GNDelayTime::create(getImpactDuration(attacker, getTargetTile(), playImpact)));
            steps->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::detachFireNodes)));
        }
        if (steps->count() > 0) {
            attacker->runAction(gannet::GNSequence::create(steps));
        }
    } else if (mFireSprite && mFireAnimation) {
        mFireSprite->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(mFirePreDelay),
                                                     gannet::GNAnimate::create(mFireAnimation)),
            gannet::GNSequence::createWithTwoActions(
                gannet::GNDelayTime::create(mFirePostDelay),
                gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::detachFireNodes)))));
    }
    if (playFire && !getAttackSound().empty()) {
        playSound(getAttackSound());
    }
}

void UnitAttack::animateFire() {
    if (mFireSprite && mFireAnimation) {
        mFireSprite->runAction(gannet::GNAnimate::create(mFireAnimation));
    }
}

void UnitAttack::stopAttackAnimation() {
    if (mUnit) {
        mUnit->stopAllActions();
    }
    if (mFireSprite) {
        mFireSprite->stopAllActions();
        if (isAreaAttack() && mAreaImpactBatch && mAreaImpactBatch->getChildren()) {
            gannet::GNArray* children = mAreaImpactBatch->getChildren();
            for (uint32_t i = 0; i < children->count(); ++i) {
                static_cast<gannet::GNNode*>(children->objectAtIndex(i))->stopAllActions();
            }
        }
    }
    detachFireNodes();
    stopSound(mSoundPlayer);
}

void UnitAttack::detachFireNodes() {
    if (mFireSprite) {
        mFireSprite->stopAllActions();
        if (mFireSprite->getParent()) {
            mFireSprite->removeFromParentAndCleanup(false);
        }
    }
    if (mAreaImpactBatch && mAreaImpactBatch->getParent()) {
        mAreaImpactBatch->removeFromParentAndCleanup(false);
    }
}

void UnitAttack::startAreaImpact() {
    detachFireNodes();
    HexMap* map = HexMap::currentMap;
    if (!mAreaImpactBatch || !mLastTargetTile || !map) {
        return;
    }
    map->addChildAtMapPosition(mLastTargetTile->getMapPositionX(), mLastTargetTile->getMapPositionY(),
                               mAreaImpactBatch, isFireInFront() ? kImpactLayerInFront : kImpactLayerBehind);
    gannet::GNArray* children = mAreaImpactBatch->getChildren();
    const uint32_t count = children ? std::min<uint32_t>(children->count(), mAreaImpactAnimations.size()) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto* sprite = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
        const float delay = impactStartDelay(static_cast<int32_t>(i));
        sprite->setVisible(false);
        gannet::GNArray* steps = gannet::GNArray::create();
        steps->addObject(gannet::GNDelayTime::create(delay));
        steps->addObject(gannet::GNShow::create());
        steps->addObject(gannet::GNAnimate::create(mAreaImpactAnimations[i]));
        sprite->runAction(gannet::GNSequence::create(steps));
        sprite->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(delay),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::playImpactSound))));
    }
}

std::string UnitAttack::nextImpactSoundName(const std::string& name) {
    std::string variant = name;
    if (variant.size() > 1) {
        variant.back() = static_cast<char>('0' + mImpactSoundCounter % 5 + 1);
    }
    ++mImpactSoundCounter;
    return variant.size() > 1 ? variant : std::string();
}

void UnitAttack::playImpactSound() {
    const std::string name = nextImpactSoundName(getImpactSoundFor(std::string()));
    if (!name.empty()) {
        playSound(name);
    }
}

void UnitAttack::playSound(const std::string& name) {
    mSoundPlayer.reset();
    SoundSystem* sounds = SoundSystem::peekSharedInstance();
    mvutil::AudioPlayer* player = sounds ? sounds->getSound(name) : nullptr;
    if (!player) {
        return;
    }
    player->setVolume(1.0f);
    player->setCompletionListener(this, mvutil::AudioPlayer::completionSelector(&UnitAttack::stopSound));
    player->play();
    if (player->getState() == mvutil::AudioPlayer::kStatePlaying) {
        mSoundPlayer = player;
    } else {
        player->setCompletionListener(nullptr, nullptr);
    }
}

void UnitAttack::stopSound(mvutil::AudioPlayer* player) {
    if (!player) {
        return;
    }
    player->stop();
    if (player == mSoundPlayer.get()) {
        player->setCompletionListener(nullptr, nullptr);
        mSoundPlayer.reset();
    }
}

} // namespace kestrelmoor
