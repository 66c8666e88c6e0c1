/*
 * Gives each map tile its answers and changes by forwarding them to a TileState record, which for
 * a grid tile lies in the shared MapState and otherwise belongs to the tile. Calls from the game
 * arrive with Unit, Player and HexTile pointers; they are turned into ids, state records or player
 * list indices, and results are turned back into units. When a change must show, the state alters
 * the record first, and its return value or a NodeView callback then switches the sprites. Nearly
 * every method dereferences the record unchecked, so initTile must have succeeded before any of
 * them is called.
 */
#include "src/map/HexTile.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNObject.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/level/TileTemplate.h"
#include "src/map/FogOfWarTile.h"
#include "src/map/HexMap.h"
#include "src/map/MarkerFade.h"
#include "src/map/PlayedBattle.h"
#include "src/map/UnitFogView.h"
#include "src/map/UnitPathSearch.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
#include "src/rules/MapState.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// The state of tiles made without a map: no tile lies on it.
const std::shared_ptr<MapState>& noMapState() {
    // Built on first use and shared by all such tiles, so their state pointer is never null and
    // addUnit or changeViewers need no check for it.
    static const std::shared_ptr<MapState> state = std::make_shared<MapState>(0, 0, HexMetrics());
    return state;
}

// Null stays null, which the rules read as "no unit given". The pointer is meant for the duration
// of one call and keeps nothing alive.
const UnitState* recordOf(const Unit* unit) {
    return unit ? unit->getState().get() : nullptr;
}

} // namespace

// What the rules changing the record show on the tile.
class HexTile::NodeView : public UnitFogView {
public:
    // Holds references to the tile, its state and its record, so a view is made on the stack for
    // one call to the state and must not outlive it.
    explicit NodeView(HexTile& tile) : UnitFogView(*tile.mState, *tile.mRecord), mTile(tile) {}
    void onFogChanged(bool seen) override { mTile.showFogChange(seen); }
    void onOccupiedShown(bool shown) override {
        if (shown) {
            mTile.showOccupiedSprite();
        } else {
            mTile.hideOccupiedSprite();
        }
    }

private:
    HexTile& mTile;
};

// Defined here because the header only forward-declares MarkerFade and GNSprite, while destroying
// the members that retain them needs the complete types.
HexTile::~HexTile() = default;

// The tile joins the current map's state but not its grid: its terrain, units and viewers go to
// its own record, even if the map has a tile at the same column and row.
HexTile* HexTile::create(int32_t tileType, int32_t column, int32_t row, int32_t columnWidth,
                         int32_t tileHeight) {
    HexMap* map = HexMap::currentMap;
    return gannet::gnCreateAutoreleased<HexTile>([&](HexTile* tile) {
        return tile->initTile(map ? map->getSharedState() : noMapState(), false, tileType, column, row,
                              columnWidth, tileHeight, lookUpMarkerFrames());
    });
}

HexTile* HexTile::create(const std::shared_ptr<MapState>& state, int32_t column, int32_t row, int32_t columnWidth,
                         int32_t tileHeight, const MarkerFrames& markerFrames) {
    return gannet::gnCreateAutoreleased<HexTile>([&](HexTile* tile) {
        // The checks run left to right: a null state or a position outside the grid fails before
        // initTile, which would otherwise store a null record. The 0 passed as type is unused
        // here, as a grid tile takes its type from the record.
        return state && state->getTile(column, row) &&
               tile->initTile(state, true, 0, column, row, columnWidth, tileHeight, markerFrames);
    });
}

