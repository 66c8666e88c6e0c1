/*
 * Shows and hides a unit's fire range on the hex map. init keeps the current map and the owning
 * Unit and subscribes to the unit's tasks; handleTask then uses the first parameter of the fire
 * range task as a switch between marking the listed tiles and clearing the marker again.
 */
#include "src/combat/InteractionRange.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "src/map/HexTile.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kFireRangeAreaMarker = 45;

} // namespace

bool InteractionRange::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    mHexMap = HexMap::currentMap;
    // An owner that is not a Unit makes init fail before it has subscribed to any task.
    mUnit = dynamic_cast<Unit*>(owner);
    if (!mUnit) {
        return false;
    }
    for (int32_t task : {kFireRangeTask, kMoveStartedTask, kLoadStartsTask}) {
        mUnit->subscribeTask(task, this);
    }
    return true;
}

void InteractionRange::cleanup() {
    mHexMap.reset();
}

void InteractionRange::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (task->getId() != kFireRangeTask || !mUnit) {
        return;
    }
    // The marker is cleared from the whole map, so it goes even if "fire.range" has changed since
    // it was drawn.
    if (task->getParam1() == 0) {
        if (mHexMap) {
            mHexMap->removeMarkerFromAllTiles(kFireRangeAreaMarker);
        }
        return;
    }
    if (task->getParam1() != 1) {
        return;
    }
    auto* range = dynamic_cast<gannet::GNArray*>(mUnit->getContext()->getObject("fire.range"));
    if (!range) {
        return;
    }
    HexTile* own = mUnit->getTile();
    for (uint32_t i = 0; i < range->count(); ++i) {
        auto* tile = dynamic_cast<HexTile*>(range->objectAtIndex(i));
        if (tile && tile != own) {
            tile->addMarker(kFireRangeAreaMarker, false);
        }
    }
}

} // namespace kestrelmoor
