/*
 * Plays a unit's attack: a fire effect at the attacker and, for area attacks, seven staggered
 * impacts around the target tile. initAttackAnimation loads either sprite animations or spine
 * skeletons and builds the nodes once; each attack then attaches, runs and detaches them again.
 * Sprite fires are timed by action sequences, while a spine fire is driven by events and the end
 * of the unit's own skeleton animation. The duration methods serve both the callers and the
 * sequences, so they must agree with what is played. Members keep the nodes alive between attacks,
 * and cleanup must take the skeleton listeners off.
 */
#include "src/combat/UnitAttack.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNCallFuncN.h"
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
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/SkeletonData.h"
#include "src/audio/SoundSystem.h"
#include "src/combat/CombatSupport.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/BaseVisualComponent.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/Unit.h"
#include "src/util/FileNames.h"

#include <cmath>

namespace kestrelmoor {

namespace {

constexpr int32_t kAreaImpacts = 7;
constexpr int32_t kImpactBatchCapacity = 29;
constexpr int32_t kImpactLayerInFront = 2;
constexpr int32_t kImpactLayerBehind = 10;
constexpr int32_t kAlternateTag = 1;
constexpr int32_t kOccupyingLayers[] = {2, 8, 10};

// Counts every frame as one delay unit: 8 frames at 0.1 seconds give 0.8 seconds. No animation or
// no frame list gives 0.
float frameDuration(const gannet::GNAnimation* animation) {
    gannet::GNArray* frames = animation ? animation->getFrames() : nullptr;
    return frames ? animation->getDelayPerUnit() * static_cast<float>(frames->count()) : 0.0f;
}

} // namespace

UnitAttack* UnitAttack::create() {
    auto* attack = new UnitAttack();
    // The caller gets an autoreleased object and must retain it to keep it.
    attack->autorelease();
    return attack;
}

UnitAttack::~UnitAttack() {
    // Virtual calls from a destructor do not reach derived classes, so the class is named
    // outright. cleanup may already have run by then and has to bear a second run, which is why it
    // resets what it releases.
    UnitAttack::cleanup();
}

// Spreads the starts around half a second: even indices start later and odd ones earlier. Index 0
// gives 0.5, index 1 about 0.43, index 5 about 0.14 and index 6 about 0.93. For the seven impacts
// the delay thus stays above 0 and below 1 second.
float UnitAttack::impactStartDelay(int32_t index) {
    const float sign = index % 2 == 0 ? 1.0f : -1.0f;
    return 0.5f + sign * static_cast<float>(index) / 14.0f;
}

void UnitAttack::cleanup() {
    // mUnit is passed by reference and may come back null when the owner is being torn down. Only
    // a unit that is still there has its nodes detached properly.
    if (SpineEffectNodes::releaseSkeletonListeners(mOwner, mUnit, mListensToSkeleton)) {
        detachFireNodes();
    }
    // Releases the effect nodes that are left when the unit was already gone; after a normal
    // detach the list is empty and this does nothing.
    mFireNodes.detachAll(nullptr);
    mFireSprite.reset();
    mFireAnimation.reset();
    mFireSkeleton.reset();
    mAreaImpactBatch.reset();
    mAreaImpactAnimations.clear();
    for (auto& node : mAreaImpactNodes) {
        node.reset();
    }
    mAreaImpactContainer.reset();
    mAreaImpactSkeleton.reset();
    mAreaImpactAltSkeleton.reset();
    AbstractAttack::cleanup();
}

void UnitAttack::initAttackAnimation() {
    if (!mUnit || !mUnit->getAttackFor(nullptr)) {
        gannet::gnReportAssert("Initializing UnitAttack on a unit without a CombatComponent?!?");
    }
    gannet::GNAnimationCache* cache = gannet::GNAnimationCache::sharedAnimationCache();
    const std::string fire = getAttackAnimation();
    if (isSpineFileName(fire)) {
        mFireIsSpine = true;
        mFireSkeleton = SpineEffectNodes::loadFire(fire, &mFireSpineName, &mFirePerDirection);
    } else if (!fire.empty()) {
        // A name the level's animation table did not cache gives no fire.
        mFireAnimation = cache->animationByName(fire.c_str());
        if (mFireAnimation) {
            mFireAnimation->setRestoreOriginalFrame(true);
            gannet::GNSpriteFrame* first = firstFrameOf(mFireAnimation);
            // A fire sprite from an earlier call is kept, so calling this again does not replace a
            // sprite that may be on screen.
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
    if (!isAreaAttack() || !map || impact.empty()) {
        return;
    }
    // The sizes are cut to whole numbers first. The offsets are the centre, its two neighbours in
    // the row and two in each adjoining row: a column width of 64.6 and a row spacing of 48.2 give
    // 64 and 48, so the fourth impact lies at (-32, 48).
    const float width = std::trunc(map->getColumnWidth());
    const float height = std::trunc(map->getRowSpacing());
    const gannet::GNPoint offsets[kAreaImpacts] = {{0, 0},           {-width, 0},          {width, 0},
                                                   {-width / 2, height}, {width / 2, height}, {-width / 2, -height},
                                                   {width / 2, -height}};
    if (isSpineFileName(impact)) {
        loadAreaImpactSkeletons(impact, offsets);
        return;
    }
    // The n-th sprite in the batch belongs to the n-th entry of mAreaImpactAnimations;
    // startAreaImpact pairs them by index, so both must grow in the same order.
    for (int32_t i = 0; i < kAreaImpacts; ++i) {
        gannet::GNAnimation* animation = cache->animationByName(impact.c_str());
        gannet::GNSpriteFrame* first = firstFrameOf(animation);
        if (!first) {
            return;
        }
        animation->setRestoreOriginalFrame(false);
        mAreaImpactAnimations.emplace_back(animation);
        gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrame(first);
        // The batch is made from the texture of the first sprite. The later sprites can join it
        // because they all start from the same frame of the same animation.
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

// Builds fourteen hidden nodes: slots 0 to 6 hold the normal impacts and slots 7 to 13 the
// alternate ones for the same places. Slot 9, for example, takes offset 9 % 7 = 2, the place of
// slot 2. startSpineAreaImpact depends on this distance of seven between the two.
void UnitAttack::loadAreaImpactSkeletons(const std::string& impact, const gannet::GNPoint* offsets) {
    mAreaImpactIsSpine = true;
    mAreaImpactSpineName = fileBaseName(impact);
    const std::string alternate = getAreaImpactAnimationAlt();
    if (isSpineFileName(alternate)) {
        mAreaImpactAltSpineName = fileBaseName(alternate);
        mAreaImpactAltSkeleton = SpineEffectNodes::loadSkeleton(alternate);
    }
    mAreaImpactSkeleton = SpineEffectNodes::loadSkeleton(impact);
    if (!mAreaImpactSkeleton) {
        gannet::gnReportAssert("Failed to load Spine Fire Animation Skeleton Data!");
    }
    mAreaImpactContainer = gannet::GNNode::create();
    for (int32_t i = 0; i < 2 * kAreaImpacts; ++i) {
        const bool alternateNode = i >= kAreaImpacts;
        // Without alternate data the second half is filled from the normal skeleton; those nodes
        // stay unused, as usesAlternateImpactAt returns false in that case.
        spine::GNSpineSkeletonData* data =
            alternateNode && mAreaImpactAltSkeleton ? mAreaImpactAltSkeleton.get() : mAreaImpactSkeleton.get();
        spine::GNSpineSkeletonNode* node = data ? spine::GNSpineSkeletonNode::create(data) : nullptr;
        // The slot stays null when no node can be made, so users of mAreaImpactNodes have to check
        // each entry.
        if (!node) {
            continue;
        }
        node->setPosition(offsets[i % kAreaImpacts]);
        node->setScale(0.5f);
        node->setVisible(false);
        // The tag is how playImpactNode later tells which of the two animation names the node
        // plays.
        node->setTag(alternateNode ? kAlternateTag : 0);
        mAreaImpactContainer->addChild(node);
        mAreaImpactNodes[static_cast<size_t>(i)] = node;
    }
}

float UnitAttack::getFireDuration() const {
    if (!mFireIsSpine) {
        return frameDuration(mFireAnimation);
    }
    const std::string played =
        mFirePerDirection && mUnit ? mFireSpineName + SpineEffectNodes::facingSuffix(mUnit) : mFireSpineName;
    // The fire effect's data are asked for the animation it will play, with the facing when
    // needed. The length itself comes from the unit's own skeleton, which plays the plain name:
    // the time of its "AttackFinished" event.
    if (!SpineEffectNodes::hasAnimation(mFireSkeleton, played)) {
        return SpineEffectNodes::kDefaultLength;
    }
    return SpineEffectNodes::eventTime(mUnit, mFireSpineName, "AttackFinished", SpineEffectNodes::kDefaultLength);
}

// The longer of the normal and the alternate impact, at the impact time scale, before the second of margin.
float UnitAttack::spineImpactLength() const {
    const auto lengthOf = [this](const spine::GNSpineSkeletonData* data, const std::string& name) {
        // -1 stands for a missing animation or event, so an event at time 0 still counts. An event
        // at 3.0 seconds with a time scale of 1.5 gives 2.0; the default length is not scaled.
        const float time = SpineEffectNodes::hasAnimation(data, name)
                               ? SpineEffectNodes::eventTime(mUnit, name, "AttackFinished", -1.0f)
                               : -1.0f;
        return time >= 0.0f ? time / mImpactTimeScale : SpineEffectNodes::kDefaultLength;
    };
    float length = lengthOf(mAreaImpactSkeleton, mAreaImpactSpineName);
    // Checked here because lengthOf would count a missing alternate as the default length and
    // could make the whole impact longer than what is played.
    if (SpineEffectNodes::hasAnimation(mAreaImpactAltSkeleton, mAreaImpactAltSpineName)) {
        length = std::max(length, lengthOf(mAreaImpactAltSkeleton, mAreaImpactAltSpineName));
    }
    return length;
}

float UnitAttack::getAttackDuration(Unit* attacker, Unit* target, bool animated) {
    // The target only supplies the tile, and the tile does not change the result: an attack lasts
    // equally long against any target.
    return getAttackDurationAtTile(attacker, target ? target->getTile() : nullptr, animated);
}

float UnitAttack::getAttackDurationAtTile(Unit* attacker, HexTile* tile, bool animated) {
    (void)tile;
    // An animation speed of 0 means nothing is played, the same test that makes
    // startAttackAnimation return early. Otherwise a pre-delay of 0.2, a fire of 0.8 and a
    // post-delay of 0.5 give 1.5 seconds.
    if (animationSpeedOf(attacker) == 0.0f || !animated) {
        return 0.0f;
    }
    return mFirePreDelay + getFireDuration() + mFirePostDelay;
}

float UnitAttack::getImpactDuration(Unit* attacker, HexTile* tile, bool animated) {
    (void)tile;
    const float speed = animationSpeedOf(attacker);
    if (speed == 0.0f || !animated || !isAreaAttack()) {
        return 0.0f;
    }
    if (mAreaImpactIsSpine) {
        // The extra second covers the staggered start, as the last impact begins after about 0.93
        // seconds. The default length of 1.4 thus gives 2.4.
        return mAreaImpactContainer ? spineImpactLength() + 1.0f : 0.0f;
    }
    if (!mAreaImpactBatch || mAreaImpactAnimations.empty()) {
        return 0.0f;
    }
    // Here the animation speed scales the whole time: at speed 1 an animation of 0.8 seconds gives
    // 1.8, while the last impact ends at about 0.93 + 0.8 = 1.73.
    return speed * (frameDuration(mAreaImpactAnimations.front()) + 1.0f);
}

void UnitAttack::startAttackAnimation(Unit* attacker, Unit* target, bool playFire, bool playImpact) {
    if (!mUnit || !attacker || animationSpeedOf(mUnit) == 0.0f) {
        return;
    }
    // Kept for onFireAnimationEnded, which decides about the impacts long after this call has
    // returned.
    mPlayImpact = playImpact;
    // Clears what is left of an earlier attack; the fire sprite must be free of its old parent
    // before it is added to a new one below.
    detachFireNodes();
    if (mFireIsSpine) {
        if ((playFire || playImpact) && mUnit->getSpineSocketComponent()) {
            startSpineFire(attacker, playFire, playImpact);
        }
    } else {
        if (mFireSprite) {
            BaseVisualComponent* drawable = attacker->getDrawable();
            gannet::GNNode* parent = drawable && drawable->getSprite()
                                         ? static_cast<gannet::GNNode*>(drawable->getSprite())
                                         : attacker;
            const AbstractAttack* used = attacker->getAttackFor(target);
            parent->addChild(mFireSprite, used && used->isFireInFront() ? 1 : 0);
        }
        // The area sequence runs on the attacker and not on the fire sprite, because
        // startAreaImpact calls detachFireNodes, which stops the sprite's actions and would cut
        // off its own sequence.
        if (isAreaAttack()) {
            gannet::GNArray* steps = gannet::GNArray::create();
            if (playFire) {
                steps->addObject(gannet::GNDelayTime::create(mFirePreDelay));
                if (mFireSprite && mFireAnimation) {
                    steps->addObject(
                        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::animateFire)));
                }
                // animateFire starts the animation as a separate action and returns at once, so
                // the sequence has to wait for the fire's length itself.
                steps->addObject(gannet::GNDelayTime::create(getFireDuration()));
                steps->addObject(gannet::GNDelayTime::create(mFirePostDelay));
            }
            if (playImpact) {
                steps->addObject(
                    gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::startAreaImpact)));
                steps->addObject(gannet::GNDelayTime::create(getImpactDuration(attacker, getTargetTile(), playImpact)));
                steps->addObject(
                    gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::detachFireNodes)));
            }
            // With neither fire nor impact asked for there are no steps, and no sequence is made.
            if (steps->count() > 0) {
                attacker->runAction(gannet::GNSequence::create(steps));
            }
        } else if (mFireSprite && mFireAnimation) {
            // A single-target fire runs on the sprite itself: pre-delay, animation, post-delay,
            // detach. The detach stops the sprite's actions, this sequence included, so it has to
            // stay the last step.
            mFireSprite->runAction(gannet::GNSequence::createWithTwoActions(
                gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(mFirePreDelay),
                                                         gannet::GNAnimate::create(mFireAnimation)),
                gannet::GNSequence::createWithTwoActions(
                    gannet::GNDelayTime::create(mFirePostDelay),
                    gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::detachFireNodes)))));
        }
    }
    // The sound starts at once, without waiting for the pre-delay, for sprite and spine fires
    // alike.
    if (playFire && !getAttackSound().empty()) {
        playSound(getAttackSound());
    }
}

