/*
 * Times and plays what a unit shows when an attack hits it. impactFor picks the effect from the
 * attacker's attack and the target's category; the duration, the start and the later callbacks all
 * go through it, so they agree on the choice. A frame-animation impact becomes a sequence of
 * delayed shots on the unit, each putting a sprite on the map. A Spine impact freezes the unit's
 * own skeleton, lets it run after the delay and attaches effects to its bones as events arrive.
 * The callbacks read mAttacker and mTarget, so both must still be set when they run.
 */
#include "src/combat/UnitAttackable.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNCallFuncO.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/audio/AudioPlayer.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/SkeletonData.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/CombatSupport.h"
#include "src/map/HexMap.h"
#include "src/object/Float.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <vector>

namespace kestrelmoor {

namespace {

constexpr int32_t kExplosionLayer = 15;
// Upper limit of draws for an unused impact point, so that more shots than points cannot loop
// forever.
constexpr int32_t kPointDraws = 50;

// One pass through the frames in seconds: 8 frames at 0.1 s give 0.8. A null animation or frame
// list gives 0.
float frameDuration(const gannet::GNAnimation* animation) {
    gannet::GNArray* frames = animation ? animation->getFrames() : nullptr;
    return frames ? animation->getDelayPerUnit() * static_cast<float>(frames->count()) : 0.0f;
}

// A missing key gives the type's empty value (null, 0 or an empty string), which the callers take
// as "nothing special for this category".
template <typename Value> Value valueFor(const std::map<std::string, Value>& values, const std::string& key) {
    const auto found = values.find(key);
    return found != values.end() ? found->second : Value();
}

// The category's value goes first and the attack's general one second. Zero counts as unset, so a
// category cannot use 0 to switch a general delay off.
float positiveOr(float first, float second) {
    return first > 0.0f ? first : (second > 0.0f ? second : 0.0f);
}

} // namespace

ExplosionData* ExplosionData::create(int32_t templateId, int32_t scalePercent, int32_t impactPointIndex) {
    auto* data = new ExplosionData();
    data->templateId = templateId;
    data->scalePercent = scalePercent;
    data->impactPointIndex = impactPointIndex;
    data->autorelease();
    return data;
}

UnitAttackable* UnitAttackable::create() {
    auto* attackable = new UnitAttackable();
    attackable->autorelease();
    return attackable;
}

UnitAttackable::~UnitAttackable() {
    UnitAttackable::cleanup();
}

// One generator shared by all attackables and made at the first call, so one unit's draws move the
// sequence on for the next.
mvutil::Random& UnitAttackable::impactRandom() {
    static mvutil::Random random;
    return random;
}

// Takes the map that is current now, so the map must exist before this call; without it
// onShotImpact shows nothing.
void UnitAttackable::initAttackable() {
    mHexMap = HexMap::currentMap;
}

void UnitAttackable::cleanup() {
    // This step needs mOwner and mUnit, so the base class's cleanup comes last.
    if (SpineEffectNodes::releaseSkeletonListeners(mOwner, mUnit, mListensToSkeleton)) {
        removeImpactNodes();
    }
    mImpactNodes.detachAll(nullptr);
    mImpactSound.detach();
    mHexMap = nullptr;
    AbstractAttackable::cleanup();
}

// The most specific effect wins: the category's animation, then the category's skeleton, then the
// attack's general animation or skeleton. At most one kind is filled in, and a null unit or a
// missing attack gives an empty impact.
UnitAttackable::Impact UnitAttackable::impactFor(Unit* attacker, Unit* target) {
    Impact impact;
    const AbstractAttack* attack = attacker && target ? attacker->getAttackFor(target) : nullptr;
    if (!attack) {
        return impact;
    }
    const std::string key = target->getUnitCategoryName();
    if ((impact.animation = valueFor(attack->getImpactAnimationsByCategory(), key))) {
        return impact;
    }
    if ((impact.skeleton = valueFor(attack->getImpactSkeletonsByCategory(), key))) {
        impact.spine = true;
        impact.name = valueFor(attack->getImpactSpineNamesByCategory(), key);
        return impact;
    }
    if (!attack->isImpactSpine()) {
        impact.animation = attack->getImpactAnimation();
        return impact;
    }
    impact.spine = true;
    impact.skeleton = attack->getImpactSkeleton();
    impact.name = attack->getImpactSpineName();
    return impact;
}

// The animation may exist under its plain name or with the unit's facing suffix. Only when neither
// is there does the default length stand in for the time of the finishing event.
float UnitAttackable::spineImpactLength(const Impact& impact) const {
    if (!SpineEffectNodes::hasAnimation(impact.skeleton, impact.name) &&
        !SpineEffectNodes::hasAnimation(impact.skeleton, impact.name + SpineEffectNodes::facingSuffix(mUnit))) {
        return SpineEffectNodes::kDefaultLength;
    }
    return SpineEffectNodes::eventTime(mUnit, impact.name, "ImpactFinished", SpineEffectNodes::kDefaultLength);
}

float UnitAttackable::computeImpactDuration(Unit* attacker, Unit* target, bool showImpact, bool counterPending,
                                            bool targetAlive) {
    const float speed = animationSpeedOf(mUnit);
    const AbstractAttack* attack = attacker ? attacker->getAttackFor(target) : nullptr;
    if (speed == 0.0f || !showImpact || !attack) {
        return 0.0f;
    }
    const std::string key = target->getUnitCategoryName();
    // A living target that still has to counter waits for the extra delay, a living one without a
    // counter for 0.25 s, and a destroyed one not at all.
    float total = counterPending && targetAlive ? positiveOr(valueFor(attack->getImpactExtraDelays(), key),
                                                             attack->getImpactExtraDelay())
                  : targetAlive                 ? 0.25f
                                                : 0.0f;
    total += positiveOr(valueFor(attack->getImpactDelays(), key), attack->getImpactDelay());
    const Impact impact = impactFor(attacker, target);
    if (const gannet::GNAnimation* animation = impact.animation) {
        const float frames = frameDuration(animation);
        // Shots overlap: each but the last adds a quarter of its frames. Three shots of 0.8 s add
        // 0.2 + 0.2 + 0.8 = 1.2 s.
        const int32_t count = attack->getImpactCount();
        for (int32_t i = 0; i < count; ++i) {
            total += i >= count - 1 ? frames : 0.25f * frames;
        }
        // The context gets the total before the speed factor, while the caller gets it multiplied.
        mUnit->getContext()->setObject(Context::kImpactDuration, Float::create(total));
        return speed * total;
    }
    if (!impact.spine) {
        return speed * total;
    }
    total += spineImpactLength(impact);
    mUnit->getContext()->setObject(Context::kImpactDuration, Float::create(total));
    return total;
}

void UnitAttackable::startImpactAnimation(Unit* attacker, Unit* target, bool targetAlive) {
    (void)targetAlive;
    if (!mUnit || !attacker || animationSpeedOf(mUnit) == 0.0f) {
        return;
    }
    const AbstractAttack* attack = attacker->getAttackFor(target);
    if (!attack) {
        return;
    }
    const std::string key = target->getUnitCategoryName();
    const int32_t count = attack->getImpactCount();
    const float delay = positiveOr(valueFor(attack->getImpactDelays(), key), attack->getImpactDelay());
    // Effects of an earlier impact must go before new ones start, as both use the same
    // mImpactNodes.
    removeImpactNodes();
    const Impact impact = impactFor(attacker, target);
    const gannet::GNAnimation* animation = impact.animation;
    if (animation && count > 0) {
        mvutil::Random& random = impactRandom();
        const int32_t points = target->getImpactPointCount();
        std::vector<int32_t> used;
        gannet::GNArray* steps = gannet::GNArray::create();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t type = attacker->getAttackType();
            // Attack types 3 and 4 have fixed sizes whatever the count. Otherwise a single shot
            // has full size and several shots vary from 70 percent upwards.
            const int32_t scale = type == 3 ? 60
                                  : type == 4 ? 80
                                  : count == 1 ? 100
                                               : 70 + mvutil::randomIndex(random, 30);
            // A target without points keeps -1, and a single shot takes point 0. Several shots
            // look for a point not used yet; with 5 shots on 3 points the fourth finds none, uses
            // up its 50 draws and keeps the last one, so points repeat.
            int32_t point = -1;
            if (points >= 1) {
                point = 0;
                if (count != 1) {
                    for (int32_t draw = 0; draw < kPointDraws; ++draw) {
                        point = mvutil::randomIndex(random, points);
                        if (std::find(used.begin(), used.end(), point) == used.end()) {
                            break;
                        }
                    }
                }
                used.push_back(point);
            }
            // The delay is waited before every shot, not just the first. With a delay of 0.2 s and
            // 0.8 s of frames, the shots come at 0.2, 0.6 and 1.0 s.
            steps->addObject(gannet::GNDelayTime::create(delay));
            steps->addObject(gannet::GNCallFuncO::create(this, gannet::gnCallFuncOSelector(&UnitAttackable::onShotImpact),
                                                         ExplosionData::create(attacker->getTemplateId(), scale, point)));
            steps->addObject(gannet::GNDelayTime::create(0.25f * frameDuration(animation)));
        }
        mUnit->runAction(gannet::GNSequence::create(steps));
    }
    spine::GNSpineSkeletonNode* skeleton = SpineEffectNodes::socketSkeletonOf(mUnit);
    if (impact.spine && impact.skeleton && skeleton) {
        // The own skeleton's hit animation, held still until the impact delay has passed.
        skeleton->setAnimation(impact.name, false);
        skeleton->setTimeScale(0.0f);
        // Events in the hit animation ask for effects on bones: the integer is the bone number and
        // the float, cut to an integer, the attach flag. The first bone does not depend on them,
        // as startSocketImpact shows it itself.
        skeleton->setEventListener([this](int, const mvskeleton::Event& event) {
            if (event.stringValue == "ImpactBone") {
                showImpactOnBone(event.intValue, static_cast<int32_t>(event.floatValue));
            }
        });
        skeleton->setEndListener([this](int) { clearImpactEffects(); });
        // Both listeners capture this object, so cleanup has to take them off the skeleton before
        // the object is gone.
        mListensToSkeleton = true;
        mUnit->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(delay),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitAttackable::startSocketImpact))));
    }
    const std::string sound = attack->getImpactSoundFor(key);
    // A name shorter than two characters counts as no sound and leaves one that is still playing
    // alone.
    if (sound.size() >= 2) {
        mImpactSound.replace(sound);
    }
}

