/*
 * Applies one hit to the unit records and tells the view of each stage. Damage comes off first,
 * then cargo is destroyed, then the counter-attack is decided and last the kill is settled, since
 * the later stages depend on the target's remaining health and the cargo lost.
 */
#include "src/rules/ResolveHit.h"

namespace kestrelmoor {

HitOutcome resolveHit(BattleState& state, const Hit& hit, mvutil::Random& random, HitView& view) {
    HitOutcome outcome;
    UnitState* attacker = state.getUnit(hit.attackerId);
    UnitState* target = state.getUnit(hit.targetId);
    if (!attacker || !target) {
        return outcome;
    }
    outcome.damage = hit.hasAttack ? computeDamage(hit.terms, random) : 0;
    target->health -= outcome.damage;

    int32_t goldWithTarget = 0;
    if (hit.destroysCargo) {
        for (const Hit::Cargo& cargo : hit.cargo) {
            UnitState* loaded = state.getUnit(cargo.id);
            if (!loaded) {
                continue;
            }
            view.onCargoHit(cargo.id);
            loaded->health -= cargo.maxHealth;
            ++attacker->kills;
            view.onCargoDestroyed(cargo.id);
            const int32_t value = view.getTotalValue(cargo.id);
            // A surviving transport pays for its cargo at once; a destroyed one pays for all together.
            const bool paidNow = target->health >= 1 && value != 0;
            // With cargo worth 30 and 20 on a transport worth 100, a destroyed transport gives 150
            // in outcome.gold; a surviving one passes 30 and 20 to onCargoPaid and leaves
            // outcome.gold at 0.
            if (!paidNow) {
                goldWithTarget += value;
            }
            view.onCargoPaid(cargo.id, paidNow ? value : 0);
            outcome.cargoLost.push_back(cargo.id);
        }
    }
    const bool cargoLost = !outcome.cargoLost.empty();
    view.onDamageTaken(cargoLost);
    // The cheap refusals first: the view's answer may ask the nodes for the fire range.
    outcome.counterPending = !hit.area && !hit.counterAttack && target->health >= 1 && !cargoLost &&
                             attacker->attackable && view.canCounter();
    outcome.killed = target->health < 1;
    // Comes before the kill is written back, so a destroyed target's health has not yet been
    // raised to 0 here.
    view.onImpact(outcome.counterPending, !outcome.killed);
    if (outcome.killed) {
        target->health = 0;
        target->attackable = false;
        ++attacker->kills;
        view.onTargetDestroyed();
        outcome.gold = goldWithTarget + view.getTotalValue(hit.targetId);
    }
    return outcome;
}

} // namespace kestrelmoor
