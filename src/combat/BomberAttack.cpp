/*
 * Flies the unit to its target and back as one action sequence, with either three bomb sprites or
 * a Spine fire effect playing on the way. initAttackAnimation prepares one of the two from the
 * animation's name, and startAttackAnimation builds the run around whichever is there. The run
 * raises the unit to kRunLayer, so each variant must end in finishBomberAnimation, which lowers it
 * again: it is called by the last bomb's sequence, by the skeleton's end listener or by the run's
 * own last step. stopAttackAnimation forces that same ending early and puts the unit back where it
 * started.
 */
#include "src/combat/BomberAttack.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseInOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "src/audio/SoundSystem.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/SkeletonData.h"
#include "src/combat/CombatSupport.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/Unit.h"

#include <cmath>

namespace kestrelmoor {

namespace {

constexpr float kEaseRate = 2.0f;
// Used on both legs: the bomber stops a tenth of the distance short of the target and flies the
// same share back.
constexpr float kApproachShare = 0.9f;
constexpr float kDiveHeight = 25.0f;
// Together with the next value this sets the pace: 240 points are 4 steps, or 3 seconds one way at
// speed 1.
constexpr float kPointsPerStep = 60.0f;
constexpr float kSecondsPerStep = 0.75f;
// The skeleton is drawn below its fire effects while bombing, above the unit's sprite otherwise.
constexpr int kBombingSkeletonZ = -1;
constexpr int kSkeletonZ = 1;

// Silent at speed 0, and when the unit's context names no movement sound.
void playFlightSound(Unit* unit, float speed) {
    SoundSystem* sounds = SoundSystem::peekSharedInstance();
    const std::string name = unit->getContext() ? unit->getContext()->getString("movement.sound") : std::string();
    if (speed != 0.0f && sounds && !name.empty()) {
        sounds->playSound(name);
    }
}

} // namespace

BomberAttack* BomberAttack::create() {
    auto* attack = new BomberAttack();
    attack->autorelease();
    return attack;
}

BomberAttack::~BomberAttack() {
    // May follow an earlier cleanup; that is why cleanup resets the pointers it releases and tests
    // the sprites for null.
    BomberAttack::cleanup();
}

void BomberAttack::cleanup() {
    // The skeleton's listeners capture this attack, so they have to be released before it goes
    // away.
    if (SpineEffectNodes::releaseSkeletonListeners(mOwner, mUnit, mListensToSkeleton)) {
        detachFireNodes();
    }
    mFireNodes.detachAll(nullptr);
    mFireSkeleton.reset();
    for (auto& sprite : mBombSprites) {
        if (sprite) {
            sprite->stopAllActions();
            sprite->removeFromParentAndCleanup(true);
        }
        sprite.reset();
    }
    for (auto& animation : mBombAnimations) {
        animation.reset();
    }
    AbstractAttack::cleanup();
}

// Staggers the bombs: at speed 1 they wait 0.375, 0.675 and 0.975 seconds. The fixed part is not
// scaled, so at speed 0 all three wait 0.375.
float BomberAttack::bombDelay(int32_t index, float speed) {
    return 0.3f * static_cast<float>(index) * speed + 0.375f;
}

void BomberAttack::initAttackAnimation() {
    const std::string fire = getAttackAnimation();
    if (fire.empty()) {
        return;
    }
    // A Spine name loads the skeleton and leaves the bomb sprites empty; otherwise the name is
    // looked up in the animation cache, and without a first frame there are no bombs either.
    if (isSpineFileName(fire)) {
        mFireIsSpine = true;
        mFireSkeleton = SpineEffectNodes::loadFire(fire, &mFireSpineName, &mFirePerDirection);
        return;
    }
    gannet::GNAnimation* cached = gannet::GNAnimationCache::sharedAnimationCache()->animationByName(fire.c_str());
    gannet::GNSpriteFrame* first = firstFrameOf(cached);
    if (!first) {
        return;
    }
    for (size_t i = 0; i < mBombAnimations.size(); ++i) {
        // The first bomb uses the cached animation itself, the other two get their own with the
        // same frames played once. The setting below therefore also changes the animation held by
        // the cache.
        gannet::GNAnimation* animation =
            i == 0 ? cached : gannet::GNAnimation::create(cached->getFrames(), cached->getDelayPerUnit(), 1);
        animation->setRestoreOriginalFrame(false);
        mBombAnimations[i] = animation;
        gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrame(first);
        sprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        sprite->setPosition(
            gannet::GNPoint(static_cast<float>(getFireOffsetX()), static_cast<float>(getFireOffsetY())));
        sprite->setRotation(static_cast<float>(getFireRotation()));
        mBombSprites[i] = sprite;
    }
}

// Counts the full distance twice, out and back: 240 points at speed 1 give 4 * 0.75 * 2 = 6
// seconds. Speed multiplies the time, so a larger value means a slower run.
float BomberAttack::getAttackDuration(Unit* attacker, Unit* target, bool animated) {
    const float speed = animationSpeedOf(mUnit);
    if (speed == 0.0f || !animated || !attacker || !target) {
        return 0.0f;
    }
    const gannet::GNPoint a = attacker->getPosition();
    const gannet::GNPoint b = target->getPosition();
    const float distance = std::hypot(a.x - b.x, a.y - b.y);
    return speed * (distance / kPointsPerStep * kSecondsPerStep * 2.0f);
}

// startAttackAnimation returns without a target unit, so an attack on a bare tile reports no
// duration.
float BomberAttack::getAttackDurationAtTile(Unit*, HexTile*, bool) {
    return 0.0f;
}

float BomberAttack::getImpactDuration(Unit*, HexTile*, bool) {
    return 0.0f;
}

void BomberAttack::startAttackAnimation(Unit* attacker, Unit* target, bool playFire, bool /*playImpact*/) {
    if (!mUnit || !attacker || !target) {
        return;
    }
    mUnit->setLayer(kRunLayer);
    sendTaskTo(mUnit, kReorderTask);
    sendTaskTo(mUnit, kHideWarningTask);
    // The sprites are reused for each run and must be off their former parent before addChild
    // below.
    for (auto& sprite : mBombSprites) {
        if (sprite) {
            sprite->stopAllActions();
            sprite->removeFromParentAndCleanup(false);
        }
    }
    const float dx = attacker->getPosition().x - target->getPosition().x;
    const float dy = attacker->getPosition().y - target->getPosition().y;
    // Has to be read before the run moves the unit, as stopAttackAnimation returns it to this
    // point.
    mHomePosition = mUnit->getPosition();
    const float speed = animationSpeedOf(mUnit);
    // Turns a duration factor into a playback rate: speed 1 gives 0.5, speed 0.5 gives 1.0, so
    // shorter flights go with faster fire.
    mFireTimeScale = 1.5f - speed;
    const bool unseen = attacker->isInvisible() && target->isInvisible();
    const float flight = unseen ? 0.0f : speed * (std::hypot(dx, dy) / kPointsPerStep * kSecondsPerStep);

    gannet::GNArray* run = gannet::GNArray::create();
    // dx and dy point from the target to the attacker, hence the minus signs. With the attacker at
    // x 300 and the target at x 100, dx is 200 and the unit moves by -180 to 120; the return leg
    // adds 180 again and takes back the height.
    run->addObject(gannet::GNEaseInOut::create(
        gannet::GNMoveBy::create(flight, gannet::GNPoint(-kApproachShare * dx, kDiveHeight - kApproachShare * dy)),
        kEaseRate));
    // startSpineFire changes the skeleton and sets listeners, so it is tried last. If it fails,
    // the run goes on without fire and gets its ending further down.
    const bool spineFire = mFireIsSpine && playFire && startSpineFire();
    if (spineFire) {
        run->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&BomberAttack::playAttackSound)));
        run->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&BomberAttack::releaseFire)));
        // Keeps the bomber over the target for as long as the approach took before it turns back.
        run->addObject(gannet::GNDelayTime::create(flight));
    }
    float returnFlight = flight;
    if (hasBombs()) {
        auto* drawable = dynamic_cast<BaseVisualComponent*>(mUnit->getComponentByName("drawable"));
        // Bombs hang on the unit's sprite, or on the unit itself if it has none, and so travel
        // with it.
        gannet::GNNode* holder = drawable && drawable->getSprite() ? static_cast<gannet::GNNode*>(drawable->getSprite())
                                                                    : static_cast<gannet::GNNode*>(mUnit);
        for (int32_t i = 0; i < 3; ++i) {
            gannet::GNSprite* bomb = mBombSprites[i].get();
            holder->addChild(bomb, isFireInFront() ? 1 : 0);
            // Stays hidden through its wait; the zero-length fade in the sequence then shows it at
            // once.
            bomb->setOpacity(0);
            const float wait = unseen ? 0.0f : bombDelay(i, speed);
            gannet::GNArray* steps = gannet::GNArray::create();
            steps->addObject(gannet::GNDelayTime::create(wait));
            steps->addObject(gannet::GNFadeTo::create(0.0f, 255));
            steps->addObject(gannet::GNAnimate::create(mBombAnimations[i].get()));
            // The third bomb starts last, so it is the one that ends the run. The others keep
            // their final frame until finishBomberAnimation removes them.
            if (i == 2) {
                steps->addObject(gannet::GNFadeTo::create(0.0f, 0));
            }
            steps->addObject(gannet::GNDelayTime::create(wait / 2.0f));
            if (i == 2) {
                steps->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&BomberAttack::finishBomberAnimation)));
            }
            bomb->runAction(gannet::GNSequence::create(steps));
        }
        // The way back of a bomb run takes the third bomb's wait, 0.975 seconds at speed 1,
        // whatever the distance.
        returnFlight = unseen ? 0.0f : bombDelay(2, speed);
    }
    run->addObject(gannet::GNEaseInOut::create(
        gannet::GNMoveBy::create(returnFlight, gannet::GNPoint(kApproachShare * dx, kApproachShare * dy - kDiveHeight)),
        kEaseRate));
    if (!hasBombs() && !spineFire) {
        // Nothing else ends this run: without it the bomber would stay raised above every unit.
        run->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&BomberAttack::finishBomberAnimation)));
    }
    gannet::GNAction* sequence = gannet::GNSequence::create(run);
    sequence->setTag(kCombatStepTag);
    mUnit->runAction(sequence);
    playFlightSound(mUnit, speed);
}

