#pragma once

// Taking a unit of another side over on the battle's records: whether the captor may take it, the captor's
// turn spent as the capture begins, and the target passing to the captor's side. The captor component gathers
// what the types and the map fix and plays the outcome. Main thread only.

#include "src/rules/BattleState.h"

#include <cstdint>
#include <functional>

namespace kestrelmoor {

struct Capture {
    int32_t captorId = 0;
    int32_t targetId = 0;
};

// The way to the target, asked only of a target that may be taken.
struct CaptureReach {
    bool found = false;
    int32_t cost = 0;
    // Tiles to walk, one fuel each for a captor that burns fuel.
    int32_t length = 0;
    bool usesFuel = false;
    // A unit of the target's side stands guard next to it.
    bool guarded = false;
};

enum class CaptureCheck { Allowed, MissingRecord, SameSide, NotAttackable, NotCapturable, Hidden, OutOfReach, OutOfFuel, Guarded };

// `capturable`: the target's type may be taken and the script has not barred it.
CaptureCheck checkCapture(const BattleState& state, const Capture& capture, bool capturable,
                          const std::function<CaptureReach()>& reach);

// The captor spends its action points; false without its record.
bool beginCapture(BattleState& state, const Capture& capture);

struct CaptureOutcome {
    // False without both records: nothing changed.
    bool captured = false;
    uintptr_t previousOwner = 0;
};

// The target passes to the captor's side.
CaptureOutcome captureUnit(BattleState& state, const Capture& capture);

} // namespace kestrelmoor