// Runs once the impact delay is over. Setting the time scale is what lets the frozen hit
// animation, and with it the bone events, go on.
void UnitAttackable::startSocketImpact() {
    if (spine::GNSpineSkeletonNode* skeleton = SpineEffectNodes::socketSkeletonOf(mUnit)) {
        skeleton->setTimeScale(mImpactTimeScale);
    }
    showImpactOnBone(1, 0);
}

// Called for the first bone after the delay and for others from skeleton events. The impact count
// limits the bones: with a count of 2, an event for bone 3 does nothing.
void UnitAttackable::showImpactOnBone(int32_t bone, int32_t attachFlag) {
    spine::GNSpineSkeletonNode* skeleton = SpineEffectNodes::checkBoneStep(mUnit, bone);
    const AbstractAttack* attack = mAttacker && mTarget ? mAttacker->getAttackFor(mTarget) : nullptr;
    if (!mUnit || !attack || bone > attack->getImpactCount()) {
        return;
    }
    mImpactNodes.releaseLast();
    const Impact impact = impactFor(mAttacker, mTarget);
    if (!impact.spine || !impact.skeleton) {
        return;
    }
    const std::string animation = SpineEffectNodes::hasAnimation(impact.skeleton, impact.name)
                                      ? impact.name
                                      : impact.name + SpineEffectNodes::facingSuffix(mUnit);
    mImpactNodes.attach(skeleton, impact.skeleton, SpineEffectNodes::impactBone(mUnit, bone), attachFlag,
                        mImpactTimeScale, animation);
}