// The unit's skeleton holds the fire still until the bomber is above its target; the animation's end
// finishes the run.
bool BomberAttack::startSpineFire() {
    spine::GNSpineSkeletonNode* skeleton = SpineEffectNodes::socketSkeletonOf(mUnit);
    // A missing skeleton or animation returns false before any listener is set.
    if (!skeleton || !skeleton->setAnimation(mFireSpineName, false)) {
        return false;
    }
    skeleton->setTimeScale(0.0f);
    skeleton->setEventListener([this](int, const mvskeleton::Event& event) {
        // The event carries the bone number in its integer value and the drawing order in its
        // float value.
        if (event.stringValue == "AttackBone") {
            attachFireAnimation(event.intValue, static_cast<int32_t>(event.floatValue));
        }
    });
    skeleton->setEndListener([this](int) { finishBomberAnimation(); });
    mListensToSkeleton = true;
    return true;
}

// Called at the end of the approach: lets the frozen skeleton run, puts it below its fire effects,
// and attaches the first fire to bone 1.
void BomberAttack::releaseFire() {
    SpineSocketComponent* socket = mUnit ? mUnit->getSpineSocketComponent() : nullptr;
    if (socket && socket->getSkeletonNode()) {
        socket->getSkeletonNode()->setTimeScale(mFireTimeScale);
        socket->setSkeletonZOrder(kBombingSkeletonZ);
    }
    attachFireAnimation(1, 0);
}