// The unit's skeleton plays the fire held still until the pre-delay has passed; its "AttackBone" events put
// fire effects on its bones and its end starts the impacts.
void UnitAttack::startSpineFire(Unit* attacker, bool playFire, bool playImpact) {
    if (spine::GNSpineSkeletonNode* skeleton = SpineEffectNodes::socketSkeletonOf(mUnit)) {
        skeleton->setAnimation(mFireSpineName, false);
        skeleton->setTimeScale(0.0f);
        // Set after the new animation, so that the end of the one it replaces cannot end this fire.
        skeleton->setEventListener([this](int, const mvskeleton::Event& event) {
            // The event's integer is the bone number and its float the drawing order, cut to a
            // whole number. Each such event adds one more effect node.
            if (event.stringValue == "AttackBone") {
                attachFireAnimation(event.intValue, static_cast<int32_t>(event.floatValue));
            }
        });
        skeleton->setEndListener([this](int) { onFireAnimationEnded(); });
        // Both listeners hold a plain pointer to this attack. The flag makes cleanup take them
        // off, without which the skeleton could call into a destroyed object.
        mListensToSkeleton = true;
    }
    gannet::GNArray* steps = gannet::GNArray::create();
    // With a fire, this sequence only releases it, and onFireAnimationEnded queues the rest once
    // the skeleton is done. Without one there is no end to wait for, so the impacts and the final
    // detach are queued here.
    if (playFire) {
        steps->addObject(gannet::GNDelayTime::create(mFirePreDelay));
        steps->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::releaseFire)));
    } else if (playImpact) {
        steps->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::startAreaImpact)));
        steps->addObject(gannet::GNDelayTime::create(getImpactDuration(mUnit, getTargetTile(), true)));
        steps->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::detachFireNodes)));
    }
    gannet::GNAction* sequence = gannet::GNSequence::create(steps);
    sequence->setTag(kCombatStepTag);
    attacker->runAction(sequence);
}

