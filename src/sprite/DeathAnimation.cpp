/*
 * Plays a unit's death, or its appearance in reverse, in answer to tasks subscribed on its owner.
 * init chooses frames or skeletons from the first animation record and sets mReady only when the
 * resources are there; without it the tasks start nothing. A start hides the unit's main node,
 * holds input and leaves the rest to callbacks: an action sequence for frames, event and end
 * listeners on the socket skeleton otherwise. Both ways end by clearing mPlaying and releasing
 * input. mReverse must be set before effects are spawned, because their bone and animation names
 * depend on it.
 */
#include "src/sprite/DeathAnimation.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/Animation.h"
#include "service/skeleton/EventTimeline.h"
#include "service/skeleton/SkeletonData.h"
#include "src/util/ResourceManager.h"
#include "src/level/UnitTemplate.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"
#include "src/units/GameQueries.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/ShipComponent.h"
#include "src/util/PauseCounters.h"
#include "src/util/FileNames.h"

namespace kestrelmoor {

namespace {

// The pending start after the impact.
constexpr int kPendingStartTag = 527;
// This template's death frames are drawn a quarter of their height lower.
constexpr int32_t kLoweredDeathTemplate = 53;
// Half speed: one second of an effect animation takes two. Ships run their socket skeleton at the
// same factor.
constexpr float kEffectTimeScale = 0.5f;
constexpr int32_t kLargestBone = 5;
// From this footprint on, bone names carry the facing, and the ship fade's skin name drops the
// last character of the sprite name.
constexpr int32_t kMultiTileFootprint = 3;

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the ending.
bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool hasAnimation(const spine::GNSpineSkeletonData* data, const std::string& name) {
    return data && data->getSkeletonData() && data->getSkeletonData()->findAnimation(name);
}

// Null when the unit, its socket component or the skeleton is missing, so callers must test the
// result.
spine::GNSpineSkeletonNode* socketSkeletonOf(const Unit* unit) {
    SpineSocketComponent* socket = unit ? unit->getSpineSocketComponent() : nullptr;
    return socket ? socket->getSkeletonNode() : nullptr;
}

} // namespace

DeathAnimation* DeathAnimation::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<DeathAnimation>(
        [&](DeathAnimation* animation) { return animation->init(owner, priority, name, 0); });
}

// Missing resources do not make this fail: the component still subscribes and registers with the
// unit, but mReady stays false. False comes back only for an owner that is no unit, an unknown
// template, an empty record list or a failing base init.
bool DeathAnimation::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    auto* unit = dynamic_cast<Unit*>(owner);
    const UnitTemplate* unitTemplate = unit ? UnitTemplate::getById(unit->getTemplateId()) : nullptr;
    if (!unitTemplate || unitTemplate->animations.empty() || !Component::init(owner, priority, name, id)) {
        return false;
    }
    gannet::gnCheck(!mDeathSprite && !mFrames, "Invalid state!");
    mUnit = unit;
    const std::string& deathName = unitTemplate->animations.front().animationName;
    if (endsWith(deathName, ".json")) {
        loadSkeletons(deathName);
    } else if (!deathName.empty()) {
        gannet::GNAnimation* frames = gannet::GNAnimationCache::sharedAnimationCache()->animationByName(deathName.c_str());
        auto* first = frames && frames->getFrames() && frames->getFrames()->count() > 0
                          ? dynamic_cast<gannet::GNAnimationFrame*>(frames->getFrames()->objectAtIndex(0))
                          : nullptr;
        if (first && first->getSpriteFrame()) {
            mFrames = frames;
            mDeathSprite = gannet::GNSprite::createWithSpriteFrame(first->getSpriteFrame());
            mDeathSprite->setAnchorPoint(
                gannet::GNPoint(0.0f, unit->getTemplateId() == kLoweredDeathTemplate ? 0.25f : 0.0f));
            mReady = true;
        }
    }
    for (const int32_t taskId : {kDestroyedTask, kCombatDeathTask, kAppearanceTask, kFinishNowTask}) {
        owner->subscribeTask(taskId, this);
    }
    unit->setDeathAnimation(this);
    return true;
}

