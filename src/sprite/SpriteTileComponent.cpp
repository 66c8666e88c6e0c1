/*
 * Picks a unit's frame from the type of tile it stands on and shifts the sprite to match. The
 * creation task sets the first state without animation, and updateForTile handles later tiles,
 * comparing against mFrameName to skip changes that change nothing. Both pass through setFrameName
 * and then setLowered, in that order, and the visible work is done on the unit's
 * SingleSpriteComponent. The component's id selects the tile record within the template.
 */
#include "src/sprite/SpriteTileComponent.h"

#include "gannet/actions/GNMoveTo.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexTile.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/sprite/SingleSpriteComponent.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

constexpr float kLoweredPoints = 6.0f;

} // namespace

SpriteTileComponent* SpriteTileComponent::create(GameObject* owner, int32_t priority, const char* name,
                                                 int32_t index) {
    return gannet::gnCreateAutoreleased<SpriteTileComponent>(
        [&](SpriteTileComponent* component) { return component->init(owner, priority, name, index); });
}

bool SpriteTileComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    // Cast before the base init so that a non-unit owner is refused early. mUnit does not own the
    // unit, and the other methods use it without a check.
    auto* unit = dynamic_cast<Unit*>(owner);
    if (!unit || !Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = unit;
    owner->subscribeTask(kUnitCreatedTask, this);
    return true;
}

void SpriteTileComponent::handleTask(TaskData* task) {
    if (!task || task->getId() != kUnitCreatedTask) {
        Component::handleTask(task);
        return;
    }
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    if (!unitTemplate) {
        return;
    }
    // The plain sprite name is the starting point even where no mapping applies, so updateForTile
    // has something to compare with.
    mFrameName = unitTemplate->spriteName;
    HexTile* tile = mUnit->getTile();
    // A negative id becomes a very large size_t and fails the range check below, just like an
    // index past the end.
    const auto index = static_cast<size_t>(getId());
    if (!tile || index >= unitTemplate->spriteTiles.size()) {
        return;
    }
    const auto& frames = unitTemplate->spriteTiles[index].framesById;
    const auto mapped = frames.find(tile->getTileType());
    if (mapped != frames.end()) {
        setFrameName(mapped->second, 0.0f);
        setLowered(true, 0.0f);
    }
}

void SpriteTileComponent::updateForTile(HexTile* tile, bool immediate, float duration) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    const auto index = static_cast<size_t>(getId());
    if (!tile || !unitTemplate || index >= unitTemplate->spriteTiles.size()) {
        return;
    }
    const SpriteTileRecord& record = unitTemplate->spriteTiles[index];
    // The second flag of the first record: changes while moving are animated.
    if (immediate || !unitTemplate->spriteTiles.front().spriteTileFlag2) {
        duration = 0.0f;
    }
    const auto mapped = record.framesById.find(tile->getTileType());
    if (mapped != record.framesById.end()) {
        // Moving between tiles that map to the same frame does nothing, so a running fade is not
        // restarted.
        if (mFrameName != mapped->second) {
            // The frame has to come first: setting one stops the lowering move, and starting a
            // fade creates the fade sprite or stops its actions. A move begun earlier would be
            // cancelled or would miss the new fade sprite.
            setFrameName(mapped->second, duration);
            setLowered(true, duration);
        }
    } else if (dynamic_cast<SingleSpriteComponent*>(mUnit->getDrawable()) && mFrameName != unitTemplate->spriteName) {
        // Terrain without a mapping brings back the template's own frame and raises the sprite
        // again, but only once, as the name matches from then on.
        setFrameName(unitTemplate->spriteName, duration);
        setLowered(false, duration);
    }
}

void SpriteTileComponent::setFrameName(const std::string& name, float duration) {
    // The name is stored even if the frame is not loaded or the drawable is of another kind, so
    // the next tile with the same mapping does not try again.
    mFrameName = name;
    gannet::GNSpriteFrame* frame = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    auto* drawable = dynamic_cast<SingleSpriteComponent*>(mUnit->getDrawable());
    if (!frame || !drawable) {
        return;
    }
    if (duration <= 0.0f) {
        drawable->setSpriteFrame(frame);
    } else {
        drawable->fadeToSpriteFrame(frame, duration);
    }
}

void SpriteTileComponent::setLowered(bool lowered, float duration) {
    if (lowered == mLowered) {
        return;
    }
    // Recorded before the checks below, so the state follows the terrain even when the template
    // does not sink its sprite.
    mLowered = lowered;
    // The first record's lower flag decides whether mapped terrain sinks the sprite.
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    auto* drawable = dynamic_cast<SingleSpriteComponent*>(mUnit->getDrawable());
    gannet::GNSprite* sprite = drawable ? drawable->getSprite() : nullptr;
    if (!sprite || !unitTemplate || unitTemplate->spriteTiles.empty() || !unitTemplate->spriteTiles.front().spriteTileFlag1) {
        return;
    }
    const gannet::GNSize& size = sprite->getContentSize();
    // The target comes from the sprite's own size: at 64 by 48 it is (32, 24) raised and (32, 18)
    // lowered.
    const gannet::GNPoint target(size.width * 0.5f, size.height * 0.5f - (lowered ? kLoweredPoints : 0.0f));
    gannet::GNSprite* fadeSprite = drawable->getFadeSprite();
    // An unfinished move would keep overwriting the position, whether the new one is animated or
    // set directly.
    sprite->stopActionByTag(SingleSpriteComponent::kLoweringTag);
    if (duration > 0.0f) {
        gannet::GNAction* move = gannet::GNMoveTo::create(duration, target);
        move->setTag(SingleSpriteComponent::kLoweringTag);
        sprite->runAction(move);
        if (fadeSprite) {
            // The incoming frame makes the same move, so both pictures stay aligned while they
            // blend.
            fadeSprite->runAction(gannet::GNMoveTo::create(duration, target));
        }
        return;
    }
    sprite->setPositionY(target.y);
    if (fadeSprite) {
        fadeSprite->setPositionY(target.y);
    }
}

} // namespace kestrelmoor
