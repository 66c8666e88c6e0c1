/*
 * Drives the flight look of an aircraft unit from the tasks it subscribes to. Initialisation
 * builds the shadow, the propeller and a reusable set of move actions, and handleTask() later
 * picks between animated and immediate changes of state. The aircraft sprite and the unit's socket
 * skeleton move in parallel, but only the sprite's sequences carry the callbacks that start the
 * hover or stop the propeller. The shadow has two separate factors, one for height and one for
 * visibility, so flight and fog can change it at the same time. cleanup() has to stop the stored
 * actions while it still holds them, because their callbacks point back here.
 */
#include "src/sprite/AirplaneAnimation.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNAssert.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/sprite/AirplaneShadowModifier.h"
#include "src/sprite/CosmeticRandom.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/Unit.h"
#include "src/util/ResourceManager.h"
#include "src/util/FrameSprite.h"
#include "src/util/FileNames.h"

#include <tuple>

namespace kestrelmoor {

namespace {

// Height in points between the landed and the flying position; both the animated and the immediate
// path use it, so the two end at the same place.
constexpr float kClimb = 16.0f;
constexpr float kFlightSeconds = 1.0f;
constexpr float kBob = 2.0f;
constexpr uint8_t kLandedShadow = 255;
constexpr uint8_t kFlyingShadow = 100;
// The hover swings the height factor between these two values, close around kFlyingShadow, so the
// shadow barely changes when the climb hands over to the hover.
constexpr uint8_t kHoverLow = 95;
constexpr uint8_t kHoverHigh = 104;
constexpr float kPropellerTimeScale = 0.5f;
// The tags let fade() find and stop its own earlier action on a node without touching other
// actions running there.
constexpr int kFadeOutTag = 1;
constexpr int kFadeInTag = 2;
constexpr int kFireFadeOutTag = 10;
constexpr int kFireFadeInTag = 11;
// Part of the death time spent sinking to the ground: with 2 seconds in total the descent takes
// 0.7 seconds while the fade uses the full 2.
constexpr float kDeathDescentShare = 0.35f;

gannet::GNActionInterval* eased(gannet::GNActionInterval* action) {
    return gannet::GNEaseSineInOut::create(action);
}

// The two relative moves cancel out, +2 then -2 points, so the aircraft returns to its starting
// height after each round and does not drift. Being relative, the bob has to start from the flying
// position.
gannet::GNAction* bob(float seconds) {
    return gannet::GNRepeatForever::create(
        gannet::GNSequence::createWithTwoActions(eased(gannet::GNMoveBy::create(seconds, gannet::GNPoint(0, kBob))),
                                                 eased(gannet::GNMoveBy::create(seconds, gannet::GNPoint(0, -kBob)))));
}

// Tolerates a missing node and actions that were not created, so callers can pass their members
// without checking them first.
void stopEach(gannet::GNNode* node, std::initializer_list<gannet::GNAction*> actions) {
    if (!node) {
        return;
    }
    for (gannet::GNAction* action : actions) {
        if (action) {
            node->stopAction(action);
        }
    }
}

} // namespace

// The two unnamed integers are accepted but have no effect on the animation.
AirplaneAnimation* AirplaneAnimation::create(GameObject* owner, const std::string& frameName,
                                             const std::string& propellerFrameName,
                                             const std::string& propellerAnimationName, int32_t /*value1*/,
                                             int32_t /*value2*/, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<AirplaneAnimation>([&](AirplaneAnimation* animation) {
        return animation->initAnimation(owner, frameName, propellerFrameName, propellerAnimationName, priority, name);
    });
}

bool AirplaneAnimation::initAnimation(GameObject* owner, const std::string& frameName,
                                      const std::string& propellerFrameName,
                                      const std::string& propellerAnimationName, int32_t priority, const char* name) {
    // Everything below relies on a Unit, so any other kind of owner is refused before the base
    // class is initialised.
    auto* unit = dynamic_cast<Unit*>(owner);
    if (!unit || !Component::init(owner, priority, name, 0)) {
        return false;
    }
    mUnit = unit;
    if (propellerFrameName.size() >= 2) {
        mPropellerFrame = frameNamed(propellerFrameName);
        if (mPropellerFrame) {
            mPropellerSprite = gannet::GNSprite::createWithSpriteFrame(mPropellerFrame.get());
        }
    }
    if (gannet::GNSpriteFrame* shadow = frameNamed(frameName + "Shadow")) {
        mShadowSprite = gannet::GNSprite::createWithSpriteFrame(shadow);
        // Both modifiers write to the same shadow sprite and hang on it as children; this
        // component keeps only plain pointers to them.
        mShadowFade = AirplaneShadowModifier::create(mShadowSprite.get());
        mShadowHeight = AirplaneShadowModifier::create(mShadowSprite.get());
        mShadowSprite->addChild(mShadowFade);
        mShadowSprite->addChild(mShadowHeight);
        // The link has to come before the opacities, since a modifier without a partner does not
        // write to the sprite. The first call then gives 255 * 0 / 255 = 0, and the second, in the
        // flying case, 255 * 100 / 255 = 100.
        mShadowHeight->setLeader(mShadowFade);
        mShadowFade->setOpacity(255);
        mShadowHeight->setOpacity(mLanded ? kLandedShadow : kFlyingShadow);
    }
    // The length test comes first because size() - 5 is unsigned and would wrap around for a
    // shorter name. A ".json" name selects the skeleton variant, and its base name doubles as the
    // name of the animation to play; any other name of two or more characters is looked up in the
    // animation cache.
    if (propellerAnimationName.size() >= 5 &&
        propellerAnimationName.compare(propellerAnimationName.size() - 5, 5, ".json") == 0) {
        mIsSpine = true;
        mAnimationName = fileBaseName(propellerAnimationName);
        mPropellerSkeletonData = ResourceManager::sharedInstance()->getSkeletonData(propellerAnimationName, "");
        gannet::gnCheck(mPropellerSkeletonData != nullptr, "Failed to load Spine Propeller Animation Skeleton Data!");
    } else if (propellerAnimationName.size() >= 2) {
        mPropellerAnimation =
            gannet::GNAnimationCache::sharedAnimationCache()->animationByName(propellerAnimationName.c_str());
    }
    gannet::GNSprite* sprite = aircraftSprite();
    if (mPropellerSprite && sprite) {
        sprite->addChild(mPropellerSprite.get());
    }
    if (mShadowSprite) {
        const gannet::GNSize& size = mShadowSprite->getContentSize();
        unit->addChild(mShadowSprite.get(), -1);
        mShadowSprite->setPosition(unit->getPositionX() + size.width * 0.5f,
                                   unit->getPositionY() + size.height * 0.5f);
        if (mPropellerSprite) {
            mPropellerSprite->setPosition(mShadowSprite->getPosition());
        }
    }
    for (const int32_t taskId : {kAircraftChangedTask, kTakeOffTask, kDestroyedTask, kCombatDeathTask, kTimedDeathTask,
                                 kBecameVisibleTask, kBecameHiddenTask}) {
        owner->subscribeTask(taskId, this);
    }
    // Varies the half period per aircraft so that a group does not bob in step: a remainder of 7
    // gives 0.07 + 0.45 = 0.52 seconds up and the same down.
    mHoverDuration =
        static_cast<float>(mvutil::randomLong(cosmeticRandom()) % 10) * 0.01f + 0.45f;
    const gannet::GNSize size = sprite ? sprite->getContentSize() : gannet::GNSize();
    // Both points are fixed here from the sprite's present size: 64 by 64 gives ground (32, 32)
    // and air (32, 48). Since the flights move to absolute points, one that is interrupted halfway
    // or begins in the middle of a bob still ends at the right height.
    const gannet::GNPoint ground(size.width * 0.5f, size.height * 0.5f);
    const gannet::GNPoint air(ground.x, ground.y + kClimb);
    // The sprite and the skeleton can be moving at the same moment, so each has its own action
    // objects.
    mHoverAction = bob(mHoverDuration);
    mHoverActionSkeleton = bob(mHoverDuration);
    // The hover follows through the callback once the climb is over. The skeleton's climb carries
    // no callback, because startHover() serves both nodes and would otherwise run twice.
    mTakeOffAction = gannet::GNSequence::createWithTwoActions(
        gannet::GNEaseSineInOut::create(gannet::GNMoveTo::create(kFlightSeconds, air)),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&AirplaneAnimation::startHover)));
    mTakeOffActionSkeleton = gannet::GNEaseSineInOut::create(gannet::GNMoveTo::create(kFlightSeconds, air));
    // The propeller keeps turning during the descent and is stopped by the callback at touchdown.
    mLandAction = gannet::GNSequence::createWithTwoActions(
        gannet::GNEaseSineInOut::create(gannet::GNMoveTo::create(kFlightSeconds, ground)),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&AirplaneAnimation::stopPropeller)));
    mLandActionSkeleton = gannet::GNEaseSineInOut::create(gannet::GNMoveTo::create(kFlightSeconds, ground));
    return true;
}

