/*
 * Turns a unit's position and sight range into the list of tiles it sees. Tasks the unit receives
 * lead through handleTask to updateSight, which first takes the unit off the tiles of the previous
 * list, then traces a new list and enters the unit on those tiles. The list and mCounted carry
 * over from one call to the next: together they say what the last call added to the tiles and so
 * what has to be undone.
 */
#include "src/map/CalculateSightRange.h"

#include "gannet/base/GNArray.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/UnitLineOfSight.h"
#include "src/rules/MapState.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/rules/HexGrid.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

constexpr const char* kSightRangeKey = "unit.sightrange";

} // namespace

CalculateSightRange::~CalculateSightRange() = default;

bool CalculateSightRange::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = dynamic_cast<Unit*>(owner);
    mMap = HexMap::currentMap;
    // A non-unit owner fails here, before any task is subscribed or array made.
    if (!mUnit) {
        return false;
    }
    for (const int32_t task :
         {kEnteredTileTask, kCargoLoadEndedTask, kCargoUnloadEndedTask, kTransportChangedTask, kCarrierChangedTask,
          kCapturedTask, kAircraftChangedTask, kUnitRemovedTask, kUnitCreatedTask, kTurnBeginsTask, kReapplySightTask}) {
        mUnit->subscribeTask(task, this);
    }
    // Handed to the context and the unit once; updateSight later empties and refills this same
    // array instead of publishing a new one.
    mTilesInSight = gannet::GNArray::create();
    mUnit->getContext()->setObject(kSightRangeKey, mTilesInSight.get());
    mUnit->setTilesInSight(mTilesInSight.get());
    return true;
}

void CalculateSightRange::cleanup() {
    if (mUnit && mUnit->getContext()) {
        mUnit->getContext()->setObject(kSightRangeKey, nullptr);
    }
    // Torn down by its own destruction, the owner is no longer a unit, and its copy has already gone.
    if (auto* unit = dynamic_cast<Unit*>(mOwner)) {
        unit->setTilesInSight(nullptr);
    }
    Component::cleanup();
}

void CalculateSightRange::handleTask(TaskData* task) {
    if (!task) {
        return;
    }
    switch (task->getId()) {
    case kUnitCreatedTask:
        // A creation task with a non-zero first parameter leaves the sight as it is.
        if (task->getParam1() == 0) {
            updateSight(false, false);
        }
        break;
    case kUnitRemovedTask:
        updateSight(false, true);
        break;
    case kTurnBeginsTask:
    case kEnteredTileTask:
    case kCapturedTask:
    case kCargoLoadEndedTask:
    case kCarrierChangedTask:
    case kCargoUnloadEndedTask:
    case kTransportChangedTask:
    case kAircraftChangedTask:
        updateSight(false, false);
        break;
    case kReapplySightTask:
        updateSight(true, false);
        break;
    default:
        Component::handleTask(task);
        break;
    }
}

bool CalculateSightRange::canSee() const {
    return mUnit && !mUnit->getTransporter() && mUnit->getColumn() != -1 && mUnit->getRow() != -1 &&
           mUnit->getHealth() > 0;
}

void CalculateSightRange::updateSight(bool reapply, bool clearOnly) {
    if (!mUnit || !mTilesInSight) {
        return;
    }
    for (HexTile* tile : gannet::GNArrayElements<HexTile>(mTilesInSight.get())) {
        tile->addViewer(mUnit, false);
        // Counts come off only if the last call put them on. A unit counted in its owner's turn is
        // taken off when the next turn begins, even though its owner is no longer the active
        // player by then.
        if (mCounted && !reapply) {
            tile->changeViewers(true, true);
        }
    }
    mTilesInSight->removeAllObjects();
    const bool owned = mUnit->isOwnedByActivePlayer();
    // The owner's place in the player list, looked up once for every tile it explores.
    const int32_t explorer = owned ? HexTile::getPlayerListIndex(mUnit->getPlayer()) : -1;
    if (!clearOnly && canSee() && mMap) {
        const int32_t column = mUnit->getColumn();
        const int32_t row = mUnit->getRow();
        HexTile* own = mMap->getTileAt(column, row);
        int32_t range = mUnit->getSightRange();
        // Ground gives its bonus only to units without an airplane component: a range of 3 on a
        // tile with bonus 1 becomes 4.
        if (!mUnit->getAirplaneComponent() && own) {
            range += own->getSightBonus();
        }
        const std::vector<int> ring = getTileRing(column, row, range, 0);
        const std::vector<int32_t> sight = kestrelmoor::getTilesInSight(mUnit, range, static_cast<float>(column),
                                                           static_cast<float>(row), ring, false, 0, &mSightMemo);
        MapState& state = mMap->getState();
        const auto see = [this, owned, explorer, &state](HexTile* tile) {
            mTilesInSight->addObject(tile);
            tile->addViewer(mUnit, true);
            if (owned) {
                tile->changeViewers(false, true);
                state.getTile(tile->getMapPositionX(), tile->getMapPositionY())->setExploredByIndex(explorer, true);
            }
        };
        if (range >= 0 && own) {
            see(own);
        }
        // The traced list holds each tile once; only the own tile may already be in the array.
        for (size_t i = 1; i + 1 < sight.size(); i += 2) {
            // The list is flat, with column and row pairs starting at index 1; element 0 is not a
            // coordinate. Five elements therefore give two tiles, at indices 1 and 2 and at 3 and
            // 4, and an incomplete last pair is ignored.
            HexTile* tile = mMap->getTileAt(sight[i], sight[i + 1]);
            if (tile && !(tile == own && range >= 0)) {
                see(tile);
            }
        }
    }
    // Remembers how this sight was entered, since the active player may have changed by the time
    // it is taken off.
    mCounted = owned;
}

} // namespace kestrelmoor
