#pragma once

#include <cstdint>
#include <string>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// A player's block of the battle save, as plain data; holds only what its callers need so far: index,
// name, gold, match gold, experience, units killed, faction, camera and flag, participant id.
struct PlayerSaveRecord {
    int32_t playerId = 0;
    std::string name;
    int32_t gold = 0;
    int32_t matchGold = 0;
    int32_t xp = 0;
    int32_t unitsKilled = 0;
    int32_t faction = -1;
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    bool levelFlag = false;
    std::string participantId;

    void write(DataOutputStream* stream, int32_t version) const;
    // False when the stream fails.
    bool read(DataInputStream* stream, int32_t version);
};

} // namespace kestrelmoor