bool HexTile::initTile(std::shared_ptr<MapState> state, bool ofGrid, int32_t tileType, int32_t column, int32_t row,
                       int32_t columnWidth, int32_t tileHeight, const MarkerFrames& markerFrames) {
    if (!init()) {
        return false;
    }
    setContentSize(gannet::GNSize(static_cast<float>(columnWidth), static_cast<float>(tileHeight)));
    // Taken from the global and not from the state, so the map must already be current when it
    // makes its tiles; otherwise getNeighbor finds nothing.
    mMap = HexMap::currentMap;
    mColumn = column;
    mRow = row;
    mState = std::move(state);
    if (ofGrid) {
        // Borrowed from the state. Holding mState keeps the record alive, so the state must not
        // move its records while tiles exist.
        mRecord = mState->getTile(column, row);
    } else {
        mOwnRecord = std::make_unique<TileState>();
        // With a table of 12 types, 0 to 11 are kept, while -1 and 12 both become 0.
        mOwnRecord->type = tileType >= 0 && tileType < TileTemplate::getCount() ? tileType : 0;
        mRecord = mOwnRecord.get();
    }
    createMarkerSprites(markerFrames);
    return true;
}

int32_t HexTile::getTileType() const {
    return mRecord->type;
}

// Null has three causes: no map, a direction that getHexNeighborPosition rejects, or a neighbour
// beyond the map's edge.
HexTile* HexTile::getNeighbor(int32_t direction) const {
    int32_t column = 0;
    int32_t row = 0;
    if (!mMap || !getHexNeighborPosition(mColumn, mRow, direction, &column, &row)) {
        return nullptr;
    }
    return mMap->getTileAt(column, row);
}

int32_t HexTile::getDirectionTo(const HexTile* other) const {
    // Needed for correctness too: on an edge tile getNeighbor returns null, so a null argument
    // would match the first missing neighbour and yield a direction.
    if (!other) {
        return -1;
    }
    for (int32_t direction = 0; direction < 6; ++direction) {
        if (getNeighbor(direction) == other) {
            return direction;
        }
    }
    return -1;
}

int32_t HexTile::getDirectionToTwoSteps(const HexTile* other) const {
    if (!other) {
        return -1;
    }
    for (int32_t direction = 0; direction < 6; ++direction) {
        const HexTile* next = getNeighbor(direction);
        // A tile two steps off counts only if both steps go the same way and the tile between
        // exists. Going 2 and then 2 again gives 2; a tile reached only by a bend gives -1.
        if (next && (next == other || next->getNeighbor(direction) == other)) {
            return direction;
        }
    }
    return -1;
}

// Works from coordinates alone, so unlike getDirectionTo it still answers after the map has gone.
bool HexTile::isAdjacentTo(const HexTile* other) const {
    return other && getHexDirectionTo(mColumn, mRow, other->mColumn, other->mRow) >= 0;
}

int32_t HexTile::getStepCost(const Unit* unit) const {
    return unit ? unit->getMovementCost(mRecord->type) : mRecord->getStepCost();
}

int32_t HexTile::getMovementCost(int32_t templateId) const {
    return mRecord->getMovementCost(templateId);
}

int32_t HexTile::getMovementCostOrBlocked(int32_t templateId) const {
    return mRecord->getMovementCostOrBlocked(templateId);
}

float HexTile::getAttackModifier() const {
    return mRecord->getAttackModifier();
}

float HexTile::getDefenseModifier() const {
    return mRecord->getDefenseModifier();
}

int32_t HexTile::getSightBonus() const {
    return mRecord->getSightBonus();
}

bool HexTile::blocksFire() const {
    return mRecord->blocksFire();
}

bool HexTile::blocksSight() const {
    return mRecord->blocksSight();
}

bool HexTile::isElevated() const {
    return mRecord->isElevated();
}

bool HexTile::canCamouflage() const {
    return mRecord->canCamouflage();
}

bool HexTile::canFortify() const {
    return mRecord->canFortify();
}

bool HexTile::isAirfield() const {
    return mRecord->isAirfield();
}

bool HexTile::hidesFromAircraft() const {
    return mRecord->hidesFromAircraft();
}

bool HexTile::hasAlternateImpact() const {
    return mRecord->hasAlternateImpact();
}

