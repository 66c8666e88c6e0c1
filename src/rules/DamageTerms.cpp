#include "src/rules/DamageTerms.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kestrelmoor {

namespace {

constexpr float kFortifiedFactor = 0.8f;

// The float to int conversion toward zero, held inside the int range (NaN gives 0) where a plain cast
// would be undefined.
int32_t truncateDamage(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int32_t>(value);
}

} // namespace

int32_t computeDamage(const DamageTerms& terms, mvutil::Random& random) {
    const float half = terms.halve ? 0.5f : 1.0f;
    const int32_t base = truncateDamage(
        half * (((terms.damageFactor * static_cast<float>(terms.baseDamage)) * terms.attackModifier) *
                terms.defenseModifier));

    // The attacker's remaining health as a fraction of its maximum, below 0 when the loss exceeds the
    // health; a unit without health left or without a maximum would otherwise divide by zero.
    const int64_t remaining = static_cast<int64_t>(terms.health) - terms.healthLoss;
    float healthFraction = 0.0f;
    if (terms.maxHealth > 0 && remaining != 0) {
        healthFraction = 1.0f / (static_cast<float>(terms.maxHealth) / static_cast<float>(remaining));
    } else if (remaining > 0) {
        healthFraction = 1.0f;
    }
    int32_t damage = truncateDamage(static_cast<float>(base) * (1.0f - terms.healthWeight * (1.0f - healthFraction)));

    if (terms.randomize || terms.average) {
        const float lower = static_cast<float>(terms.bonusLower);
        const float upper = static_cast<float>(terms.bonusUpper);
        const float bonus = terms.average ? lower + (upper - lower) * 0.5f
                                          : static_cast<float>(mvutil::randomInt(random, terms.bonusLower,
                                                                                 terms.bonusUpper));
        const auto value = static_cast<float>(damage);
        damage = truncateDamage(value + (value / 100.0f) * bonus);
    }
    const float fortification = terms.fortified ? kFortifiedFactor : 1.0f;
    return std::max(truncateDamage((fortification * static_cast<float>(damage)) * terms.areaFactor), 0);
}

} // namespace kestrelmoor
