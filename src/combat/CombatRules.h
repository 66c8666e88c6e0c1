#pragma once

// The combat rules every part of the game asks: how much damage an attack does, whether an attack can
// hurt a target, whether two units stand on the same tiles and whether a unit may attack another now.
// The damage formula itself is plain arithmetic on DamageTerms. Main thread only.

#include "src/rules/DamageTerms.h"

#include <cstdint>

namespace kestrelmoor {

class AbstractAttack;
class Unit;

// False without an attack against the target.
bool gatherDamageTerms(const Unit* attacker, const Unit* target, bool halve, bool randomize, int32_t healthLoss,
                       bool average, DamageTerms* gathered);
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