// Lets the skeleton animation held at time scale 0 run, and puts a first effect on bone 1 at order
// 0 without waiting for an "AttackBone" event.
void UnitAttack::releaseFire() {
    if (spine::GNSpineSkeletonNode* skeleton = SpineEffectNodes::socketSkeletonOf(mUnit)) {
        skeleton->setTimeScale(1.0f);
    }
    attachFireAnimation(1, 0);
}

void UnitAttack::onFireAnimationEnded() {
    // cleanup may have cleared the unit.
    if (!mUnit) {
        return;
    }
    gannet::GNArray* steps = gannet::GNArray::create();
    steps->addObject(gannet::GNDelayTime::create(mFirePostDelay));
    if (isAreaAttack() && mPlayImpact) {
        steps->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::startAreaImpact)));
        // The wait keeps the impacts on the map until they have played; the detach step that
        // follows would otherwise remove them as soon as they were added.
        steps->addObject(gannet::GNDelayTime::create(getImpactDuration(mUnit, getTargetTile(), true)));
    }
    steps->addObject(gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::detachFireNodes)));
    gannet::GNAction* sequence = gannet::GNSequence::create(steps);
    sequence->setTag(kCombatStepTag);
    mUnit->runAction(sequence);
}

void UnitAttack::attachFireAnimation(int32_t boneNumber, int32_t order) {
    mFireNodes.attachFire(mUnit, mTarget, boneNumber, order, mFireSkeleton, mFireSpineName, mFirePerDirection,
                          mFireTimeScale);
}

