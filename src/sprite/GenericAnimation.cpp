/*
 * Hangs small looping sprites on the owner's main sprite and fades the first of them when the unit
 * dies in combat. init finds the main sprite and subscribes the tasks, addAnimation then adds one
 * sprite per call, and cleanup stops the loops and lets go of everything held.
 */
#include "src/sprite/GenericAnimation.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNLog.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/GameObject.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

constexpr float kFadeSeconds = 0.2f;

// Null for a missing animation, an empty frame list or a first entry that is no animation frame.
gannet::GNSpriteFrame* firstFrameOf(gannet::GNAnimation* animation) {
    gannet::GNArray* frames = animation ? animation->getFrames() : nullptr;
    auto* first = frames && frames->count() > 0 ? dynamic_cast<gannet::GNAnimationFrame*>(frames->objectAtIndex(0))
                                                : nullptr;
    return first ? first->getSpriteFrame() : nullptr;
}

} // namespace

GenericAnimation* GenericAnimation::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<GenericAnimation>(
        [&](GenericAnimation* animation) { return animation->init(owner, priority, name, 0); });
}

bool GenericAnimation::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    // The drawable component must already be on the owner. Without it mMainSprite stays null, and
    // each later addAnimation logs a warning and adds nothing.
    auto* drawable = dynamic_cast<BaseVisualComponent*>(owner->getComponentByName("drawable"));
    mMainSprite = drawable ? drawable->getSprite() : nullptr;
    owner->subscribeTask(kCombatDeathTask, this);
    owner->subscribeTask(kTimedDeathTask, this);
    auto* unit = dynamic_cast<Unit*>(owner);
    if (unit && unit->getAirplaneComponent()) {
        owner->subscribeTask(kAircraftChangedTask, this);
        owner->subscribeTask(kTakeOffTask, this);
    }
    return true;
}

void GenericAnimation::addAnimation(const std::string& name, int32_t x, int32_t y) {
    gannet::GNAnimation* animation = gannet::GNAnimationCache::sharedAnimationCache()->animationByName(name.c_str());
    gannet::GNSpriteFrame* first = firstFrameOf(animation);
    if (!first || !mMainSprite) {
        gannet::gnLogWarning("GenericAnimation: no animation '%s' to show", name.c_str());
        return;
    }
    gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrame(first);
    sprite->setPosition(static_cast<float>(x), static_cast<float>(y));
    mMainSprite->addChild(sprite);
    sprite->runAction(gannet::GNRepeatForever::create(gannet::GNAnimate::create(animation)));
    // Sprite and animation are stored at the same index. The order of the calls matters, because
    // handleTask fades only the first sprite.
    mSprites.emplace_back(sprite);
    mAnimations.emplace_back(animation);
}

// The loop is stopped before the fade, so the sprite keeps its current frame while its opacity
// falls to 0. Later sprites go on looping. Other tasks pass to the base handler.
void GenericAnimation::handleTask(TaskData* task) {
    if (task->getId() == kCombatDeathTask) {
        if (!mSprites.empty()) {
            mSprites.front()->stopAllActions();
            mSprites.front()->runAction(gannet::GNFadeTo::create(kFadeSeconds, 0));
        }
        return;
    }
    Component::handleTask(task);
}

void GenericAnimation::cleanup() {
    for (const gannet::GNRetained<gannet::GNSprite>& sprite : mSprites) {
        // The sprites are not removed from the main sprite here, so without this their endless
        // loops could run on after the component has let go of them.
        sprite->stopAllActions();
    }
    mSprites.clear();
    mAnimations.clear();
    mMainSprite = nullptr;
    Component::cleanup();
}

} // namespace kestrelmoor
