#pragma once

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"
#include "src/players/PlayerSaveRecord.h"
#include "src/rules/SideState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrelmoor {

class HexMap;
class HexTile;
class Unit;

// A side of the battle: its units, gold, figures for the end screens, stored camera view, and its own
// picture of the enemy (the tiles its units see, the enemy units it sees), kept up to date from the
// battle's messages. Main thread only.
class Player : public GameObject {
public:
    Player();
    ~Player() override;

    using GameObject::init;
    // A new side: faction, index, gold, the start position on the map (the camera's first place) and the
    // level's flag for it.
    bool init(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY, bool levelFlag);
    // Sets the side up from its record of a battle save.
    bool initFromSaveData(const PlayerSaveRecord& record);
    void getSaveData(PlayerSaveRecord* record) const;

    // The player's index in the battle's player list.
    int32_t getId() const { return mPlayerId; }
    int32_t getFaction() const { return mFaction; }
    // The faction table's name for the faction; "Neutral" for an id it does not hold.
    std::string getFactionName() const;
    // Its participant in an online match; empty otherwise.
    const std::string& getParticipantId() const { return mParticipantId; }
    void setParticipantId(const std::string& participantId) { mParticipantId = participantId; }
    const std::string& getName() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    int32_t getGold() const { return mSide->gold; }
    // Broadcasts the gold-set message (new, new).
    void setGold(int32_t gold);
    void setGoldValue(int32_t gold) { mSide->gold = gold; }
    // Broadcasts the match-gold message (new, new).
    void setMatchGold(int32_t matchGold);
    int32_t getTotalGold() const { return mSide->gold + mMatchGold; }
    // The side as the rules read it, shared with every battle state that holds it: the gold kept in step,
    // the index and whether a computer plays it filled on asking.
    const std::shared_ptr<SideState>& getSideState() const;
    // Match gold is spent first, the shortfall comes out of the gold brought in; a negative amount counts
    // as spent.
    void addGold(int32_t amount);
    int32_t getGoldSpent() const { return mGoldSpent; }
    int32_t getXp() const { return mXp; }
    // Only upward.
    void raiseXp(int32_t xp);
    int32_t getUnitsKilled() const { return mUnitsKilled; }
    void setUnitsKilled(int32_t count) { mUnitsKilled = count; }
    int32_t getUnitsLost() const { return mUnitsLost; }
    void incrementUnitsBought() { ++mUnitsBought; }
    int32_t getUnitsBought() const { return mUnitsBought; }
    void incrementBuildingsCaptured() { ++mBuildingsCaptured; }
    int32_t getBuildingsCaptured() const { return mBuildingsCaptured; }
    // Whether the side's turn start may announce that its calculation can begin.
    bool isCalculationEnabled() const { return mCalculationEnabled; }
    void enableCalculation() { mCalculationEnabled = true; }
    void disableCalculation() { mCalculationEnabled = false; }
    // Script messages for the side's next turn; empty texts are dropped.
    void addPendingMessage(const std::string& text);
    const std::vector<std::string>& getPendingMessages() const { return mPendingMessages; }
    void clearPendingMessages() { mPendingMessages.clear(); }
    // Aircraft of the side that ran out of fuel; they go down at the side's next turn start.
    void addPendingDestruction(Unit* unit);
    void removePendingDestruction(Unit* unit);
    bool hasPendingDestructions() const { return !mPendingDestructions.empty(); }
    bool isPendingDestruction(const Unit* unit) const;
    // Destroys the first aircraft of the list; with none left ends the turn-start block.
    void processPendingDestructions();
    // The gold the side earned in this match.
    int32_t getMatchGold() const { return mMatchGold; }
    // The camera's place on the map, kept for the side's next turn.
    gannet::GNPoint getCameraPosition() const { return mCamera; }
    void setCameraPosition(const gannet::GNPoint& position) { mCamera = position; }
    float getCameraScale() const { return mCameraScale; }
    bool getLevelFlag() const { return mLevelFlag; }
    // The side's units, retained while they are its own.
    void addUnit(Unit* unit);
    // A detached unit also leaves its parent node.
    void removeUnit(Unit* unit, bool detach = false);
    std::vector<Unit*> getUnits() const;
    int32_t getUnitCount() const { return static_cast<int32_t>(mUnits.size()); }
    // Every unit is dead or a mine.
    bool noUnitsLeft() const;
    bool allUnitsLost() const { return noUnitsLeft(); }
    // Every living unit that is no mine has one of the templates.
    bool noUnitsLeftExt(const std::vector<int32_t>& templateIds) const;