void UnitAttack::animateFire() {
    if (mFireSprite && mFireAnimation) {
        mFireSprite->runAction(gannet::GNAnimate::create(mFireAnimation));
    }
}

void UnitAttack::stopAttackAnimation() {
    if (mUnit) {
        // Stops all of the unit's actions, not just those of the attack. It comes before the
        // detach, so that no pending step can attach an impact or effect afterwards.
        mUnit->stopAllActions();
    }
    if (mFireSprite) {
        mFireSprite->stopAllActions();
        gannet::GNNode* impacts = mAreaImpactIsSpine ? mAreaImpactContainer.get()
                                                     : static_cast<gannet::GNNode*>(mAreaImpactBatch.get());
        if (isAreaAttack() && impacts && impacts->getChildren()) {
            gannet::GNArray* children = impacts->getChildren();
            for (uint32_t i = 0; i < children->count(); ++i) {
                static_cast<gannet::GNNode*>(children->objectAtIndex(i))->stopAllActions();
            }
        }
    }
    detachFireNodes();
    stopSound();
}

// Takes all fire and impact nodes off their parents but keeps the references, so the next attack
// can use the same nodes again. It serves both as a step in the sequences and as a direct call,
// and does nothing for parts that are not attached.
void UnitAttack::detachFireNodes() {
    mFireNodes.detachAll(mFireIsSpine ? mUnit : nullptr);
    if (mAreaImpactContainer && mAreaImpactContainer->getParent()) {
        mAreaImpactContainer->removeFromParentAndCleanup(false);
    }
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
    // Ends the fire before the impacts begin and frees the impact node from an earlier parent, so
    // that it can be added to the map again.
    detachFireNodes();
    HexMap* map = HexMap::currentMap;
    if (mAreaImpactContainer && mLastTargetTile && map) {
        startSpineAreaImpact();
        return;
    }
    if (!mAreaImpactBatch || !mLastTargetTile || !map) {
        return;
    }
    map->addChildAtMapPosition(mLastTargetTile->getMapPositionX(), mLastTargetTile->getMapPositionY(),
                               mAreaImpactBatch, isFireInFront() ? kImpactLayerInFront : kImpactLayerBehind);
    gannet::GNArray* children = mAreaImpactBatch->getChildren();
    // The smaller of the two counts keeps the index valid in both lists should they differ in
    // length.
    const uint32_t count = children ? std::min<uint32_t>(children->count(), mAreaImpactAnimations.size()) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto* sprite = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
        const float delay = impactStartDelay(static_cast<int32_t>(i));
        // Hidden until its delay has passed, since the GNShow of an earlier attack leaves the
        // sprite visible.
        sprite->setVisible(false);
        gannet::GNArray* steps = gannet::GNArray::create();
        steps->addObject(gannet::GNDelayTime::create(delay));
        steps->addObject(gannet::GNShow::create());
        steps->addObject(gannet::GNAnimate::create(mAreaImpactAnimations[i]));
        sprite->runAction(gannet::GNSequence::create(steps));
        // A second action with the same delay plays the sound just as the impact appears, rather
        // than after its animation. Each impact plays its own sound.
        sprite->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(delay),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttack::playImpactSound))));
    }
}

