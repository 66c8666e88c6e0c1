#pragma once

#include "gannet/base/GNArray.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"
#include "src/rules/UnitState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace gannet {
class GNNodeRGBA;
}

namespace kestrelmoor {

class AbstractAttack;
class AirplaneComponent;
class AttackHandlerComponent;
class BuilderComponent;
class CarrierComponent;
class DealerComponent;
class DeathAnimation;
class DetectMineComponent;
class DisarmMineComponent;
class HexMap;
class HexTile;
class MinelayerComponent;
class Player;
class ShipComponent;
class SonarComponent;
class SpineSocketComponent;
class SquadLeaderComponent;
class SquadMemberComponent;
class SupplyComponent;
class TransformComponent;
class TransportComponent;
class UnitCamouflage;
class UnitMine;
class UnitMovement;
class UnitRotation;
class UnitTemplate;
class UnitTransportable;
struct UnitSaveData;

// One unit of a battle: identity, owner, running values, state flags, the components the factory attached,
// and the registry of unit ids. Its constant properties are read from its unit template. Main thread only.
class Unit : public GameObject {
public:
    Unit();
    ~Unit() override;

    // Own context (no parent), the current battle map kept.
    bool init() override;
    // The copy of the main node's look onto the highlight node, while that is shown.
    void update(float dt) override;
    // Also lets the map go: the map holds the unit as a child, so a unit cleaned up with its map must not
    // keep it alive.
    void cleanup() override;
    void onGameEvent(Message* message) override;
    // The game messages a unit answers; called once by the factory.
    void subscribeEvents();

    // Registry of unit ids: an entry of a unit that left play keeps its id with a null unit.
    // The counter + 1, which becomes the counter (the first id after resetRegistry is 1).
    static int32_t nextUnitId();
    // A null unit reserves the id.
    static void registerUnit(Unit* unit, int32_t id);
    // Keeps the key, with a null unit.
    static void unregisterUnit(int32_t id);
    // Null for an id never registered or registered without a unit.
    static Unit* getUnitById(int32_t id);
    // Every registered id with its unit, by ascending id.
    static const std::map<int32_t, Unit*>& getUnitRegistry();
    static int32_t getUnitIdCounter();
    static void setUnitIdCounter(int32_t counter);
    // Empties the registry and sets the counter to 0.
    static void resetRegistry();

    int32_t getId() const { return mState->id; }
    void setId(int32_t id) { mState->id = id; }
    // The running values the rules read and change; shared with the battle state a rule works on.
    const std::shared_ptr<UnitState>& getState() const { return mState; }
    int32_t getTemplateId() const { return mState->templateId; }
    void setTemplateId(int32_t templateId) { mState->templateId = templateId; }
    // Null outside the template table.
    const UnitTemplate* getTemplate() const;
    // Null for a neutral unit; not retained. setPlayer sets the previous owner to the same player.
    Player* getPlayer() const { return mPlayer; }
    void setPlayer(Player* player);
    Player* getPreviousPlayer() const { return mPreviousPlayer; }
    void setPreviousPlayer(Player* player) { mPreviousPlayer = player; }
    // The entry of the index in the game context's "player.list", or null.
    static Player* getPlayerAtIndex(int32_t index);
    // Whether the owner is the game context's "active.player"; false for a neutral unit.
    bool isOwnedByActivePlayer() const;
    // Whether the unit is the context's "active.selection".
    bool isSelected() const;
    // The map tile at the unit's column and row; null off the map or without a map.
    HexTile* getTile() const;
    HexMap* getMap() const { return mMap.get(); }

    // The facing, a hex direction 0 to 5 (the node's own rotation stays the drawing angle). setFacing keeps
    // the old facing as previous and moves the footprint with it.
    int32_t getFacing() const { return mState->facing; }
    void setFacing(int32_t direction);
    int32_t getPreviousFacing() const { return mPreviousFacing; }
    void setPreviousFacing(int32_t direction) { mPreviousFacing = direction; }
    // Multi-tile units are listed on the tiles along their facing, their own tile left out.
    void removeFootprint();
    void addFootprint();

    // The transporter the unit is loaded in, or null; not retained. A transporter hides the unit and shows
    // it as cargo at once.
    Unit* getTransporter() const { return mTransporter; }
    void setTransporter(Unit* transporter);

    int32_t getSquadId() const { return mSquadId; }

    // The value the factory was given as the unit's creator (a builder's id); -1 for none.

    int32_t getCreatorId() const { return mCreatorId; }