// mIsSpine is set before the data is fetched, so a failed load leaves a skeleton component that is
// not ready, and the sprite paths, which need mDeathSprite, are not taken.
void DeathAnimation::loadSkeletons(const std::string& fileName) {
    mIsSpine = true;
    mAnimationName = fileBaseName(fileName);
    ResourceManager* resources = ResourceManager::sharedInstance();
    spine::GNSpineSkeletonData* data = resources->getSkeletonData(fileName, "");
    if (!data) {
        return;
    }
    // Without an animation of the plain file name, the names are taken to end in the facing,
    // counted from 1: "Boom" is then played as "Boom3" for facing 2.
    mPerDirectionNames = !hasAnimation(data, mAnimationName);
    if (mUnit->getShipComponent()) {
        const std::string faction = getFactionNameOfPlayer(mUnit->getPlayer());
        mShipFadeName = faction + "_ShipFade";
        mExplosionName = "Explosion4";
        mSplashName = "WaterSplash";
        mPerDirectionNames = false;
        spine::GNSpineSkeletonData* explosion = resources->getSkeletonData(mExplosionName + ".json", "");
        spine::GNSpineSkeletonData* shipFade =
            resources->getSkeletonData(mShipFadeName + ".json", faction + "-Units_Ships.txt");
        spine::GNSpineSkeletonData* splash = resources->getSkeletonData(mSplashName + ".json", "");
        // All or nothing: if one of the three skeletons is missing, the ship stays not ready and
        // mIsShip stays false.
        if (explosion && shipFade && splash) {
            mExplosionData = explosion;
            mShipFadeData = shipFade;
            mSplashData = splash;
            mReady = true;
            mIsShip = true;
        }
    } else {
        mReady = true;
    }
    mSkeletonData = data;
}

// Ten frames of 0.1 seconds give 1.0. For skeletons the time comes from the socket skeleton's
// animation, but the effect data must also hold an animation of the plain name, so files with a
// name per facing give 0.
float DeathAnimation::getDuration() const {
    if (!mIsSpine) {
        if (!mFrames || !mFrames->getFrames()) {
            return 0.0f;
        }
        return mFrames->getDelayPerUnit() * static_cast<float>(mFrames->getFrames()->count());
    }
    if (!hasAnimation(mSkeletonData.get(), mAnimationName)) {
        return 0.0f;
    }
    spine::GNSpineSkeletonNode* skeleton = socketSkeletonOf(mUnit);
    const spine::GNSpineSkeletonData* socketData = skeleton ? skeleton->getSkeletonData() : nullptr;
    const mvskeleton::Animation* animation =
        socketData && socketData->getSkeletonData() ? socketData->getSkeletonData()->findAnimation(mAnimationName)
                                                    : nullptr;
    const mvskeleton::EventTimeline* events = animation ? animation->getEventTimeline() : nullptr;
    if (!events) {
        return 0.0f;
    }
    for (const mvskeleton::Event& event : events->events) {
        if (event.stringValue == "DeathFinished") {
            return event.time;
        }
    }
    return 0.0f;
}