// Relies on startAreaImpact having checked the map, the container and mLastTargetTile; none of
// them is tested again here.
void UnitAttack::startSpineAreaImpact() {
    HexMap* map = HexMap::currentMap;
    map->addChildAtMapPosition(mLastTargetTile->getMapPositionX(), mLastTargetTile->getMapPositionY(),
                               mAreaImpactContainer, isFireInFront() ? kImpactLayerInFront : kImpactLayerBehind);
    for (int32_t i = 0; i < kAreaImpacts; ++i) {
        gannet::GNRetained<spine::GNSpineSkeletonNode> chosen = mAreaImpactNodes[static_cast<size_t>(i)];
        spine::GNSpineSkeletonNode* alternate = mAreaImpactNodes[static_cast<size_t>(i + kAreaImpacts)].get();
        // Decided separately for each place, so one attack can show alternate impacts on some
        // tiles and normal ones on others.
        const bool useAlternate = alternate && usesAlternateImpactAt(alternate->getPosition());
        if (useAlternate) {
            chosen = alternate;
        }
        if (!chosen) {
            continue;
        }
        const float delay = impactStartDelay(i);
        spine::GNSpineSkeletonNode* node = chosen.get();
        gannet::GNArray* steps = gannet::GNArray::create();
        steps->addObject(gannet::GNDelayTime::create(delay));
        steps->addObject(gannet::GNShow::create());
        // The animation is started only after the delay; started earlier, it would have partly run
        // while the node was still hidden.
        steps->addObject(gannet::GNCallFuncN::create(this, gannet::gnCallFuncNSelector(&UnitAttack::playImpactNode)));
        node->runAction(gannet::GNSequence::create(steps));
        node->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(delay),
            gannet::GNCallFunc::create(this, useAlternate ? gannet::gnCallFuncSelector(&UnitAttack::playAlternateImpactSound)
                                                          : gannet::gnCallFuncSelector(&UnitAttack::playImpactSound))));
    }
}

