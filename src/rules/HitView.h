#pragma once

// What a hit's units show of it, told by resolveHit in the order the hit happens, and the answers only
// their nodes and templates hold. Main thread only.

#include <cstdint>

namespace kestrelmoor {

class HitView {
public:
    virtual ~HitView() = default;
    // The template's value plus that of every unit inside, asked when the rule pays for the unit.
    virtual int32_t getTotalValue(int32_t unitId) = 0;
    // Whether the surviving target may strike back at its attacker now.
    virtual bool canCounter() = 0;
    // The cargo is about to be destroyed in its hit transport.
    virtual void onCargoHit(int32_t cargoId) = 0;
    // It has lost all its health and the kill is counted.
    virtual void onCargoDestroyed(int32_t cargoId) = 0;
    // Gold is what its destroyer earns for it at once (0: paid with the target).
    virtual void onCargoPaid(int32_t cargoId, int32_t gold) = 0;
    // The target has taken the damage and lost its cargo.
    virtual void onDamageTaken(bool cargoLost) = 0;
    // Whether it strikes back is known; a kill is recorded after this.
    virtual void onImpact(bool counterPending, bool alive) = 0;
    // The target's death is recorded; its value is asked after this.
    virtual void onTargetDestroyed() = 0;
};

} // namespace kestrelmoor