void DeathAnimation::handleTask(TaskData* task) {
    if (!task || !mUnit) {
        return;
    }
    switch (task->getId()) {
    case kCombatDeathTask: {
        mImpactDuration = mUnit->getContext()->getFloat(Context::kImpactDuration);
        // Frames start early enough to end as the impact duration runs out: 1.5 seconds of impact
        // and 1.0 of frames give a delay of 0.5. Skeletons count no frame time and start once the
        // whole impact duration has passed. An invisible unit starts at once, as does one whose
        // frames last longer than the impact.
        const float frameTime = mIsSpine ? 0.0f : getDuration();
        const float delay = mUnit->isInvisible() ? 0.0f : mImpactDuration - frameTime;
        if (!mReady) {
            return;
        }
        // Set before the delay has passed, so that kFinishNowTask can also cut a start that is
        // still pending.
        mPlaying = true;
        mReverse = false;
        if (delay > 0.0f) {
            gannet::GNAction* pending = gannet::GNSequence::createWithTwoActions(
                gannet::GNDelayTime::create(delay),
                gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DeathAnimation::playAnimation)));
            pending->setTag(kPendingStartTag);
            mUnit->runAction(pending);
        } else {
            playAnimation();
        }
        break;
    }
    case kAppearanceTask:
        if (mReady) {
            mPlaying = true;
            mReverse = true;
            mUnit->runAction(
                gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DeathAnimation::playReverseAnimation)));
        }
        break;
    case kFinishNowTask:
        if (mReady && mPlaying) {
            mUnit->stopActionByTag(kPendingStartTag);
            if (mIsSpine) {
                onSpineAnimationEnd();
            } else {
                // Stopping the sequence first keeps its finish callbacks from running again after
                // the direct call below.
                mDeathSprite->stopAllActions();
                finishSpriteAnimation();
                // A cut appearance must still leave the unit visible.
                if (mReverse) {
                    finishReverse();
                }
            }
            mPlaying = false;
            releaseInput();
        }
        break;
    case kDestroyedTask:
        break;
    default:
        Component::handleTask(task);
        break;
    }
}

void DeathAnimation::playOnSocket(const std::string& animation, bool withEvents) {
    spine::GNSpineSkeletonNode* skeleton = socketSkeletonOf(mUnit);
    if (!skeleton) {
        return;
    }
    // The end of whatever the skeleton played before is no end of this animation.
    skeleton->setEventListener(nullptr);
    skeleton->setEndListener(nullptr);
    skeleton->setAnimation(animation, false);
    // Events spawn further effects. The appearance plays without them and so shows only the one
    // effect it spawns itself.
    if (withEvents) {
        skeleton->setEventListener(
            [this](int, const mvskeleton::Event& event) { onSpineEvent(event); });
    }
    skeleton->setEndListener([this](int) { onSpineAnimationEnd(); });
}

void DeathAnimation::playAnimation() {
    if (!mIsSpine) {
        startFrames(false);
        return;
    }
    holdInput();
    detachDeathNodes();
    spine::GNSpineSkeletonNode* skeleton = socketSkeletonOf(mUnit);
    if (skeleton && mIsShip) {
        skeleton->setTimeScale(kEffectTimeScale);
    }
    playOnSocket(mAnimationName, true);
    mReverse = false;
    // The ship fade skeleton takes the place of the hidden main node. Splashes and further
    // explosions follow from the events of the socket animation.
    if (mIsShip) {
        BaseVisualComponent* drawable = mUnit->getDrawable();
        if (gannet::GNNodeRGBA* main = drawable ? drawable->getMainNode() : nullptr) {
            main->setVisible(false);
        }
        spawnDeathEffect(1, 0);
        spawnEffect(mShipFadeName, mShipFadeData.get(), 1, 0);
        return;
    }
    setMainOpacity(0);
    // One effect per tile: a footprint of 3 fills bones 1, 2 and 3. spawnEffect checks that the
    // number does not pass kLargestBone.
    for (int32_t tile = 1; tile <= mUnit->getFootprintSize(); ++tile) {
        spawnDeathEffect(tile, 0);
    }
}

void DeathAnimation::playReverseAnimation() {
    if (!mIsSpine) {
        startFrames(true);
        return;
    }
    holdInput();
    detachDeathNodes();
    playOnSocket(mAnimationName + "Reverse", false);
    // Must come before the spawn, which reads it to choose the SP_ prefix and the Reverse ending.
    mReverse = true;
    setMainOpacity(0);
    spawnDeathEffect(1, 0);
}

