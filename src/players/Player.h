#pragma once

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"
#include "src/players/PlayerSaveRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;
class HexMap;
class HexTile;
class Unit;

// A side of the battle; holds only what its callers need so far (messages carry and retain it; the map
// picks its cost triangle by the id and hides markers in a computer player's turn; an online match finds
// the local side by its participant id; the battle scene names it, sets its gold and experience, reads its
// camera and figures and saves its block; the unit factory gives it its units). Main thread only.
class Player : public GameObject {
public:
    // The gold-set message: the new gold as both parameters.

    Player();
    ~Player() override;

    using GameObject::init;
    // A new side: faction, index, gold, the start position on the map (the camera's first place) and the
    // level's flag for it.
    bool init(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY, bool levelFlag);
    // Reads the player block of a battle save and sets the side up from it; false when the stream fails.
    bool initFromStream(DataInputStream* stream, int32_t version);
    // Sets the side up from its record of a battle save.
    bool initFromSaveData(const PlayerSaveRecord& record);
    // The player block: index, name, gold, match gold, experience, units killed, faction, camera and flag,
    // participant id.
    void save(DataOutputStream* stream, int32_t version) const;
    void getSaveData(PlayerSaveRecord* record) const;

    // The player's index in the battle's player list.
    int32_t getId() const { return mPlayerId; }
    int32_t getFaction() const { return mFaction; }
    // Its participant in an online match; empty otherwise.
    const std::string& getParticipantId() const { return mParticipantId; }
    void setParticipantId(const std::string& participantId) { mParticipantId = participantId; }
    const std::string& getName() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    int32_t getGold() const { return mGold; }
    // Broadcasts the gold-set message.
    void setGold(int32_t gold);
    int32_t getXp() const { return mXp; }
    // Only upward.
    void raiseXp(int32_t xp);
    int32_t getUnitsKilled() const { return mUnitsKilled; }
    // The gold the side earned in this match.
    int32_t getMatchGold() const { return mMatchGold; }
    // The camera's place on the map, kept for the side's next turn.
    gannet::GNPoint getCameraPosition() const { return mCamera; }
    void setCameraPosition(const gannet::GNPoint& position) { mCamera = position; }
    bool getLevelFlag() const { return mLevelFlag; }
    // The side's units, retained while they are its own.
    void addUnit(Unit* unit);
    void removeUnit(Unit* unit);
    std::vector<Unit*> getUnits() const;

    // Its aircraft out of plane turns, each once; the side destroys them. Held by id, so a unit that left
    // play meanwhile is simply not found.
    void addAircraftOutOfFuel(const Unit* aircraft);
    void removeAircraftOutOfFuel(const Unit* aircraft);
    const std::vector<int32_t>& getAircraftOutOfFuel() const { return mAircraftOutOfFuel; }

    // Computer players answer true.
    virtual bool isComputer() const { return false; }
    // In a two-player battle the other side: index 0 gives entry 1 of "player.list", index 1 entry 0;
    // null for any other index.
    Player* getOpponent() const;
    int32_t getPlayerId() const { return mPlayerId; }
    // Whether the tile is among the tiles the side's units see.
    bool seesTile(int32_t column, int32_t row) const;
    bool isTileInSight(const HexTile* tile) const;
    // Set when a recorded surrender of this side is replayed.
    bool hasSurrendered() const { return mSurrendered; }
    void setSurrendered(bool surrendered) { mSurrendered = surrendered; }
    // Retained.
    void setHexMap(HexMap* map);
    HexMap* getHexMap() const;

protected:
    // A new autoreleased side of the kind, set up by init or from a save stream; null on failure.
    template <class Side>
    static Side* createSide(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY,
                            bool levelFlag) {
        return gannet::gnCreateAutoreleased<Side>(
            [&](Side* player) { return player->init(faction, playerId, gold, mapX, mapY, levelFlag); });
    }
    template <class Side> static Side* createSideFromStream(DataInputStream* stream, int32_t version) {
        return gannet::gnCreateAutoreleased<Side>(
            [&](Side* player) { return player->initFromStream(stream, version); });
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
    int32_t mGold = 0;
    int32_t mXp = 0;
    int32_t mUnitsKilled = 0;
    int32_t mMatchGold = 0;
    gannet::GNPoint mCamera;
    bool mLevelFlag = false;
    std::vector<gannet::GNRetained<Unit>> mUnits;
    // Each tile once; not retained: the map holds its tiles.
    std::vector<HexTile*> mSeenTiles;
    bool mSurrendered = false;
    std::vector<int32_t> mAircraftOutOfFuel;

    // Held as its base so that this header needs no map.
    gannet::GNRetained<GameObject> mHexMap;
};

} // namespace kestrelmoor
