/*
 * Passes turn queries to the handler registered last, held without ownership.
 */
#include "src/util/IBattleTurns.h"

namespace kestrelmoor {

namespace {

IBattleTurns* battleTurns = nullptr;

} // namespace

int32_t IBattleTurns::getBattleTurn() {
    return battleTurns ? battleTurns->getCurrentTurn() : 0;
}

void IBattleTurns::setBattleTurns(IBattleTurns* turns) {
    battleTurns = turns;
}

void IBattleTurns::forgetBattleTurns(const IBattleTurns* turns) {
    // When a new handler registers before the old one leaves, the old one must not clear it.
    if (battleTurns == turns) {
        battleTurns = nullptr;
    }
}

} // namespace kestrelmoor
