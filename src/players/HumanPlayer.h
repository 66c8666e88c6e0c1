#pragma once

#include "src/players/Player.h"

namespace kestrelmoor {

// A side played on this device (or, online, on the other one): each of its turns starts at the speed the
// profile sets. Main thread only.
class HumanPlayer : public Player {
public:
    // Autoreleased; null on failure.
    static HumanPlayer* create(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY,
                               bool levelFlag);
    // From its record of a battle save; null on failure.
    static HumanPlayer* createFromSaveData(const PlayerSaveRecord& record);

    bool isComputer() const override { return false; }
    bool isHuman() const override { return true; }
    void onGameEvent(Message* message) override;
};

} // namespace kestrelmoor
