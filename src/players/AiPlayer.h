#pragma once

#include "src/players/AiOrdersSaveRecord.h"
#include "src/players/AiSquadsSaveRecord.h"
#include "src/players/Player.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// The computer opponent; holds only what its callers need so far: its two blocks of the battle save (the
// orders and the squads, kept as numbers; the second only from format version 7 on). Main thread only.
class AiPlayer : public Player {
public:
    // Autoreleased; null on failure.
    static AiPlayer* create(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY,
                            bool levelFlag);
    // From the player block of a battle save; null when the block cannot be read.
    static AiPlayer* createFromStream(DataInputStream* stream, int32_t version);
    // From its record of a battle save; null on failure.
    static AiPlayer* createFromSaveData(const PlayerSaveRecord& record);

    bool isComputer() const override { return true; }
    bool isHuman() const override { return false; }

    void saveAiData(DataOutputStream* stream, int32_t version) const;
    void saveAiDataExtra(DataOutputStream* stream, int32_t version) const;
    // False when the stream fails or states more entries than it holds.
    bool loadAiData(DataInputStream* stream, int32_t version);
    bool loadAiDataExtra(DataInputStream* stream, int32_t version);
    // The two blocks as records.
    using Player::getSaveData;
    void getSaveData(AiOrdersSaveRecord* record) const;
    void getSaveData(AiSquadsSaveRecord* record) const;
    void applySaveData(const AiOrdersSaveRecord& record);
    void applySaveData(const AiSquadsSaveRecord& record);

    const std::vector<int32_t>& getOrders() const { return mOrders; }
    void setOrders(const std::vector<int32_t>& orders) { mOrders = orders; }
    const std::vector<int32_t>& getSquads() const { return mSquads; }
    void setSquads(const std::vector<int32_t>& squads) { mSquads = squads; }

private:
    std::vector<int32_t> mOrders;
    std::vector<int32_t> mSquads;
};

// Empties the computer opponent's tables that mission scripts fill; a new battle starts without them.
void resetAiScriptTables();

} // namespace kestrelmoor