void DeathAnimation::startFrames(bool reverse) {
    mDeathSprite->stopAllActions();
    // One already on screen goes on; a second start takes no block it would never give back.
    if (mDeathSprite->getParent()) {
        return;
    }
    holdInput();
    setMainOpacity(0);
    mUnit->addChild(mDeathSprite);
    gannet::GNFiniteTimeAction* frames = gannet::GNAnimate::create(mFrames);
    if (reverse) {
        frames = frames->reverse();
    }
    gannet::GNFiniteTimeAction* finish =
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DeathAnimation::finishSpriteAnimation));
    // An appearance brings the main node back after finishSpriteAnimation has taken the death
    // sprite away. A death has no such step and leaves the main node transparent.
    if (reverse) {
        finish = gannet::GNSequence::createWithTwoActions(
            finish, gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DeathAnimation::finishReverse)));
    }
    mDeathSprite->runAction(gannet::GNSequence::createWithTwoActions(frames, finish));
}

// The event's integer is the bone number and its float, cut to a whole number, the attachment
// order. Ships answer DeathBone with a splash and DeathExplosionBone with an explosion; other
// units use their one death effect for both.
void DeathAnimation::onSpineEvent(const mvskeleton::Event& event) {
    const bool deathBone = event.stringValue == "DeathBone";
    const bool explosionBone = event.stringValue == "DeathExplosionBone";
    if (!deathBone && !explosionBone) {
        return;
    }
    const int32_t bone = event.intValue;
    const auto order = static_cast<int32_t>(event.floatValue);
    if (!mIsShip) {
        spawnDeathEffect(bone, order);
    } else if (deathBone) {
        spawnEffect(mSplashName, mSplashData.get(), bone, order);
    } else {
        spawnEffect(mExplosionName, mExplosionData.get(), bone, order);
    }
}

void DeathAnimation::spawnDeathEffect(int32_t bone, int32_t order) {
    spawnEffect(mAnimationName, mSkeletonData.get(), bone, order);
}

// Creates one effect node, hangs it on a bone of the socket skeleton and starts it. The bone name
// joins a prefix, the facing for multi-tile units, and the number: bone 2 is DP_2 on a unit of
// footprint 1, and DP_1_2 on one of footprint 3 with facing 0. Explosions use DEP_, appearances
// SP_. If the skeleton lacks that bone, the effect goes to root.
void DeathAnimation::spawnEffect(const std::string& name, spine::GNSpineSkeletonData* data, int32_t bone,
                                 int32_t order) {
    gannet::gnCheck(bone >= 1 && bone <= kLargestBone, "Invalid bone number range!");
    SpineSocketComponent* socket = mUnit ? mUnit->getSpineSocketComponent() : nullptr;
    gannet::gnCheck(socket != nullptr, "No Spine Socket Component?!");
    spine::GNSpineSkeletonNode* skeleton = socket ? socket->getSkeletonNode() : nullptr;
    if (socket) {
        gannet::gnCheck(skeleton != nullptr, "Invalid state!?");
    }
    mFireAnimationNode = data ? spine::GNSpineSkeletonNode::create(data) : nullptr;
    if (!gannet::gnCheck(mFireAnimationNode != nullptr, "fireAnimationNode must not be NULL here!") || !skeleton) {
        return;
    }
    // Kept so that detachDeathNodes can take the node off again. mEffectBones grows in step below,
    // so equal indexes belong together.
    mEffectNodes.emplace_back(mFireAnimationNode.get());
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    const bool multiTile = mUnit->getFootprintSize() >= kMultiTileFootprint;
    const std::string direction = std::to_string(mUnit->getFacing() + 1);
    std::string frame = unitTemplate ? unitTemplate->spriteName : std::string();
    if (multiTile && !frame.empty()) {
        frame.pop_back();
    }
    std::string prefix = data == mExplosionData.get() ? "DEP_" : "DP_";
    if (mReverse) {
        prefix = "SP_";
    }
    const std::string candidate = prefix + (multiTile ? direction + "_" : std::string()) + std::to_string(bone);
    std::string boneName = socket->hasBone(candidate) ? candidate : "root";
    // The skin selects the hull and its facing: sprite name "Gull" at footprint 1 and facing 2
    // gives "Gull_3".
    if (data && data == mShipFadeData.get()) {
        mFireAnimationNode->setSkin(frame + "_" + direction);
        boneName = "root";
    }
    skeleton->attachNodeToBone(boneName, mFireAnimationNode.get(), order);
    mEffectBones.push_back(boneName);
    mFireAnimationNode->setTimeScale(kEffectTimeScale);
    // Names per facing replace the name passed in. Ships have mPerDirectionNames false, so their
    // fade, splash and explosion each play under their own name.
    std::string animation = mPerDirectionNames ? mAnimationName + direction : name;
    if (mReverse) {
        animation += "Reverse";
    }
    mFireAnimationNode->setAnimation(animation, false);
}