    void setCreatorId(int32_t creatorId) { mCreatorId = creatorId; }
    void setSquadId(int32_t squadId) { mSquadId = squadId; }
    int32_t getKills() const { return mState->kills; }
    void setKills(int32_t kills) { mState->kills = kills; }
    int32_t getSavedValue() const { return mSavedValue; }
    // The unit's own name, else the template's.
    std::string getDisplayName() const;
    void setDisplayName(const std::string& name) { mDisplayName = name; }
    bool isFortified() const { return mState->fortified; }
    void setFortified(bool fortified) { mState->fortified = fortified; }
    bool isCamouflaged() const { return mCamouflaged; }
    void setCamouflaged(bool camouflaged) { mCamouflaged = camouflaged; }
    bool isAttackable() const { return mState->attackable; }
    void setIsAttackable(bool attackable) { mState->attackable = attackable; }
    // The template must allow it too.
    bool canBeCaptured() const;
    void setCanBeCaptured(bool allowed) { mCanBeCapturedFlag = allowed; }
    bool isKnownWhenHidden() const { return mKnownWhenHidden; }
    void setKnownWhenHidden(bool known) { mKnownWhenHidden = known; }
    bool isSubmerged() const { return mSubmerged; }
    void setSubmerged(bool submerged) { mSubmerged = submerged; }
    bool isScriptMoving() const { return mScriptMoving; }
    void setScriptMoving(bool moving) { mScriptMoving = moving; }
    bool hasUnmarkedTargets() const { return mHasUnmarkedTargets; }
    void setHasUnmarkedTargets(bool has) { mHasUnmarkedTargets = has; }
    bool hasButtonTargets() const { return mHasButtonTargets; }
    void setHasButtonTargets(bool has) { mHasButtonTargets = has; }
    bool isTargetMarked() const { return mTargetMarked; }
    void setTargetMarked(bool marked) { mTargetMarked = marked; }
    // Set when message 27 or 29 named the unit.
    bool isRemovedFromPlay() const { return mRemovedFromPlay; }
    // The player index of a unit without owner object (a laid mine, a built building); -1 for none.
    int32_t getOwnerIndex() const { return mOwnerIndex; }
    void setOwnerIndex(int32_t index) { mOwnerIndex = index; }

    // Null asks for the context's "active.player" (false without one).
    bool isDiscoveredBy(const Player* player) const;
    void addDiscoveredBy(const Player* player);
    void clearDiscoveredBy() { mDiscoveredByPlayerIds.clear(); }
    const std::vector<int32_t>& getDiscoveredByPlayerIds() const { return mDiscoveredByPlayerIds; }
    void addExcludedReinforcement(int32_t templateId) { mExcludedReinforcements.push_back(templateId); }
    void removeExcludedReinforcement(int32_t templateId);
    const std::vector<int32_t>& getExcludedReinforcements() const { return mExcludedReinforcements; }

    // Null for an index outside 0 .. getTransformCount() - 1.
    TransformComponent* getTransformComponent(int32_t index) const;
    int32_t getTransformCount() const { return static_cast<int32_t>(mTransforms.size()); }
    void addTransformComponent(TransformComponent* component) { mTransforms.push_back(component); }
    // The template's impact points, nearest to the sprite's lower-left corner first.
    const std::vector<gannet::GNPoint>& getImpactPoints() const { return mImpactPoints; }
    int32_t getImpactPointCount() const;
    // Once, when the factory has set the drawable; later calls keep the points.
    void buildImpactPoints();

    // Template values.
    bool canFortify() const;
    bool isCapturable() const;
    bool canCapture() const;
    bool isOccupyable() const;
    bool canOccupy() const;
    bool isAntiTankInfantry() const;
    bool ignoresSightBlocking() const;
    // The number of tiles the unit covers; above 2 is a line of tiles along its facing.
    int32_t getFootprintSize() const;
    // How far the footprint reaches on each side of the unit's tile.
    int32_t getFootprintRadius() const;
    std::string getRotationSheet() const;
    int32_t getFortifyOffsetX() const;
    int32_t getFortifyOffsetY() const;
    // 0 for a template without animation record.
    int32_t getFlagPositionX() const;
    int32_t getFlagPositionY() const;
    bool canCamouflage() const;
    bool isCarrier() const;
    // The step cost of the first movement record; -1 (impassable) for a type outside the tile table or a
    // unit that cannot move.
    int32_t getMovementCost(int32_t tileType) const;
    float getMoveSpeed() const;
    // 0 for a template without attack record.
    int32_t getAttackType() const;
    // How much of its lost health a damaged attacker's damage gives up.
    float getDamageModifier() const;

