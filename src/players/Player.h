#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

class HexMap;

// A side of the battle; holds only what its callers need so far (messages carry and retain it; the map
// picks its cost triangle by the id and hides markers in a computer player's turn; an online match finds
// the local side by its participant id). Main thread only.
class Player : public GameObject {
public:
    ~Player() override;

    // The player's index in the battle's player list.
    int32_t getId() const { return mPlayerId; }
    int32_t getFaction() const { return mFaction; }
    // Its participant in an online match; empty otherwise.
    const std::string& getParticipantId() const { return mParticipantId; }
    void setParticipantId(const std::string& participantId) { mParticipantId = participantId; }
    // Computer players answer true.
    virtual bool isComputer() const { return false; }
    // Retained.
    void setHexMap(HexMap* map);
    HexMap* getHexMap() const;

protected:
    int32_t mPlayerId = 0;
    int32_t mFaction = -1;
    std::string mParticipantId;

private:
    // Held as its base so that this header needs no map.
    gannet::GNRetained<GameObject> mHexMap;
};

} // namespace kestrelmoor
