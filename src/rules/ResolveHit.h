#pragma once

// One hit of an attack on the battle's records: the damage, the transport's cargo it destroys, the kill,
// the gold its destroyer earns and whether the target strikes back. The attack's components, the
// computer's orders, the script and the replay all come through here. Main thread only.

#include "src/rules/BattleState.h"
#include "src/rules/DamageTerms.h"
#include "src/rules/HitView.h"

#include "service/util/Random.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

struct Hit {
    int32_t attackerId = 0;
    int32_t targetId = 0;
    // One of the targets of an area attack: the target never strikes back.
    bool area = false;
    bool counterAttack = false;
    // False without an attack against the target: no damage and no draw.
    bool hasAttack = false;
    DamageTerms terms;
    // The attack destroys what a transport without fuel carries.
    bool destroysCargo = false;
    struct Cargo {
        int32_t id = 0;
        int32_t maxHealth = 0;
    };
    // In load order.
    std::vector<Cargo> cargo;
};

struct HitOutcome {
    int32_t damage = 0;
    bool killed = false;
    // The ids of the destroyed cargo, in load order.
    std::vector<int32_t> cargoLost;
    // What the destroyer earns for the target with the cargo not paid at once; 0 for a survivor.
    int32_t gold = 0;
    bool counterPending = false;
};

// The attacker's and the target's records must be in the state; cargo without record is left out. The
// damage draws once from random when the terms ask for a random bonus.
HitOutcome resolveHit(BattleState& state, const Hit& hit, mvutil::Random& random, HitView& view);

} // namespace kestrelmoor