    // Values: health, action points and fuel are kept within the template's limits.
    int32_t getHealth() const { return mState->health; }
    int32_t getMaxHealth() const;
    void setHealth(int32_t health);
    void resetHealth();
    // Without clamp: the unit may go below 0.
    void reduceHealth(int32_t amount) { mState->health -= amount; }
    bool isDead() const { return mState->health < 1; }
    int32_t getActionPoints() const { return mState->actionPoints; }
    int32_t getMaxActionPoints() const;
    // Not below 0; no upper limit.
    void setActionPoints(int32_t points);
    void useActionPoints(int32_t points) { mState->actionPoints -= points; }
    void resetActionPoints();
    // The first movement record's flag; false for a unit that cannot move.
    bool usesFuel() const;
    int32_t getFuel() const { return mState->fuel; }
    int32_t getMaxFuel() const;
    int32_t getFuelResupplyStep() const;
    // A computer player's unit always keeps its full fuel.
    void setFuel(int32_t fuel);
    void useFuel(int32_t amount) { setFuel(mState->fuel - amount); }
    void resetFuel();
    int32_t getUnloadsThisTurn() const { return mState->unloadsThisTurn; }
    void setUnloadsThisTurn(int32_t count) { mState->unloadsThisTurn = count; }
    void incrementUnloadsThisTurn() { ++mState->unloadsThisTurn; }
    bool hasNoUnloadsThisTurn() const { return mState->unloadsThisTurn == 0; }
    int32_t getSupplyLoadResupplyStep() const;
    // The template's sight range, times 2.5 for an aircraft in the air.
    int32_t getSightRange() const;
    // The template's category, or the landed category of a landed aircraft.
    int32_t getUnitCategory() const;
    // The name of the template's category ("UNIT_CAT_SHIP" ...).
    std::string getUnitCategoryName() const;
    // The template's value plus that of every unit inside.
    int32_t getTotalValue() const;
    // A unit without movement record that supplies others.
    bool isStationarySupplier() const;
    // Alive, no stationary supplier, and either it needs no fuel or has some left.
    bool canStillAct() const;
    // With ammunition for an attack, some unit of another owner stands in its current attack's ring (in a
    // line of fire for direct fire).
    bool canAttackFromHere() const;

    // Resupply: steps to full, gold per step and for all steps.
    int32_t getResupplySteps() const;
    int32_t getResupplyPrice() const;
    int32_t getFullResupplyPrice() const { return getResupplySteps() * getResupplyPrice(); }
    void supplyOnce();
    void supplyFully();
    bool needSupplys(bool includeSupplyLoad) const;
    // The HUD's low-supply warning of the active player's units.
    bool needsSupplyWarning() const;
    // The turn reset: action points, attacks, unloads.
    void startTurn();

    // The attack the unit would use on the target (any target for null), or null: the handler's current
    // one when it can hit the target, else the handler's choice; null without an enabled handler.
    AbstractAttack* getAttackFor(const Unit* target) const;
    bool canFireAt(const Unit* target) const;
    bool hasEnemyInFireRange() const;
    // Over the unit's tile and its neighbours: a living unit other than this one whose owner is (or is not,
    // for sameOwner false) this unit's owner.
    bool hasAdjacentUnit(bool sameOwner, bool skipFlyingAircraft, bool skipCapturable) const;
    bool isNextTo(const Unit* other) const;
    bool canBeTransported() const;
    // Units of other owners on the tiles of "unit.sightrange", each once.
    std::vector<Unit*> getEnemiesInSight() const;
    // The array the context holds under "unit.sightrange", kept here as well for the sight refreshes that
    // read it for every unit; null while the context holds none.
    gannet::GNArray* getTilesInSight() const { return mTilesInSight.get(); }
    void setTilesInSight(gannet::GNArray* tiles) { mTilesInSight.assign(tiles); }
    // One step in a pad direction 0 to 7.
    static int32_t stepColumn(int32_t column, int32_t direction);
    static int32_t stepRow(int32_t row, int32_t direction);

    // The unit's record of a save, and the unit restored from one.
    UnitSaveData getSaveData() const;
    void applySaveData(const UnitSaveData& record);