bool HexTile::acceptsPlacement() const {
    return mRecord->acceptsPlacement();
}

void HexTile::addUnit(Unit* unit) {
    // The state records the unit before visibility is asked. An invisible unit is therefore on the
    // tile like any other, but the occupied sprite does not give it away.
    if (unit && mState->addUnit(*mRecord, mColumn, mRow, *unit->getState()) && !unit->isInvisible()) {
        showOccupiedSprite();
    }
}

void HexTile::removeUnit(Unit* unit) {
    // The id list is read after the removal: with two units here, taking one leaves one id and the
    // sprite stays; taking the second hides it.
    if (unit && mState->removeUnit(*mRecord, mColumn, mRow, *unit->getState()) && mRecord->unitIds.empty()) {
        hideOccupiedSprite();
    }
}

// Ids are resolved through the played battle on each call. The result is a separate list, so a
// caller may add or remove units on the tile while walking it.
std::vector<Unit*> HexTile::getUnits() const {
    return getUnitsOf(mRecord->getUnits(getPlayedBattle()));
}

Unit* HexTile::getUnit() const {
    return getUnitOf(mRecord->getUnit(getPlayedBattle()));
}

Unit* HexTile::getUnitOnLayer(int32_t layer) const {
    return getUnitOf(mRecord->getUnitOnLayer(getPlayedBattle(), layer));
}

bool HexTile::isOccupied() const {
    return mRecord->isOccupied(getPlayedBattle());
}

bool HexTile::containsUnit(const Unit* unit) const {
    return unit && mRecord->containsUnit(unit->getId());
}

Unit* HexTile::getMine() const {
    return getUnitOf(mRecord->getMine(getPlayedBattle()));
}

std::vector<Unit*> HexTile::getFootprintUnits() const {
    return getUnitsOf(mRecord->getFootprintUnits(getPlayedBattle()));
}

Unit* HexTile::getFootprintUnit() const {
    return getUnitOf(mRecord->getFootprintUnit(getPlayedBattle()));
}

bool HexTile::hasFootprintUnit(const Unit* unit) const {
    return unit && mRecord->hasFootprintUnit(unit->getId());
}

bool HexTile::hasFootprintUnitOnLayer(int32_t layer) const {
    return getFootprintUnitOnLayer(layer) != nullptr;
}

Unit* HexTile::getFootprintUnitOnLayer(int32_t layer) const {
    return getUnitOf(mRecord->getFootprintUnitOnLayer(getPlayedBattle(), layer));
}

// Changes the record alone; unlike addUnit it never shows the occupied sprite.
void HexTile::addFootprintUnit(Unit* unit) {
    if (unit) {
        mRecord->addFootprintUnit(unit->getId());
    }
}

void HexTile::removeFootprintUnit(Unit* unit) {
    if (unit) {
        mRecord->removeFootprintUnit(unit->getId());
    }
}

bool HexTile::hasOtherFootprintUnit(const Unit* unit, bool sameLayerOnly, bool countInvisible) const {
    return mRecord->hasOtherFootprintUnit(getPlayedBattle(), recordOf(unit), sameLayerOnly, countInvisible);
}