// Looks the sprite up anew on each call instead of caching it, so callers have to handle null: the
// unit may be gone, or its "drawable" component missing or of another type.
gannet::GNSprite* AirplaneAnimation::aircraftSprite() const {
    auto* drawable = mUnit ? dynamic_cast<BaseVisualComponent*>(mUnit->getComponentByName("drawable")) : nullptr;
    return drawable ? drawable->getSprite() : nullptr;
}

spine::GNSpineSkeletonNode* AirplaneAnimation::socketSkeleton() const {
    SpineSocketComponent* socket = mUnit ? mUnit->getSpineSocketComponent() : nullptr;
    return socket ? socket->getSkeletonNode() : nullptr;
}

// An invisible unit or an animation speed of zero makes the state change jump straight to its end.
bool AirplaneAnimation::animates() const {
    return !mUnit->isInvisible() && mUnit->getContext()->getFloat("animation.speed") != 0.0f;
}

// Stops just the stored flight actions, leaving other actions on these nodes running. Stopping a
// sequence also cancels its pending callback, so a take-off cut short by a landing does not start
// a hover later.
void AirplaneAnimation::stopFlightActions() {
    stopEach(aircraftSprite(), {mHoverAction.get(), mTakeOffAction.get(), mLandAction.get()});
    stopEach(socketSkeleton(), {mHoverActionSkeleton.get(), mTakeOffActionSkeleton.get(), mLandActionSkeleton.get()});
}