void UnitAttack::playImpactNode(gannet::GNNode* node) {
    // The action hands over the node it runs on, which lets one method serve all the impacts.
    if (auto* impact = dynamic_cast<spine::GNSpineSkeletonNode*>(node)) {
        impact->setTimeScale(mFireTimeScale);
        impact->setAnimation(impact->getTag() == kAlternateTag ? mAreaImpactAltSpineName : mAreaImpactSpineName, false);
    }
}

// Water and the like take the alternate impact where no unit stands that the normal one would hit.
bool UnitAttack::usesAlternateImpactAt(const gannet::GNPoint& offset) const {
    HexMap* map = HexMap::currentMap;
    if (!map || !mAreaImpactAltSkeleton) {
        return false;
    }
    // Goes from the target tile to its position, adds the offset and turns the sum back into map
    // coordinates to find the tile under that impact. Offset (0, 0) gives the target tile itself.
    // A place off the map has no tile and takes the normal impact.
    const gannet::GNPoint centre =
        map->getTilePosition(mLastTargetTile->getMapPositionX(), mLastTargetTile->getMapPositionY());
    const gannet::GNPoint place = map->getMapPositionAt(centre.x + offset.x, centre.y + offset.y);
    const HexTile* tile = map->getTileAt(static_cast<int32_t>(place.x), static_cast<int32_t>(place.y));
    if (!tile || !tile->hasAlternateImpact()) {
        return false;
    }
    // Units that cover the tile with their footprint are asked about first, then those listed on
    // the tile itself. In the second check dead units do not count.
    for (int32_t layer : kOccupyingLayers) {
        if (tile->hasFootprintUnitOnLayer(layer)) {
            return false;
        }
    }
    for (const Unit* unit : tile->getUnits()) {
        const int32_t layer = unit->getLayer();
        if (!unit->isDead() && std::find(std::begin(kOccupyingLayers), std::end(kOccupyingLayers), layer) !=
                                   std::end(kOccupyingLayers)) {
            return false;
        }
    }
    return true;
}

// Replaces the last character by a digit from 1 to 5 in turn: with the counter at 6, "hit1"
// becomes "hit2", since 6 % 5 + 1 = 2. Names shorter than two characters give an empty result, yet
// the counter still moves on.
std::string UnitAttack::nextImpactSoundName(const std::string& name) {
    std::string variant = name;
    if (variant.size() > 1) {
        variant.back() = static_cast<char>('0' + mImpactSoundCounter % 5 + 1);
    }
    ++mImpactSoundCounter;
    return variant.size() > 1 ? variant : std::string();
}

void UnitAttack::playImpactSound() {
    playImpactSoundOf(getImpactSoundFor(std::string()));
}

void UnitAttack::playAlternateImpactSound() {
    playImpactSoundOf(getImpactSoundAlt());
}

// Normal and alternate impacts share one counter, so the variants keep rotating across both kinds.
// An empty name means no sound is played.
void UnitAttack::playImpactSoundOf(const std::string& sound) {
    const std::string name = nextImpactSoundName(sound);
    if (!name.empty()) {
        playSound(name);
    }
}

} // namespace kestrelmoor