// Reached from the end listener and from kFinishNowTask. An appearance restores the main node's
// opacity and sends no task; a death reports its end to the unit.
void DeathAnimation::onSpineAnimationEnd() {
    detachDeathNodes();
    if (mReverse) {
        finishReverse();
    } else if (mUnit) {
        TaskData finished(kDeathAnimationFinishedTask, 0, 0);
        mUnit->sendTask(&finished);
    }
    mPlaying = false;
    releaseInput();
}

void DeathAnimation::finishSpriteAnimation() {
    // The sprite has no parent when a start is cut during its delay. mDeathSprite still holds it
    // after removal, so a later start can add it again.
    if (mDeathSprite->getParent()) {
        mDeathSprite->removeFromParentAndCleanup(false);
    }
    mPlaying = false;
    TaskData finished(kDeathAnimationFinishedTask, 0, 0);
    mUnit->sendTask(&finished);
    releaseInput();
}

void DeathAnimation::finishReverse() {
    setMainOpacity(255);
}

void DeathAnimation::setMainOpacity(uint8_t opacity) {
    BaseVisualComponent* drawable = mUnit ? mUnit->getDrawable() : nullptr;
    if (gannet::GNNodeRGBA* main = drawable ? drawable->getMainNode() : nullptr) {
        main->setOpacity(opacity);
    }
}

// Without a socket skeleton this returns before the lists are cleared, which is why cleanup clears
// the nodes itself.
void DeathAnimation::detachDeathNodes() {
    if (!mUnit) {
        return;
    }
    mFireAnimationNode = nullptr;
    spine::GNSpineSkeletonNode* skeleton = mIsSpine ? socketSkeletonOf(mUnit) : nullptr;
    if (!skeleton) {
        return;
    }
    for (const gannet::GNRetained<spine::GNSpineSkeletonNode>& node : mEffectNodes) {
        skeleton->detachNode(node.get());
    }
    mEffectNodes.clear();
    mEffectBones.clear();
}

// The flag lets several paths end the same start: kFinishNowTask calls releaseInput after the
// finish method has already done so, and the second call does nothing.
void DeathAnimation::holdInput() {
    if (!mHoldsInput) {
        blockInput();
        mHoldsInput = true;
    }
}

void DeathAnimation::releaseInput() {
    if (mHoldsInput) {
        unblockInput();
        mHoldsInput = false;
    }
}

void DeathAnimation::cleanup() {
    // Also run by the owner's teardown when the unit part of it is already gone.
    if (!dynamic_cast<Unit*>(mOwner)) {
        mUnit = nullptr;
    }
    if (mDeathSprite) {
        mDeathSprite->stopAllActions();
        if (mDeathSprite->getParent()) {
            mDeathSprite->removeFromParentAndCleanup(true);
        }
    }
    mDeathSprite.reset();
    mFrames.reset();
    if (spine::GNSpineSkeletonNode* skeleton = mIsSpine ? socketSkeletonOf(mUnit) : nullptr) {
        // The listeners call back into this component.
        skeleton->setEventListener(nullptr);
        skeleton->setEndListener(nullptr);
    }
    // Finds the skeleton through mUnit, so it has to run before mUnit is cleared.
    detachDeathNodes();
    mEffectNodes.clear();
    mFireAnimationNode.reset();
    mSkeletonData.reset();
    mExplosionData.reset();
    mShipFadeData.reset();
    mSplashData.reset();
    // If the unit has been given another death animation since, that one stays registered.
    if (mUnit && mUnit->getDeathAnimation() == this) {
        mUnit->setDeathAnimation(nullptr);
    }
    mUnit = nullptr;
    Component::cleanup();
}

} // namespace kestrelmoor