void BomberAttack::playAttackSound() {
    if (!getAttackSound().empty()) {
        playSound(getAttackSound());
    }
}

void BomberAttack::attachFireAnimation(int32_t boneNumber, int32_t order) {
    mFireNodes.attachFire(mUnit, mTarget, boneNumber, order, mFireSkeleton, mFireSpineName, mFirePerDirection,
                          mFireTimeScale);
}

void BomberAttack::detachFireNodes() {
    mFireNodes.releaseLast();
    SpineSocketComponent* socket = mFireIsSpine && mUnit ? mUnit->getSpineSocketComponent() : nullptr;
    if (!socket) {
        return;
    }
    socket->setSkeletonZOrder(kSkeletonZ);
    // While fire nodes are still attached, the skeleton is frozen again before they are taken off.
    if (!mFireNodes.isEmpty() && socket->getSkeletonNode()) {
        socket->getSkeletonNode()->setTimeScale(0.0f);
    }
    mFireNodes.detachAll(mUnit);
}

// Also reached through stopAttackAnimation, so it has to cope with bombs already removed; the
// parent test covers that.
void BomberAttack::finishBomberAnimation() {
    if (!mUnit) {
        return;
    }
    detachFireNodes();
    mUnit->setLayer(kFlyingLayer);
    sendTaskTo(mUnit, kReorderTask);
    sendTaskTo(mUnit, kUnitPlacedTask);
    for (auto& sprite : mBombSprites) {
        if (sprite && sprite->getParent()) {
            // Without cleanup, because this may be running inside the last bomb's own sequence,
            // and the sprite is needed for the next run.
            sprite->removeFromParentAndCleanup(false);
        }
    }
}

void BomberAttack::stopAttackAnimation() {
    if (!mUnit) {
        return;
    }
    for (auto& sprite : mBombSprites) {
        if (sprite) {
            sprite->stopAllActions();
        }
    }
    finishBomberAnimation();
    stopCombatSteps(mUnit);
    // Set after the steps are stopped, as a move still running would shift the unit away from home
    // again.
    mUnit->setPosition(mHomePosition);
    stopSound();
}

} // namespace kestrelmoor
