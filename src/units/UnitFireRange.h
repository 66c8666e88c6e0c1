#pragma once

namespace kestrelmoor {

class AbstractAttack;
class Unit;

// What a unit's attacks reach from where it stands: the attack it would use and the enemies in its fire
// range. Read-only; main thread only.
class UnitFireRange {
public:
    // The handler's current attack when it can hit the target (any target for null), else the handler's
    // choice; null without an enabled handler.
    static AbstractAttack* attackFor(const Unit& unit, const Unit* target);
    static bool canFireAt(const Unit& unit, const Unit* target);
    static bool hasEnemyInRange(const Unit& unit);
    // With ammunition for an attack, some unit of another owner stands in the attack's ring (in a line of
    // fire for direct fire).
    static bool canAttackFromHere(const Unit& unit);
};

} // namespace kestrelmoor
