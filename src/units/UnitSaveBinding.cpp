/*
 * Copies a unit's state, and some values its components hold, into a save record, and puts such a
 * record back onto an existing unit. Both directions finish by handing the record to the unit as a
 * task, so that components deal with the fields this code leaves alone. Restoring runs in a fixed
 * order: out of any transporter, over to the record's owner, plain values, emptied holds, then off
 * the old tile and onto the new one. The component fields and the placed notice come last, when
 * owner and tile are already settled.
 */
#include "src/units/UnitSaveBinding.h"

#include "src/hud/FractionFlag.h"
#include "src/hud/HUDComponent.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/players/Player.h"
#include "src/units/CarrierComponent.h"
#include "src/units/SonarComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitMine.h"
#include "src/units/UnitSaveData.h"
#include "src/units/UnitTransporter.h"

#include <algorithm>
#include <utility>

namespace kestrelmoor {

namespace {

// Only a camouflage of type 1 keeps who discovered the unit.
bool keepsDiscoveries(const Unit& unit) {
    // Both write and apply ask this, so other units save an empty list and keep their own list
    // untouched on restore.
    const UnitCamouflage* camouflage = unit.getCamouflageComponent();
    return camouflage && camouflage->getCamouflageType() == 1;
}

// A unit without a map of its own uses the current one. The result can still be null, which is why
// apply tests it before it looks up sonar tiles.
HexMap* mapOf(const Unit& unit) {
    return unit.getMap() ? unit.getMap() : HexMap::currentMap;
}

} // namespace

// Ammo, attacks left, plane turns, the landed flag, the reinforcement tiles and the drawable
// values are not set here. They keep the record's defaults unless a component fills them during
// the task at the end.
UnitSaveData UnitSaveBinding::write(const Unit& unit) {
    const UnitState& state = *unit.mState;
    UnitSaveData record;
    record.unitId = state.id;
    record.templateId = unit.mState->templateId;
    // The record's default is 0, which applyOwner would look up as a player index, so a neutral
    // unit has to be written as -1.
    record.playerId = unit.mPlayer ? unit.mPlayer->getId() : -1;
    record.health = state.health;
    record.fuel = state.fuel;
    const SupplyComponent* supply = unit.getSupplyComponent();
    record.supplyLoad = supply ? supply->getSupplyLoad() : 0;
    record.fortified = state.fortified ? 1 : 0;
    record.camouflaged = unit.mCamouflaged ? 1 : 0;
    record.kills = state.kills;
    record.actionPoints = state.actionPoints;
    record.unloadsThisTurn = unit.getUnloadsThisTurn();
    record.savedValue = unit.mSavedValue;
    record.squadId = unit.mSquadId;
    record.rotation = state.facing;
    record.ownerIndex = unit.mOwnerIndex;
    // The transporter decides which half of the place is filled. A unit aboard transporter 12
    // gives transporterId 12 with column and row -1; one standing at column 4, row 7 gives
    // transporterId -1 with 4 and 7.
    const bool aboard = unit.mTransporter != nullptr;
    record.transporterId = aboard ? unit.mTransporter->getId() : -1;
    record.column = aboard ? -1 : unit.getColumn();
    record.row = aboard ? -1 : unit.getRow();
    if (keepsDiscoveries(unit)) {
        record.discoveredByPlayerIds = unit.mDiscoveredByPlayerIds;
    }
    record.excludedReinforcements = unit.mExcludedReinforcements;
    if (const SonarComponent* sonar = unit.getSonarComponent()) {
        record.sonarContactTurnsLeft = sonar->getContactTurnsLeft();
        for (const HexTile* tile : sonar->getPingTiles()) {
            // A null tile still takes two entries, both -1, because readers step through the list
            // in pairs and a skipped value would shift the rest.
            record.sonarPingTiles.push_back(tile ? tile->getMapPositionX() : -1);
            record.sonarPingTiles.push_back(tile ? tile->getMapPositionY() : -1);
        }
    }
    const UnitMine* mine = unit.getMineComponent();
    record.mineRevealed = mine && mine->isRevealed() ? 1 : 0;
    // The components add their own fields.
    UnitSorageTaskData task(kWriteSaveDataTask, &record);
    // The record is a local returned on the next line, so a component has to write its fields
    // during this call and must not keep the pointer. The cast is there because sendTask is called
    // on a const unit.
    const_cast<Unit&>(unit).sendTask(&task);
    return record;
}

// The steps depend on their order: the hold is left while mTransporter still names it, and
// components read their fields only after owner, position and footprint are in place.
void UnitSaveBinding::apply(Unit& unit, const UnitSaveData& record) {
    // The old owner's list may hold the only reference to a unit aboard a transporter.
    const gannet::GNRetained<Unit> keep(&unit);
    // The record states anew whether and where the unit is aboard, and whoever applies it loads it again; a
    // record that leaves it to no side and no tile lets it go, and no hold may keep it then.
    if (unit.mTransporter) {
        if (TransportComponent* hold = unit.mTransporter->getTransportComponent()) {
            hold->removeUnit(&unit);
        }
    }
    applyOwner(unit, record);
    unit.setHealth(record.health);
    unit.setFuel(record.fuel);
    UnitState& state = *unit.mState;
    // A negative count is raised to 0; 3 stays 3.
    state.actionPoints = std::max(record.actionPoints, 0);
    unit.setUnloadsThisTurn(record.unloadsThisTurn);
    unit.setFacing(record.rotation);
    state.fortified = record.fortified != 0;
    unit.mCamouflaged = record.camouflaged != 0;
    state.kills = record.kills;
    unit.mSavedValue = record.savedValue;
    unit.mSquadId = record.squadId;
    applyHolds(unit, record);
    // The footprint comes off before applyPlace changes the map position and goes back on
    // afterwards, so that it is laid for the record's place.
    unit.removeFootprint();
    applyPlace(unit, record);
    unit.addFootprint();
    if (keepsDiscoveries(unit)) {
        unit.mDiscoveredByPlayerIds = record.discoveredByPlayerIds;
    }
    unit.mExcludedReinforcements = record.excludedReinforcements;
    SonarComponent* sonar = unit.getSonarComponent();
    if (!record.sonarPingTiles.empty() && sonar) {
        sonar->setContactTurnsLeft(record.sonarContactTurnsLeft);
        std::vector<HexTile*> tiles;
        HexMap* map = mapOf(unit);
        // Each step takes one column and row. The test on i + 1 keeps a lone last value from being
        // read as a pair: with 5 entries the loop visits 0 and 2, then stops. Pairs for which the
        // map returns no tile are dropped.
        for (size_t i = 0; map && i + 1 < record.sonarPingTiles.size(); i += 2) {
            if (HexTile* tile = map->getTileAt(record.sonarPingTiles[i], record.sonarPingTiles[i + 1])) {
                tiles.push_back(tile);
            }
        }
        sonar->setPingTiles(std::move(tiles));
    }
    if (UnitMine* mine = unit.getMineComponent()) {
        mine->setRevealed(record.mineRevealed == 1);
    }
    unit.mOwnerIndex = record.ownerIndex;
    // Components get a copy, so whatever they change in it does not reach the caller's const
    // record.
    UnitSaveData restored = record;
    UnitSorageTaskData task(kApplySaveDataTask, &restored);
    unit.sendTask(&task);
    // Sent last, so a listener finds the owner, the tile and the components' restored fields
    // already set.
    TaskData placed(kUnitPlacedTask, 0, 0);
    unit.sendTask(&placed);
}

// An unchanged owner returns early, which leaves the player's unit list and its order as they are.
// Otherwise the unit leaves the old list and joins the new one before its own player pointer
// changes.
void UnitSaveBinding::applyOwner(Unit& unit, const UnitSaveData& record) {
    Player* owner = record.playerId != -1 ? Unit::getPlayerAtIndex(record.playerId) : nullptr;
    if (owner == unit.mPlayer) {
        return;
    }
    if (unit.mPlayer) {
        unit.mPlayer->removeUnit(&unit);
    }
    if (owner) {
        owner->addUnit(&unit);
    }
    // Faction -1 stands for no owner here.
    if (auto* flag = dynamic_cast<FractionFlag*>(unit.getComponentByName("fraction_flag"))) {
        flag->setFaction(owner ? owner->getFaction() : -1);
    }
    unit.setPlayer(owner);
    // Comes after setPlayer, so the unit already names its new owner when the flags are refreshed.
    if (auto* hud = dynamic_cast<HUDComponent*>(unit.getComponentByName("hud"))) {
        hud->updateFactionFlags();
    }
}

// Empties what the unit carries before the record's own load is set up. The supply load is taken
// from the record at once, while carried units are only let go.
void UnitSaveBinding::applyHolds(Unit& unit, const UnitSaveData& record) {
    if (CarrierComponent* carrier = unit.getCarrierComponent()) {
        carrier->resetDeckPlanes();
    }
    if (SupplyComponent* supply = unit.getSupplyComponent()) {
        supply->setSupplyLoad(record.supplyLoad);
    }
    TransportComponent* transport = unit.getTransportComponent();
    if (!transport) {
        return;
    }
    // The units have to be shown again before removeAllUnits, as afterwards the list no longer
    // leads to them. Empty slots are skipped.
    for (Unit* loaded : transport->getLoadedUnits()) {
        if (loaded) {
            loaded->setHiddenByTransport(false, 0.0f);
        }
    }
    transport->removeAllUnits();
    if (auto* hold = dynamic_cast<UnitTransporter*>(unit.getComponentByName("transporter"))) {
        hold->removeCargoVisual(0.0f);
    }
}

// Puts the unit either aboard or on a tile. The aboard branch returns early and leaves
// mTransporter alone; only the branch for the map clears it.
void UnitSaveBinding::applyPlace(Unit& unit, const UnitSaveData& record) {
    if (record.transporterId != -1) {
        if (unit.getParent()) {
            // The node is detached without cleanup because the unit lives on and may join the map
            // again.
            unit.removeFromParentAndCleanup(false);
        }
        unit.setMapPosition(-1, -1);
        return;
    }
    HexMap* map = mapOf(unit);
    unit.setMapPosition(record.column, record.row);
    // Read after setMapPosition, so this is the record's tile and not the old one. When there is
    // none, the unit is neither positioned nor added to a tile or the map node.
    HexTile* tile = unit.getTile();
    if (tile) {
        unit.setPosition(map->getTilePosition(record.column, record.row));
    }
    unit.setHiddenByTransport(false, 0.0f);
    if (tile) {
        tile->addUnit(&unit);
        // A unit that was aboard has no parent and must be added to the map node again; one that
        // was already on the map keeps its parent.
        if (!unit.getParent()) {
            map->addChildAtMapPosition(record.column, record.row, &unit, unit.getLayer());
            unit.applyVisibleState(0.0f);
        }
    }
    TaskData reorder(kReorderTask, 0, 0);
    unit.sendTask(&reorder);
    unit.mTransporter = nullptr;
}

} // namespace kestrelmoor
