#pragma once

// The turn count of the battle being played, for the folders below the scenes; the battle's turn handler
// answers it. Main thread only.

#include <cstdint>

namespace kestrelmoor {

class IBattleTurns {
public:
    virtual int32_t getCurrentTurn() const = 0;

    // The turn of the battle's handler; 0 without one.
    static int32_t getBattleTurn();
    // The handler made last is the battle's; forgetting another leaves it.
    static void setBattleTurns(IBattleTurns* turns);
    static void forgetBattleTurns(const IBattleTurns* turns);

protected:
    ~IBattleTurns() = default;
};

} // namespace kestrelmoor