    // A living unit has an attack handler with at least that much ammunition.
    bool hasArmedUnit(int32_t minAmmo) const;
    bool noUnitCanAct() const;
    // A living supplier that moves, with at least that supply load.
    bool hasMobileSupplier(int32_t minLoad) const;
    // A living stationary supplier with at least that supply load.
    bool hasSupplyBuilding(int32_t minLoad) const;
    // With a supply building, the cheapest unit on offer costs no more than the side's gold: against a
    // computer side the level's offer counts, else the faction's templates.
    bool canAffordUnit() const;
    // The side can neither fight, buy, nor be resupplied into fighting.
    bool isStalled() const;

    virtual bool isComputer() const = 0;
    virtual bool isHuman() const = 0;
    bool isActivePlayer() const;
    // In a two-player battle the other side: index 0 gives entry 1 of "player.list", index 1 entry 0;
    // null for any other index.
    Player* getOpponent() const;
    int32_t getPlayerId() const { return mPlayerId; }
    // Whether the tile is among the tiles the side's units see.
    bool seesTile(int32_t column, int32_t row) const;
    bool isTileInSight(const HexTile* tile) const;
    const std::vector<HexTile*>& getSeenTiles() const { return mSeenTiles; }
    bool isUnitVisible(const Unit* unit) const;
    // False for a null, neutral, own, invisible or camouflaged unit and for one seen already.
    bool makeVisible(Unit* unit);
    void forgetUnit(const Unit* unit);
    // Adds the unit's sight to the seen tiles; the number of tiles new to the list.
    int32_t addSightOfUnit(const Unit* unit);
    // The enemies the unit sees that were not visible yet; with notify the unit learns of each and the
    // battle hears of the spotting.
    std::vector<Unit*> revealUnitsSeenBy(Unit* unit, bool notify);
    // The first of the side's units watching the enemy's tile spots it; false when none does.
    bool notifySpotter(Unit* enemy);
    // Rebuilds the seen tiles and the visible enemies from the sight of every unit of the side.
    void refreshSight();
    // Set when a recorded surrender of this side is replayed.
    bool hasSurrendered() const { return mSurrendered; }
    void setSurrendered(bool surrendered) { mSurrendered = surrendered; }
    // Retained.
    void setHexMap(HexMap* map);
    HexMap* getHexMap() const;

    void onGameEvent(Message* message) override;

protected:
    // A new autoreleased side of the kind, set up by init or from a save stream; null on failure.
    template <class Side>
    static Side* createSide(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY,
                            bool levelFlag) {
        return gannet::gnCreateAutoreleased<Side>(
            [&](Side* player) { return player->init(faction, playerId, gold, mapX, mapY, levelFlag); });
    }
    template <class Side> static Side* createSideFromSaveData(const PlayerSaveRecord& record) {
        return gannet::gnCreateAutoreleased<Side>(
            [&](Side* player) { return player->initFromSaveData(record); });
    }

    int32_t mPlayerId = 0;
    int32_t mFaction = -1;
    std::string mParticipantId;

private:
    std::string mName;
    std::shared_ptr<SideState> mSide = std::make_shared<SideState>();
    int32_t mXp = 0;
    int32_t mUnitsKilled = 0;
    int32_t mMatchGold = 0;
    gannet::GNPoint mCamera;
    float mCameraScale = 1.0f;
    bool mLevelFlag = false;
    std::vector<gannet::GNRetained<Unit>> mUnits;
    std::vector<gannet::GNRetained<Unit>> mPendingDestructions;
    // Each tile once; not retained: the map holds its tiles.
    std::vector<HexTile*> mSeenTiles;
    // The same tiles by map position, row by row, for the lookups; empty without a map.
    std::vector<bool> mSeenMask;
    int32_t mMaskWidth = 0;
    std::vector<gannet::GNRetained<Unit>> mVisibleEnemies;
    bool mRestoreCamera = true;
    bool mCalculationEnabled = true;
    int32_t mGoldSpent = 0;
    int32_t mUnitsBought = 0;
    int32_t mBuildingsCaptured = 0;
    std::vector<std::string> mPendingMessages;
    int32_t mUnitsLost = 0;
    bool mSurrendered = false;

    void registerEvents();
    // Some unit of the side that is not dead passes the test.
    bool anyLivingUnit(const std::function<bool(const Unit&)>& test) const;
    void clearSeenTiles();
    // False when the tile was seen already.
    bool addSeenTile(HexTile* tile);
    // -1 outside the mask.
    int32_t maskIndex(int32_t column, int32_t row) const;
    void onOwnUnitAdopted(Unit* unit, bool reveal);
    void onTurnStart();
    void destroyFirstPendingAircraft();
    void scheduleCalculation();
    void startCalculation(float dt);
    void storeCamera();
    void setInitialCamera();
    void onUnitMoved(Unit* unit);
    // Its tile, or one its footprint covers, is seen.
    bool standsInSight(const Unit* unit) const;
    void onAttackedBy(Unit* attacker, const std::vector<Unit*>& targets, int32_t spottedValue);

    // Held as its base so that this header needs no map.
    gannet::GNRetained<GameObject> mHexMap;
};

} // namespace kestrelmoor
