#pragma once

#include "gannet/base/GNGeometry.h"
#include "src/object/GameObject.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

class AbstractAttack;
class AirplaneComponent;
class AttackHandlerComponent;
class CarrierComponent;
class HexTile;
class Player;
class SupplyComponent;
class TransportComponent;
class UnitCamouflage;
class UnitMine;
class UnitMovement;
class UnitRotation;
struct UnitSaveRecord;

// The game's unit entity; holds only what its callers need so far (the map and its tiles, the death
// sound, paths, sight and the combat rules): identity, owner, facing, health, action points and fuel, the
// template's footprint, sight, step costs and combat values, the visibility, fortification and transport
// state, the component references that the unit factory fills, the record of the battle save and the
// registry of unit ids. Main thread only.
class Unit : public GameObject {
public:
    ~Unit() override;

    // Autoreleased: a unit of the template (at the template's full health) owned by the player (null for
    // neutral), its context below the battle's.
    static Unit* create(int32_t unitId, int32_t templateId, Player* owner);

    int32_t getId() const { return mUnitId; }
    void setId(int32_t id) { mUnitId = id; }
    int32_t getTemplateId() const { return mTemplateId; }
    void setTemplateId(int32_t templateId) { mTemplateId = templateId; }
    // Null for a neutral unit; not retained.
    Player* getPlayer() const { return mPlayer; }
    // The owner's player index, also for a unit whose owner object is missing; -1 for a neutral unit.
    int32_t getOwnerIndex() const;
    void setOwnerIndex(int32_t index) { mOwnerIndex = index; }
    void setPlayer(Player* player) { mPlayer = player; }
    int32_t getHealth() const { return mHealth; }
    int32_t getSquadId() const { return mSquadId; }
    void setSquadId(int32_t squadId) { mSquadId = squadId; }
    // The facing, a hex direction 0 to 5 (the scripts' "Unit.getRotation()"); the node's own rotation
    // stays the drawing angle.
    int32_t getFacing() const { return mFacing; }
    void setFacing(int32_t direction) { mFacing = direction; }

    // The map tile at the unit's column and row; null off the map or without a map.
    HexTile* getTile() const;
    // The template's category, or the landed category of a landed aircraft.
    int32_t getUnitCategory() const;
    // The number of tiles the unit covers; 2 or more is a multi-tile unit.
    int32_t getFootprintSize() const;
    // How far the footprint reaches on each side of the unit's tile along its facing.
    int32_t getFootprintRadius() const;
    // The template's sight range, times 2.5 for an aircraft in the air.
    int32_t getSightRange() const;
    // The step cost of the template's first movement record; -1 (impassable) for a type outside the tile
    // table or a unit that cannot move.
    int32_t getMovementCostOnTileType(int32_t tileType) const;
    // A unit without movement record that supplies others.
    bool isStationarySupplier() const;
    int32_t getMaxHealth() const;
    // How much of its lost health a damaged attacker's damage gives up.
    float getDamageHealthWeight() const;
    int32_t getActionPoints() const { return mActionPoints; }
    int32_t getFuel() const { return mFuel; }
    // The first movement record's flag; false for a unit that cannot move.
    bool usesFuel() const;
    bool ignoresSightBlocking() const;
    bool isFortified() const { return mFortified; }
    void setFortified(bool fortified) { mFortified = fortified; }
    // The template's action points per turn.
    int32_t getMaxActionPoints() const;
    void setActionPoints(int32_t points) { mActionPoints = points; }
    // The first movement record's; 0 for a unit that cannot move.
    int32_t getMaxFuel() const;
    // A unit of a computer-controlled player keeps its full fuel.
    void setFuel(int32_t fuel);
    // A mission script moves the unit: its moves cost no fuel and need no action points.
    bool isScriptMoving() const { return mScriptMoving; }
    void setScriptMoving(bool moving) { mScriptMoving = moving; }
    bool isAttackable() const { return mAttackable; }
    // Shown as the chosen target of an interaction.
    bool isTargetMarked() const { return mTargetMarked; }
    void setTargetMarked(bool marked) { mTargetMarked = marked; }
    // Whether the owner is the game context's "active.player"; false for a neutral unit.
    bool isOwnedByActivePlayer() const;
    // The transporter the unit is loaded in, or null; not retained.
    Unit* getTransporter() const { return mTransporter; }
    // Null for none. loaded: the unit is inside (not just assigned to) the transporter.
    void setTransporter(Unit* transporter, bool loaded);
    bool isInsideTransporter() const { return mTransporter && mInsideTransporter; }

    // The unit's record of the battle save, and a spawned unit made as the record says.
    void getSaveData(UnitSaveRecord* record) const;
    void applySaveData(const UnitSaveRecord& record);

    bool isInvisible() const { return !mCombatVisible && (mHiddenByFog || mHiddenByCamouflage); }
    bool isHiddenByCamouflage() const { return mHiddenByCamouflage; }
    // Hides or shows the unit because of its camouflage; the fade is not drawn yet.
    void setHiddenByCamouflage(bool hidden, float fadeSeconds);
    bool isCamouflaged() const { return mCamouflaged; }
    void setCamouflaged(bool camouflaged) { mCamouflaged = camouflaged; }
    // The players (by id) that found the camouflaged unit for good.
    void addDiscoveredBy(int32_t playerId);
    bool isDiscoveredBy(int32_t playerId) const;
    void clearDiscoveredBy() { mDiscoveredBy.clear(); }
    const std::vector<int32_t>& getDiscoveredBy() const { return mDiscoveredBy; }
    // A submarine under water.
    bool isSubmerged() const { return mSubmerged; }
    void setSubmerged(bool submerged) { mSubmerged = submerged; }
    // Hides or shows the unit because of fog of war; the fade is not drawn yet.
    void setHiddenByFog(bool hidden, float fadeSeconds);
    // How many tiles of the footprint lie in fog; kept between 0 and the footprint size.
    int32_t getFogCoveredTiles() const { return mFogCoveredTiles; }
    void setFogCoveredTiles(int32_t count);

