/*
 * Turns an attack's minimum and maximum range into a list of tiles each time the unit gets the
 * fire range task, which the component also sends to its own unit when a touch on it begins while
 * it is selected. The result is left in two places: as markers on the map's tiles and as an array
 * in the unit's context, which a sender can read as soon as its task returns. The record of marked
 * places is shared by all instances, so a new computation first removes the marks of the one
 * before, whichever unit caused it.
 */
#include "src/combat/CalculateFireRange.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "src/map/HexTile.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CombatSupport.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/UnitLineOfSight.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/rules/HexGrid.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kInFireRangeMarker = 9;

// The places marker 9 was put on last, on the map that was current then; nothing is held, so that the map
// can go while its tiles are flagged.
struct FlaggedTiles {
    const HexMap* map = nullptr;
    std::vector<std::pair<int32_t, int32_t>> places;
};

FlaggedTiles& flaggedTiles() {
    static FlaggedTiles flagged;
    return flagged;
}

} // namespace

CalculateFireRange::~CalculateFireRange() {
    mHexMap = nullptr;
}

void CalculateFireRange::cleanup() {
    // The map keeps its units: holding it past the unit's teardown would keep both alive.
    mHexMap = nullptr;
}

void CalculateFireRange::clearFireRangeFlags() {
    FlaggedTiles& flagged = flaggedTiles();
    HexMap* map = HexMap::currentMap;
    // The remembered map is only compared, never dereferenced, so it may already be gone. Places
    // recorded on another map are forgotten without touching the current one.
    if (map && map == flagged.map) {
        for (const auto& [column, row] : flagged.places) {
            if (HexTile* tile = map->getTileAt(column, row)) {
                tile->removeMarker(kInFireRangeMarker);
            }
        }
    }
    flagged.places.clear();
    flagged.map = nullptr;
}

bool CalculateFireRange::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = dynamic_cast<Unit*>(owner);
    mHexMap = HexMap::currentMap;
    if (!mUnit) {
        return false;
    }
    for (int32_t task : {kFireRangeTask, kMoveStartedTask, kSelectedTouchBeganTask, kUnselectedTask,
                         kSelectedTouchEndedTask}) {
        mUnit->subscribeTask(task, this);
    }
    return true;
}

void CalculateFireRange::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    switch (task->getId()) {
    case kFireRangeTask:
        // Any positive first parameter starts the computation; the second is the attack's index in
        // the unit's attack list.
        if (task->getParam1() > 0) {
            computeFireRange(task->getParam2());
        }
        break;
    case kUnselectedTask:
    case kSelectedTouchEndedTask:
        sendTaskTo(mUnit, kFireRangeTask, 0, 0);
        break;
    case kSelectedTouchBeganTask:
        if (mUnit->getAttackFor(nullptr)) {
            sendTaskTo(mUnit, kFireRangeTask, 1, 0);
        }
        break;
    case kMoveStartedTask:
        // The stored range was measured from the tile the unit is now leaving, so it is dropped
        // before anyone can read it as current.
        mUnit->getContext()->setObject("fire.range", nullptr);
        break;
    default:
        break;
    }
}

void CalculateFireRange::computeFireRange(int32_t attackIndex) {
    // Comes before the checks below, so that a request that computes nothing still removes the old
    // marks.
    clearFireRangeFlags();
    AttackHandlerComponent* handler = mUnit->getAttackHandler();
    const std::vector<AbstractAttack*> attacks = handler ? handler->getAttacks() : std::vector<AbstractAttack*>();
    // Scripts may name an attack the unit does not have; nothing is computed then.
    if (attackIndex < 0 || static_cast<size_t>(attackIndex) >= attacks.size() || !mHexMap) {
        return;
    }
    const AbstractAttack* attack = attacks[static_cast<size_t>(attackIndex)];
    const int32_t column = mUnit->getColumn();
    const int32_t row = mUnit->getRow();
    const int32_t outer = attack->getMaxRange();
    const int32_t inner = attack->getMinRange();
    // A place of -1 gives the ring no centre, and an outer range of 0 or less leaves nothing to
    // fire at.
    if (outer <= 0 || column == -1 || row == -1) {
        return;
    }
    std::vector<int32_t> tiles = getFireRing(column, row, outer, inner);
    const AbstractAttack* current = mUnit->getAttackFor(nullptr);
    if (current && current->isDirectFire()) {
        // The filtered list replaces the ring and is read in the same form by the loop below.
        tiles = getTilesInLineOfSight(mUnit, outer, static_cast<float>(column), static_cast<float>(row), tiles,
                                      inner < 1, inner);
    }
    FlaggedTiles& flagged = flaggedTiles();
    flagged.map = mHexMap;
    const auto flag = [&flagged](HexTile* tile) {
        tile->addMarker(kInFireRangeMarker, false);
        flagged.places.emplace_back(tile->getMapPositionX(), tile->getMapPositionY());
    };
    gannet::GNArray* range = gannet::GNArray::create();
    // The unit's own tile is marked but not added to the array here; it gets into the array only
    // as part of the ring, when the minimum range is 0 or less.
    if (HexTile* own = mUnit->getTile()) {
        flag(own);
    }
    // Element 0 is the list's length and the places follow as pairs: {5, 3, 4, 3, 5} holds the
    // tiles (3, 4) and (3, 5). Places without a tile on the map are skipped.
    for (size_t i = 1; i + 1 < tiles.size(); i += 2) {
        if (HexTile* tile = mHexMap->getTileAt(tiles[i], tiles[i + 1])) {
            range->addObject(tile);
            flag(tile);
        }
    }
    mUnit->getContext()->setObject("fire.range", range);
}

} // namespace kestrelmoor
