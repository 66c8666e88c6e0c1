#pragma once

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

// A player's block of the battle save, as plain data.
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
    float cameraScale = 1.0f;
    // Saved as a byte; only 1 reads as set.
    bool calculationEnabled = true;
    int32_t unitsLost = 0;
    std::vector<std::string> pendingMessages;
    int32_t goldSpent = 0;
    int32_t unitsBought = 0;
    int32_t buildingsCaptured = 0;
    std::string participantId;

    void write(const SaveWriteContext& context) const;
    // False when the stream fails or states more messages than it holds.
    bool read(const SaveReadContext& context);
};

} // namespace kestrelmoor