    // Null while the unit has no such component.
    AirplaneComponent* getAirplaneComponent() const { return mAirplane; }
    void setAirplaneComponent(AirplaneComponent* component) { mAirplane = component; }
    CarrierComponent* getCarrierComponent() const { return mCarrier; }
    void setCarrierComponent(CarrierComponent* component) { mCarrier = component; }
    UnitMine* getMineComponent() const { return mMine; }
    void setMineComponent(UnitMine* component) { mMine = component; }
    SupplyComponent* getSupplyComponent() const { return mSupply; }
    void setSupplyComponent(SupplyComponent* component) { mSupply = component; }
    TransportComponent* getTransportComponent() const { return mTransport; }
    void setTransportComponent(TransportComponent* component) { mTransport = component; }
    UnitRotation* getRotationComponent() const { return mRotation; }
    void setRotationComponent(UnitRotation* component) { mRotation = component; }
    // The component named "camouflage", or null.
    UnitCamouflage* getCamouflageComponent() const;
    // The component named "move", or null.
    UnitMovement* getMovementComponent() const;
    // The component named "ship" (ships and submarines), or null.
    Component* getShipComponent() const;
    AttackHandlerComponent* getAttackHandler() const { return mAttackHandler; }
    void setAttackHandler(AttackHandlerComponent* component) { mAttackHandler = component; }
    // The attack the unit would use on the target (any target for null), or null: the handler's current
    // one when it can hit the target, else the handler's choice; null without an enabled handler.
    AbstractAttack* getAttackFor(const Unit* target) const;

    // Combat state; the values the attack side and the target side read and change.
    bool isDead() const { return mHealth < 1; }
    // Lowers the health by the damage without a lower bound.
    void reduceHealth(int32_t damage) { mHealth -= damage; }
    void setCombatHealth(int32_t health) { mHealth = health; }
    void setIsAttackable(bool attackable) { mAttackable = attackable; }
    int32_t getKills() const { return mKills; }
    void setKills(int32_t kills) { mKills = kills; }
    // The first attack record's type (2 bomber); 0 without one.
    int32_t getAttackType() const;
    // The gold a destroyer earns: 0.1875 x the template's price.
    float getTotalValue() const;
    // The template's category name ("UNIT_CAT_TANK").
    const std::string& getUnitCategoryName() const;
    // The template's impact points, (x, y) each.
    const std::vector<gannet::GNPoint>& getImpactPoints() const;
    int32_t getImpactPointCount() const { return static_cast<int32_t>(getImpactPoints().size()); }
    // Whether the HUD's attack button is needed for targets a tap cannot choose.
    bool hasButtonTargets() const { return mHasButtonTargets; }
    void setHasButtonTargets(bool has) { mHasButtonTargets = has; }
    bool hasUnmarkedTargets() const { return mHasUnmarkedTargets; }
    void setHasUnmarkedTargets(bool has) { mHasUnmarkedTargets = has; }
    // Kept shown while it takes part in a combat; a hiding reason applies again when it ends.
    void setForcedVisible(bool visible, float fadeSeconds);
    bool isForcedVisible() const { return mCombatVisible; }

    // The unit of an id; null for an id never registered or registered without a unit.
    static Unit* getUnitById(int32_t id);
    // Every registered id with its unit (null for a unit that is gone), by ascending id.
    static const std::map<int32_t, Unit*>& getUnitRegistry();
    static void registerId(int32_t id, Unit* unit);
    // Also sets the id counter to 0.
    static void clearRegistry();
    // The last id handed out; ids of new units follow it.
    static void setUnitIdCounter(int32_t counter);
    static int32_t getUnitIdCounter();
    // The counter + 1, which becomes the counter.
    static int32_t nextUnitId();

protected:
    int32_t mHealth = 0;
    bool mHiddenByFog = false;
    bool mHiddenByCamouflage = false;
    int32_t mActionPoints = 0;
    int32_t mFuel = 0;
    bool mFortified = false;
    bool mAttackable = true;
    int32_t mKills = 0;
    bool mHasButtonTargets = false;
    bool mHasUnmarkedTargets = false;
    bool mCombatVisible = false;
    Unit* mTransporter = nullptr;
    bool mInsideTransporter = false;
    bool mCamouflaged = false;
    bool mSubmerged = false;
    bool mScriptMoving = false;
    bool mTargetMarked = false;
    int32_t mOwnerIndex = -1;
    std::vector<int32_t> mDiscoveredBy;

private:
    int32_t mUnitId = 0;
    int32_t mSquadId = 0;
    int32_t mTemplateId = 0;
    Player* mPlayer = nullptr;
    int32_t mFacing = 0;
    int32_t mFogCoveredTiles = 100;
    // Owned by the component list.
    AirplaneComponent* mAirplane = nullptr;
    CarrierComponent* mCarrier = nullptr;
    UnitMine* mMine = nullptr;
    SupplyComponent* mSupply = nullptr;
    TransportComponent* mTransport = nullptr;
    UnitRotation* mRotation = nullptr;
    AttackHandlerComponent* mAttackHandler = nullptr;
};

} // namespace kestrelmoor
