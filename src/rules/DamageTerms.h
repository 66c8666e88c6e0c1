#pragma once

// The damage formula: plain arithmetic on the values of one damage calculation. Main thread only.

#include "service/util/Random.h"

#include <cstdint>

namespace kestrelmoor {

// The values of one damage calculation, gathered from the units, their tiles, the attack and the level.
struct DamageTerms {
    float damageFactor = 0.0f;
    int32_t baseDamage = 0;
    float attackModifier = 1.0f;
    float defenseModifier = 1.0f;
    bool halve = false;
    // The attacker's weight of lost health, maximum and current health, and the health it is about to lose.
    float healthWeight = 0.0f;
    int32_t maxHealth = 0;
    int32_t health = 0;
    int32_t healthLoss = 0;
    bool randomize = false;
    bool average = false;
    // Percent.
    int32_t bonusLower = 0;
    int32_t bonusUpper = 0;
    float areaFactor = 1.0f;
    bool fortified = false;
};

// The damage, in 32-bit float steps in the order replays rely on; the random bonus draws from the
// generator only when randomize is set without average. Never negative.
int32_t computeDamage(const DamageTerms& terms, mvutil::Random& random);

} // namespace kestrelmoor