void AirplaneAnimation::handleTask(TaskData* task) {
    if (!task || !mUnit) {
        return;
    }
    switch (task->getId()) {
    case kAircraftChangedTask:
        if (animates()) {
            land();
        } else {
            // This task puts the aircraft into the landed state on both paths, here without a
            // descent.
            setLandedImmediately(true);
        }
        break;
    case kTakeOffTask:
        if (animates()) {
            takeOff();
        } else {
            setLandedImmediately(false);
        }
        break;
    case kDestroyedTask:
        mUnit->getContext()->setFloat(Context::kImpactDuration, 1.35f);
        break;
    case kCombatDeathTask:
        die();
        break;
    case kBecameVisibleTask:
        // The task's first parameter carries the fade time in seconds as a float.
        fade(true, floatFromTaskParam(task->getParam1()));
        break;
    case kBecameHiddenTask:
        fade(false, floatFromTaskParam(task->getParam1()));
        break;
    // Handled by doing nothing, which also keeps the task from reaching the base class.
    case kTimedDeathTask:
        break;
    default:
        Component::handleTask(task);
        break;
    }
}

void AirplaneAnimation::land() {
    mLanded = true;
    stopFlightActions();
    if (gannet::GNSprite* sprite = aircraftSprite()) {
        sprite->runAction(mLandAction.get());
    }
    if (spine::GNSpineSkeletonNode* skeleton = socketSkeleton()) {
        skeleton->runAction(mLandActionSkeleton.get());
    }
    if (mShadowHeight) {
        // Ends the endless hover fade, which is not stored in a member and would otherwise keep
        // overwriting the height factor. The new fade lasts as long as the descent.
        mShadowHeight->stopAllActions();
        mShadowHeight->runAction(gannet::GNFadeTo::create(kFlightSeconds, kLandedShadow));
    }
}

void AirplaneAnimation::takeOff() {
    mLanded = false;
    // The propeller runs from the start of the climb. stopFlightActions() then drops a landing
    // still in progress, together with the callback that would stop the propeller again.
    startPropeller();
    stopFlightActions();
    if (gannet::GNSprite* sprite = aircraftSprite()) {
        sprite->runAction(mTakeOffAction.get());
    }
    if (spine::GNSpineSkeletonNode* skeleton = socketSkeleton()) {
        skeleton->runAction(mTakeOffActionSkeleton.get());
    }
    if (mShadowHeight) {
        mShadowHeight->stopAllActions();
        mShadowHeight->runAction(gannet::GNFadeTo::create(kFlightSeconds, kFlyingShadow));
    }
}

void AirplaneAnimation::startHover() {
    if (gannet::GNSprite* sprite = aircraftSprite()) {
        sprite->runAction(mHoverAction.get());
    }
    if (spine::GNSpineSkeletonNode* skeleton = socketSkeleton()) {
        skeleton->runAction(mHoverActionSkeleton.get());
    }
    if (mShadowHeight) {
        // Paler first, while the bob goes up, then darker on the way down, with the same half
        // period as the bob. The visibility factor still scales it: at 128, the low value 95 shows
        // as 128 * 95 / 255 = 47.
        mShadowHeight->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
            eased(gannet::GNFadeTo::create(mHoverDuration, kHoverLow)),
            eased(gannet::GNFadeTo::create(mHoverDuration, kHoverHigh)))));
    }
}