    // Visibility and highlight: five independent reasons hide the unit, one flag keeps it shown; every
    // change fades the main node, moves a static unit between layers 2 and 8 and tells the components
    // (tasks 113, 114, 24). A unit without movement record is static: fog, a script or a transport leave it
    // drawn on layer 2.
    // False while forced visible; else whether any reason hides the unit.
    bool isInvisible() const;
    // Each does nothing when the flag already has the value.
    void setHiddenByFog(bool hidden, float fadeSeconds);
    void setHiddenByCamouflage(bool hidden, float fadeSeconds);
    void setHiddenByScript(bool hidden, float fadeSeconds);
    void setHiddenByTransport(bool hidden, float fadeSeconds);
    void setHiddenAsMine(bool hidden, float fadeSeconds);
    void setForcedVisible(bool visible, float fadeSeconds);
    bool isHiddenByFog() const { return mState->hiddenByFog; }
    bool isHiddenByCamouflage() const { return mState->hiddenByCamouflage; }
    bool isHiddenByScript() const { return mState->hiddenByScript; }
    bool isHiddenByTransport() const { return mState->hiddenByTransport; }
    bool isHiddenAsMine() const { return mState->hiddenAsMine; }
    bool isForcedVisible() const { return mState->forcedVisible; }
    bool isStatic() const;
    void applyHiddenState(float fadeSeconds);
    void applyVisibleState(float fadeSeconds);
    // A fade cuts the other's unfinished one; 0 seconds changes the main node at once.
    void fadeIn(uint8_t opacity, float fadeSeconds);
    void fadeOut(float fadeSeconds);
    // How many tiles of the footprint lie in fog; kept between 0 and the footprint size.
    int32_t getFogCoveredTiles() const { return mFogCoveredTiles; }
    void setFogCoveredTiles(int32_t count);
    // Puts the drawable's highlight node on the map on the layer (or takes it off); the colour is packed
    // with red in the lowest byte, its alpha is forced to 255.
    void setHighlight(bool visible, gannet::gnColor3B tint, uint32_t color, int32_t borderWidth, int32_t pulsing,
                      int32_t layer, float innerBorderShare);
    bool isHighlightShown() const { return mHighlightShown; }

    // Component references, one per class, found by their class; null while the unit has no such component.
    template <typename Held> Held* getComponentRef() const { return std::get<Held*>(mComponentRefs); }
    template <typename Held> void setComponentRef(Held* component) { std::get<Held*>(mComponentRefs) = component; }
    AttackHandlerComponent* getAttackHandler() const { return getComponentRef<AttackHandlerComponent>(); }
    void setAttackHandler(AttackHandlerComponent* component) { setComponentRef(component); }
    DealerComponent* getDealerComponent() const { return getComponentRef<DealerComponent>(); }
    void setDealerComponent(DealerComponent* component) { setComponentRef(component); }
    SupplyComponent* getSupplyComponent() const { return getComponentRef<SupplyComponent>(); }
    void setSupplyComponent(SupplyComponent* component) { setComponentRef(component); }
    TransportComponent* getTransportComponent() const { return getComponentRef<TransportComponent>(); }
    void setTransportComponent(TransportComponent* component) { setComponentRef(component); }
    UnitTransportable* getTransportableComponent() const { return getComponentRef<UnitTransportable>(); }
    void setTransportableComponent(UnitTransportable* component) { setComponentRef(component); }
    AirplaneComponent* getAirplaneComponent() const { return getComponentRef<AirplaneComponent>(); }
    void setAirplaneComponent(AirplaneComponent* component);
    ShipComponent* getShipComponent() const { return getComponentRef<ShipComponent>(); }
    void setShipComponent(ShipComponent* component) { setComponentRef(component); }
    CarrierComponent* getCarrierComponent() const { return getComponentRef<CarrierComponent>(); }
    void setCarrierComponent(CarrierComponent* component) { setComponentRef(component); }
    SonarComponent* getSonarComponent() const { return getComponentRef<SonarComponent>(); }
    void setSonarComponent(SonarComponent* component) { setComponentRef(component); }
    UnitMine* getMineComponent() const { return getComponentRef<UnitMine>(); }
    void setMineComponent(UnitMine* component);
    MinelayerComponent* getMinelayerComponent() const { return getComponentRef<MinelayerComponent>(); }
    void setMinelayerComponent(MinelayerComponent* component) { setComponentRef(component); }
    DetectMineComponent* getDetectMineComponent() const { return getComponentRef<DetectMineComponent>(); }
    void setDetectMineComponent(DetectMineComponent* component) { setComponentRef(component); }
    DisarmMineComponent* getDisarmMineComponent() const { return getComponentRef<DisarmMineComponent>(); }
    void setDisarmMineComponent(DisarmMineComponent* component) { setComponentRef(component); }
    SquadLeaderComponent* getSquadLeaderComponent() const { return getComponentRef<SquadLeaderComponent>(); }
    void setSquadLeaderComponent(SquadLeaderComponent* component) { setComponentRef(component); }
    SquadMemberComponent* getSquadMemberComponent() const { return getComponentRef<SquadMemberComponent>(); }
    void setSquadMemberComponent(SquadMemberComponent* component) { setComponentRef(component); }
    SpineSocketComponent* getSpineSocketComponent() const { return getComponentRef<SpineSocketComponent>(); }
    void setSpineSocketComponent(SpineSocketComponent* component) { setComponentRef(component); }
    DeathAnimation* getDeathAnimation() const { return getComponentRef<DeathAnimation>(); }
    void setDeathAnimation(DeathAnimation* component) { setComponentRef(component); }
    UnitRotation* getRotationComponent() const { return getComponentRef<UnitRotation>(); }
    void setRotationComponent(UnitRotation* component) { setComponentRef(component); }
    // Found by the names "camouflage", "move" and "builder".
    UnitCamouflage* getCamouflageComponent() const;
    UnitMovement* getMovementComponent() const;
    BuilderComponent* getBuilderComponent() const;

private:
    // Moves the running values into and out of the save record.
    friend class UnitSaveBinding;
    // The drawable and its two nodes that update copies between, read again when the drawable changes or
    // the overlay is put on the map: a drawable keeps its nodes for its life. Held, so that a new drawable
    // can never come at the same address.
    gannet::GNRetained<BaseVisualComponent> mFollowedDrawable;
    gannet::GNRetained<gannet::GNNodeRGBA> mFollowedMainNode;
    gannet::GNRetained<gannet::GNNodeRGBA> mFollowedHighlightNode;

protected:
    std::shared_ptr<UnitState> mState = std::make_shared<UnitState>();
    Unit* mTransporter = nullptr;
    bool mCamouflaged = false;
    bool mHighlightShown = false;
    int32_t mFogCoveredTiles = 100;

