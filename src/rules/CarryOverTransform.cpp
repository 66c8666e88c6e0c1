/*
 * Writes the made unit's action points to its record but hands its attacks back in the outcome for
 * the caller to apply.
 */
#include "src/rules/CarryOverTransform.h"

#include <algorithm>

namespace kestrelmoor {

TransformCarryOverOutcome carryOverTransform(BattleState& state, const TransformCarryOver& carry) {
    TransformCarryOverOutcome outcome;
    const UnitState* old = state.getUnit(carry.oldId);
    UnitState* made = state.getUnit(carry.madeId);
    if (!old || !made) {
        return outcome;
    }
    outcome.carried = true;
    // With 5 points left and a maximum of 3 the made unit gets 3; a negative result becomes 0.
    made->actionPoints = std::max(std::min(old->actionPoints, carry.madeMaxActionPoints), 0);
    if (carry.bothAttack) {
        outcome.attacksSet = true;
        outcome.attacksLeft =
            carry.additional ? std::min(carry.madeAttacksLeft, carry.oldAttacksLeft) : carry.oldAttacksLeft;
    }
    return outcome;
}

} // namespace kestrelmoor