void AirplaneAnimation::setLandedImmediately(bool landed) {
    mLanded = landed;
    // A move still running would overwrite the positions set below, so the flight actions go
    // first.
    stopFlightActions();
    gannet::GNSprite* sprite = aircraftSprite();
    spine::GNSpineSkeletonNode* skeleton = socketSkeleton();
    const gannet::GNSize size = sprite ? sprite->getContentSize() : gannet::GNSize();
    if (mShadowHeight) {
        mShadowHeight->stopAllActions();
        mShadowHeight->setOpacity(landed ? kLandedShadow : kFlyingShadow);
    }
    if (landed) {
        stopPropeller();
        if (sprite) {
            sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
        }
        if (skeleton) {
            skeleton->setPosition(size.width * 0.5f, size.height * 0.5f);
        }
        return;
    }
    startPropeller();
    if (sprite) {
        sprite->setPositionY(size.height * 0.5f + kClimb);
    }
    if (skeleton) {
        skeleton->setPosition(size.width * 0.5f, size.height * 0.5f + kClimb);
    }
    // Comes after the positions are set, because the bob is relative to wherever the nodes stand
    // when it starts.
    startHover();
}

void AirplaneAnimation::startPropeller() {
    // After die() the propeller is no longer started, even if a take-off task still arrives.
    if (mDestroyed) {
        return;
    }
    if (mIsSpine) {
        if (spine::GNSpineSkeletonNode* skeleton = socketSkeleton()) {
            // The animation plays on the socket skeleton and, through the attached node, on a
            // skeleton of its own; the still propeller sprite is hidden meanwhile.
            skeleton->setAnimation(mAnimationName, true);
            if (mPropellerSprite) {
                mPropellerSprite->setVisible(false);
            }
            attachFireAnimationNode();
        }
        return;
    }
    if (mPropellerSprite) {
        // Clears an earlier loop so that repeated starts do not stack several animations on the
        // sprite.
        mPropellerSprite->stopAllActions();
        if (mPropellerAnimation) {
            mPropellerSprite->runAction(
                gannet::GNRepeatForever::create(gannet::GNAnimate::create(mPropellerAnimation.get())));
        }
    }
}

void AirplaneAnimation::stopPropeller() {
    if (mDestroyed) {
        return;
    }
    if (mIsSpine) {
        if (socketSkeleton()) {
            detachFireAnimationNode();
            if (mPropellerSprite) {
                mPropellerSprite->setVisible(true);
            }
        }
        return;
    }
    if (mPropellerSprite) {
        mPropellerSprite->setOpacity(255);
        mPropellerSprite->setVisible(true);
        mPropellerSprite->stopAllActions();
        // Puts the still frame back, since a stopped animation would leave whichever frame it was
        // showing.
        if (mPropellerFrame) {
            mPropellerSprite->setDisplayFrame(mPropellerFrame.get());
        }
    }
}

void AirplaneAnimation::attachFireAnimationNode() {
    SpineSocketComponent* socket = mUnit->getSpineSocketComponent();
    spine::GNSpineSkeletonNode* skeleton = socket ? socket->getSkeletonNode() : nullptr;
    if (!gannet::gnCheck(socket != nullptr, "No Spine Socket Component?!") ||
        !gannet::gnCheck(skeleton != nullptr, "Invalid state!?")) {
        return;
    }
    // A new node is built on each start, so the former one has to leave the bone first or two
    // would hang there.
    detachFireAnimationNode();
    mFireAnimationNode =
        mPropellerSkeletonData ? spine::GNSpineSkeletonNode::create(mPropellerSkeletonData.get()) : nullptr;
    if (!gannet::gnCheck(mFireAnimationNode != nullptr, "fireAnimationNode must not be NULL here!")) {
        return;
    }
    // Under fog the node starts fully transparent; the fade for the unit becoming visible brings
    // it up later.
    if (mUnit->isHiddenByFog()) {
        mFireAnimationNode->setOpacity(0);
    }
    skeleton->attachNodeToBone("root", mFireAnimationNode.get(), 0);
    mFireAnimationNode->setTimeScale(kPropellerTimeScale);
    mFireAnimationNode->setAnimation(mAnimationName, true);
}

void AirplaneAnimation::detachFireAnimationNode() {
    spine::GNSpineSkeletonNode* skeleton = mIsSpine ? socketSkeleton() : nullptr;
    // The node is released only when the socket skeleton is there to let go of it; otherwise the
    // member stays set.
    if (mFireAnimationNode && skeleton) {
        skeleton->detachNode(mFireAnimationNode.get());
        mFireAnimationNode = nullptr;
    }
}