    // Keeps the record's place and layer the object's.
    void onMapPlaceChanged() override;

private:
    void releaseHeldState();
    // Its plane turns full again and no landing owed.
    void refillAirplane();
    void followDrawable(BaseVisualComponent* drawable);
    // The read of the unit's template, or the fallback outside the template table.
    template <typename Value, typename Read> Value fromTemplate(Value fallback, Read&& read) const;
    // Visibility: stores a changed flag and hides or shows the unit as its new value says.
    void changeVisibilityFlag(bool& flag, bool value, bool setHides, float fadeSeconds);
    void sendFadeTask(int32_t taskId, float fadeSeconds);
    void moveToLayer(int32_t layer);

    // Only carried into and out of the save record.
    int32_t mSavedValue = -1;
    Player* mPlayer = nullptr;
    Player* mPreviousPlayer = nullptr;
    int32_t mPreviousFacing = 0;
    bool mKnownWhenHidden = true;
    bool mCanBeCapturedFlag = true;
    bool mRemovedFromPlay = false;
    bool mSubmerged = false;
    bool mScriptMoving = false;
    bool mHasUnmarkedTargets = false;
    bool mHasButtonTargets = false;
    bool mTargetMarked = false;
    // Owned by the component list.
    std::tuple<AttackHandlerComponent*, DealerComponent*, SupplyComponent*, TransportComponent*,
               UnitTransportable*, AirplaneComponent*, ShipComponent*, CarrierComponent*, SonarComponent*,
               UnitMine*, MinelayerComponent*, DetectMineComponent*, DisarmMineComponent*,
               SquadLeaderComponent*, SquadMemberComponent*, SpineSocketComponent*, DeathAnimation*,
               UnitRotation*> mComponentRefs{};
    std::vector<TransformComponent*> mTransforms;
    std::vector<gannet::GNPoint> mImpactPoints;
    bool mImpactPointsBuilt = false;
    int32_t mSquadId = 0;
    int32_t mCreatorId = -1;
    gannet::GNRetained<HexMap> mMap;
    gannet::GNRetained<gannet::GNArray> mTilesInSight;
    std::vector<int32_t> mDiscoveredByPlayerIds;
    std::vector<int32_t> mExcludedReinforcements;
    int32_t mOwnerIndex = -1;
    std::string mDisplayName;
};

} // namespace kestrelmoor
