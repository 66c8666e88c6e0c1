/*
 * Splits a capture into a check that changes nothing, a start that zeroes the captor's action
 * points and a change of owner. The two changing steps test for records but do not repeat the
 * check, so the caller must run checkCapture first. Run after beginCapture, it would refuse any
 * way that costs more than 0.
 */
#include "src/rules/CaptureUnit.h"

namespace kestrelmoor {

CaptureCheck checkCapture(const BattleState& state, const Capture& capture, bool capturable,
                          const std::function<CaptureReach()>& reach) {
    const UnitState* captor = state.getUnit(capture.captorId);
    const UnitState* target = state.getUnit(capture.targetId);
    if (!captor || !target) {
        return CaptureCheck::MissingRecord;
    }
    if (target->owner == captor->owner) {
        return CaptureCheck::SameSide;
    }
    if (!target->attackable) {
        return CaptureCheck::NotAttackable;
    }
    if (!capturable) {
        return CaptureCheck::NotCapturable;
    }
    if (target->isInvisible()) {
        return CaptureCheck::Hidden;
    }
    // The way is asked for after the record tests have passed; an empty callback leaves found
    // false and ends as OutOfReach.
    const CaptureReach way = reach ? reach() : CaptureReach();
    if (!way.found || way.cost > captor->actionPoints) {
        return CaptureCheck::OutOfReach;
    }
    // Equality is enough: 5 tiles pass with 5 fuel and fail with 4.
    if (way.usesFuel && way.length > captor->fuel) {
        return CaptureCheck::OutOfFuel;
    }
    return way.guarded ? CaptureCheck::Guarded : CaptureCheck::Allowed;
}

bool beginCapture(BattleState& state, const Capture& capture) {
    UnitState* captor = state.getUnit(capture.captorId);
    if (!captor) {
        return false;
    }
    captor->actionPoints = 0;
    return true;
}

CaptureOutcome captureUnit(BattleState& state, const Capture& capture) {
    CaptureOutcome outcome;
    const UnitState* captor = state.getUnit(capture.captorId);
    UnitState* target = state.getUnit(capture.targetId);
    if (!captor || !target) {
        return outcome;
    }
    outcome.captured = true;
    // Saved before the next line overwrites it.
    outcome.previousOwner = target->owner;
    target->owner = captor->owner;
    return outcome;
}

} // namespace kestrelmoor