void AirplaneAnimation::die() {
    mDestroyed = true;
    // Here the context value serves as the length of the death animation in seconds. The destroyed
    // flag above is set even when nothing gets animated.
    const float seconds = mUnit->getContext()->getFloat("animation.speed");
    if (mUnit->isInvisible() || seconds == 0.0f) {
        return;
    }
    gannet::GNSprite* sprite = aircraftSprite();
    const gannet::GNSize size = sprite ? sprite->getContentSize() : gannet::GNSize();
    const gannet::GNPoint ground(size.width * 0.5f, size.height * 0.5f);
    if (sprite) {
        // Takes down hover, climb and landing alike, so none of them works against the descent.
        // Sinking and fading then run side by side as two actions.
        sprite->stopAllActions();
        sprite->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(seconds * kDeathDescentShare, ground)),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&AirplaneAnimation::stopPropeller))));
        sprite->runAction(gannet::GNFadeTo::create(seconds, 0));
    }
    spine::GNSpineSkeletonNode* skeleton = socketSkeleton();
    if (mIsSpine && mFireAnimationNode && skeleton) {
        skeleton->stopAllActions();
        mFireAnimationNode->stopAllActions();
        skeleton->runAction(gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(seconds * kDeathDescentShare, ground)));
        mFireAnimationNode->runAction(gannet::GNFadeTo::create(seconds, 0));
    }
    if (mShadowFade) {
        // Only the visibility factor is faded: once it reaches 0 the product is 0 whatever the
        // height factor does, so a hover fade still running cannot bring the shadow back.
        mShadowFade->stopAllActions();
        mShadowFade->runAction(gannet::GNFadeTo::create(seconds, 0));
    }
}

void AirplaneAnimation::fade(bool in, float seconds) {
    const uint8_t target = in ? 255 : 0;
    // Pairs each node with its own tags. Either entry may be null: there is no modifier without a
    // shadow frame and no fire node while the skeleton propeller is stopped.
    for (auto [node, inTag, outTag] : {std::tuple<gannet::GNNodeRGBA*, int, int>{mShadowFade, kFadeInTag, kFadeOutTag},
                                       {mFireAnimationNode.get(), kFireFadeInTag, kFireFadeOutTag}}) {
        if (!node) {
            continue;
        }
        // Stops both directions, so the latest change of visibility wins over a fade still under
        // way.
        node->stopActionByTag(inTag);
        node->stopActionByTag(outTag);
        // With no duration the opacity is set at once; the action below still runs, as it also
        // carries the hiding at the end of a fade-out.
        if (seconds == 0.0f) {
            node->setOpacity(target);
        }
        gannet::GNAction* action = nullptr;
        if (in) {
            // Undoes the hiding left by an earlier fade-out, without which the rising opacity
            // would not be seen.
            node->setVisible(true);
            action = gannet::GNFadeTo::create(seconds, target);
            action->setTag(inTag);
        } else {
            action = gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(seconds, target),
                                                              gannet::GNHide::create());
            action->setTag(outTag);
        }
        node->runAction(action);
    }
}

void AirplaneAnimation::cleanup() {
    // Also run by the owner's teardown when the unit part of it is already gone.
    if (!dynamic_cast<Unit*>(mOwner)) {
        // With the pointer cleared, the lookups below return null instead of reaching into a unit
        // that no longer exists.
        mUnit = nullptr;
    }
    // Needs both the socket skeleton and the member, so it runs before the members are released.
    detachFireAnimationNode();
    for (gannet::GNNode* node : {static_cast<gannet::GNNode*>(aircraftSprite()),
                                 static_cast<gannet::GNNode*>(socketSkeleton())}) {
        if (node) {
            // The stored pointers identify the actions to stop, so this precedes their release. A
            // take-off or landing left running could call back into this component afterwards.
            stopEach(node, {mHoverAction.get(), mTakeOffAction.get(), mLandAction.get(), mHoverActionSkeleton.get(),
                            mTakeOffActionSkeleton.get(), mLandActionSkeleton.get()});
        }
    }
    mPropellerSprite = nullptr;
    mPropellerFrame = nullptr;
    mShadowSprite = nullptr;
    mPropellerAnimation = nullptr;
    mFireAnimationNode = nullptr;
    mPropellerSkeletonData = nullptr;
    mHoverAction = nullptr;
    mHoverActionSkeleton = nullptr;
    mTakeOffAction = nullptr;
    mTakeOffActionSkeleton = nullptr;
    mLandAction = nullptr;
    mLandActionSkeleton = nullptr;
    Component::cleanup();
}

} // namespace kestrelmoor