void UnitAttackable::clearImpactEffects() {
    removeImpactNodes();
}

void UnitAttackable::removeImpactNodes() {
    spine::GNSpineSkeletonNode* skeleton = SpineEffectNodes::socketSkeletonOf(mUnit);
    // The skeleton is halted only if there were effects to remove; otherwise a call without any,
    // as at the start of an impact, would stop an animation that has nothing to do with it.
    if (skeleton && !mImpactNodes.isEmpty()) {
        skeleton->setTimeScale(0.0f);
    }
    mImpactNodes.detachAll(mUnit, true);
}

void UnitAttackable::onShotImpact(gannet::GNObject* explosion) {
    auto* data = dynamic_cast<ExplosionData*>(explosion);
    // Finding an animation also proves that mTarget is set, because impactFor returns an empty
    // impact for a null unit; mTarget is used below without another check.
    gannet::GNAnimation* animation = data ? impactFor(mAttacker, mTarget).animation : nullptr;
    gannet::GNArray* frames = animation ? animation->getFrames() : nullptr;
    if (!frames || frames->count() == 0 || !mHexMap || !mUnit) {
        return;
    }
    gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrame(firstFrameOf(animation));
    if (!sprite) {
        return;
    }
    sprite->setScale(static_cast<float>(data->scalePercent) / 100.0f);
    gannet::GNPoint offset(0.0f, 0.0f);
    const std::vector<gannet::GNPoint>& points = mTarget->getImpactPoints();
    // Index -1 or one past the list leaves the offset at zero, so the explosion sits on the tile's
    // own position.
    if (data->impactPointIndex >= 0 && static_cast<size_t>(data->impactPointIndex) < points.size()) {
        offset = points[static_cast<size_t>(data->impactPointIndex)];
    }
    // An airplane in the air gets its explosion 16 units higher than the same one on the ground.
    if (AirplaneComponent* airplane = mUnit->getAirplaneComponent(); airplane && !airplane->isLanded()) {
        offset.y += 16.0f;
    }
    sprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.25f));
    mHexMap->addChildAtMapPosition(mUnit->getColumn(), mUnit->getRow(), sprite, kExplosionLayer);
    // The offset is added to the position the map has just given the sprite, so this has to follow
    // addChildAtMapPosition.
    sprite->setPosition(gannet::GNPoint(sprite->getPosition().x + offset.x, sprite->getPosition().y + offset.y));
    animation->setRestoreOriginalFrame(false);
    // The sprite takes itself off the map when its frames are done; no list of explosions is kept.
    sprite->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNAnimate::create(animation),
        gannet::GNCallFuncO::create(this, gannet::gnCallFuncOSelector(&UnitAttackable::removeImpactSprite), sprite)));
}

void UnitAttackable::removeImpactSprite(gannet::GNObject* node) {
    if (auto* sprite = dynamic_cast<gannet::GNSprite*>(node)) {
        sprite->removeFromParentAndCleanup(true);
    }
}

// Stops all actions of the unit, not only those of the impact, which drops shots still waiting in
// the sequence. Explosions already on the map run on their own sprites and play to the end.
void UnitAttackable::stopImpactAnimation() {
    if (mUnit) {
        mUnit->stopAllActions();
    }
    removeImpactNodes();
    mImpactSound.stop();
}

} // namespace kestrelmoor
