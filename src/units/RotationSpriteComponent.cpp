/*
 * Shows a unit through one sprite frame per facing. create loads the numbered frames into two
 * lists of equal length, indexed by facing, and puts the first one on the sprite. Once enabled,
 * the component listens for the rotation and placement tasks, copies the unit's facing into the
 * shared index and swaps the sprite's frame. Both frame getters read through that index, so the
 * two lists must stay in step.
 */
#include "src/units/RotationSpriteComponent.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/object/GameObject.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

// Frame names count from 1 to 6, while the rotation index runs from 0 to 5.
constexpr int32_t kFacings = 6;

// The name with its last character replaced by the facing number.
gannet::GNSpriteFrame* facingFrame(const std::string& name, int32_t number) {
    // Without this test size() - 1 would wrap around. An empty second name therefore gives an
    // empty slot for each facing.
    if (name.empty()) {
        return nullptr;
    }
    // For example "boat_1" with number 4 gives "boat_4". One character is replaced, which fits as
    // long as facings have a single digit.
    const std::string facingName = name.substr(0, name.size() - 1) + std::to_string(number);
    return gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(facingName.c_str());
}

} // namespace

RotationSpriteComponent* RotationSpriteComponent::create(GameObject* owner, const std::string& frameName,
                                                         const std::string& secondFrameName,
                                                         const std::string& groundFrameName) {
    return gannet::gnCreateAutoreleased<RotationSpriteComponent>([&](RotationSpriteComponent* visual) {
        for (int32_t number = 1; number <= kFacings; ++number) {
            gannet::GNSpriteFrame* frame = facingFrame(frameName, number);
            if (!frame) {
                return false;
            }
            visual->mFrames.emplace_back(frame);
            // A missing second frame keeps its facing's slot, so the list never shifts.
            visual->mSecondFrames.emplace_back(facingFrame(secondFrameName, number));
        }
        if (!visual->initSprites(owner, frameName, groundFrameName)) {
            return false;
        }
        // The index is still 0 here, so the sprite starts with the frame numbered 1. The frames
        // must be in the list by now, or there would be nothing to show.
        if (gannet::GNSprite* sprite = visual->getSprite()) {
            sprite->setDisplayFrame(visual->getCurrentFrame());
        }
        return true;
    });
}

gannet::GNSpriteFrame* RotationSpriteComponent::getCurrentFrame() const {
    // handleTask stores the facing unchecked and cleanup empties the lists, so the range is tested
    // on each read.
    return mRotationIndex >= 0 && mRotationIndex < static_cast<int32_t>(mFrames.size())
               ? mFrames[static_cast<size_t>(mRotationIndex)].get()
               : nullptr;
}

gannet::GNSpriteFrame* RotationSpriteComponent::getCurrentSecondFrame() const {
    return mRotationIndex >= 0 && mRotationIndex < static_cast<int32_t>(mSecondFrames.size())
               ? mSecondFrames[static_cast<size_t>(mRotationIndex)].get()
               : nullptr;
}

void RotationSpriteComponent::enable() {
    // Subscribes just when not yet active, so enabling twice does not subscribe twice. mActive is
    // read before the base class's enable runs.
    if (!mActive && mOwner) {
        mOwner->subscribeTask(kRotationChangedTask, this);
        mOwner->subscribeTask(kUnitPlacedTask, this);
    }
    SingleSpriteComponent::enable();
}

void RotationSpriteComponent::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (task->getId() != kRotationChangedTask && task->getId() != kUnitPlacedTask) {
        return;
    }
    auto* unit = dynamic_cast<Unit*>(mOwner);
    if (!unit) {
        return;
    }
    // The index is kept even when it has no frame; the sprite then goes on showing its previous
    // one.
    mRotationIndex = unit->getFacing();
    gannet::GNSprite* sprite = getSprite();
    if (sprite && getCurrentFrame()) {
        sprite->setDisplayFrame(getCurrentFrame());
    }
}

void RotationSpriteComponent::cleanup() {
    mFrames.clear();
    mSecondFrames.clear();
    SingleSpriteComponent::cleanup();
}

} // namespace kestrelmoor