bool HexTile::canLandHere(const Unit* aircraft) const {
    if (!aircraft) {
        return false;
    }
    // A base qualifies if it has the aircraft's player, a transport component, free space and a
    // template match. The null test must precede the transport calls, since a unit may lack the
    // component.
    const auto carries = [aircraft](const Unit* base) {
        const TransportComponent* transport = base->getTransportComponent();
        return base->getPlayer() == aircraft->getPlayer() && transport && transport->hasFreeSpace() &&
               transport->canTransport(aircraft->getTemplateId());
    };
    const std::vector<Unit*> units = getUnits();
    // A multi-tile carrier is listed as a unit only on its origin tile, so the covering units are
    // searched as well.
    const std::vector<Unit*> covering = getFootprintUnits();
    if (std::any_of(units.begin(), units.end(), carries) || std::any_of(covering.begin(), covering.end(), carries)) {
        return true;
    }
    // Tested before the registry walk, which visits every registered unit and is pointless on
    // other terrain.
    if (!isAirfield()) {
        return false;
    }
    for (const auto& entry : Unit::getUnitRegistry()) {
        const Unit* depot = entry.second;
        // Registry entries can be null. The supplier test also has to come before the supply
        // component is dereferenced below.
        if (!depot || depot->getPlayer() != aircraft->getPlayer() || !depot->isStationarySupplier()) {
            continue;
        }
        const std::vector<HexTile*>& area = depot->getSupplyComponent()->getLandingTiles();
        if (std::find(area.begin(), area.end(), this) != area.end()) {
            return true;
        }
    }
    return false;
}

bool HexTile::changeViewers(bool remove, bool fade) {
    // The view carries the result back to the sprites: a fog change reported by the state ends in
    // showFogChange.
    NodeView view(*this);
    return mState->changeViewers(getPlayedBattle(), *mRecord, remove, fade, &view);
}

void HexTile::showFogChange(bool seen) {
    if (!mFogTile) {
        return;
    }
    if (!seen) {
        const auto* activePlayer = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
        // Refreshed only when the tile turns to fog, and before setSeeing, so the fog tile already
        // knows whether the active player has explored it.
        mFogTile->setExplored(isExploredBy(activePlayer));
    }
    mFogTile->setSeeing(seen);
}

void HexTile::resetVisibility() {
    NodeView view(*this);
    mState->resetVisibility(getPlayedBattle(), *mRecord, &view);
}

void HexTile::addViewer(Unit* unit, bool add) {
    if (unit) {
        // Goes straight to the record without a view, so the fog tile is not updated by this call.
        mRecord->addViewer(unit->getId(), add);
    }
}

std::vector<Unit*> HexTile::getViewers() const {
    return getUnitsOf(mRecord->getViewers(getPlayedBattle()));
}

int32_t HexTile::getViewerCount() const {
    return mRecord->viewerCount;
}

int32_t HexTile::getVisibilityState(const Player* player) const {
    return mRecord->getVisibilityState(getPlayerListIndex(player));
}

void HexTile::setExploredBy(const Player* player, bool explored) {
    // Exploration is stored by position in the player list, so that order must stay the same
    // during a battle or players would swap what they have explored.
    mRecord->setExploredByIndex(getPlayerListIndex(player), explored);
}

bool HexTile::isExploredBy(const Player* player) const {
    return mRecord->isExploredByIndex(getPlayerListIndex(player));
}

bool HexTile::isUnseen(const Unit* unit) const {
    return mState->isUnseen(*mRecord, mColumn, mRow, recordOf(unit));
}

bool HexTile::isPassableFor(const Unit* unit, int32_t rotation, bool respectFog, bool ignoreUnits,
                            const HexTile* goal, bool ignoreTerrain, bool enemyMinesBlock) const {
    // A null unit can pass nowhere. The goal is handed over as its record, so the rules compare
    // records and not nodes.
    return unit && mState->isPassableFor(getPlayedBattle(), getMover(*unit), *mRecord, mColumn, mRow, rotation,
                                         respectFog, ignoreUnits, goal ? goal->mRecord : nullptr, ignoreTerrain,
                                         enemyMinesBlock);
}

int32_t HexTile::getPlayerListIndex(const Player* player) {
    if (!player) {
        return -1;
    }
    // The cast also covers an object of another type, which then counts as no list.
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    if (!players) {
        return -1;
    }
    for (uint32_t i = 0; i < players->count(); ++i) {
        // Compares identity: the third entry gives 2, and another Player object with equal data
        // gives -1.
        if (players->objectAtIndex(i) == player) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

} // namespace kestrelmoor
