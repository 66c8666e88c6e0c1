#pragma once

// The combat rules every part of the game asks: how much damage an attack does, whether an attack can
// hurt a target, whether two units stand on the same tiles and whether a unit may attack another now.
// The damage formula itself is plain arithmetic on DamageTerms. Main thread only.

#include "service/util/Random.h"

#include <cstdint>

namespace kestrelmoor {

class AbstractAttack;
class Unit;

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

// 0 without an attack against the target.
int32_t calculateDamageWithHealthLoss(const Unit* attacker, const Unit* target, bool halve, bool randomize,
                                      int32_t healthLoss, bool average);
int32_t calculateDamage(const Unit* attacker, const Unit* target, bool halve, bool randomize);
// The attack (the attacker's choice when null) can hit the target's category, and a landed aircraft only
// attacks in its computer owner's turn.
bool canDamageUnit(const Unit* attacker, const Unit* target, const AbstractAttack* attack);
bool isOnSameTiles(const Unit* a, const Unit* b);
// Check range, or a submerged target, asks the attacker's fire range (task 26) unless the attacker is a
// mine.
bool canAttackUnit(Unit* attacker, const Unit* target, bool checkRange, bool allowHidden,
                   const AbstractAttack* attack);

} // namespace kestrelmoor
