#pragma once

#include "src/object/Component.h"
#include "src/object/ComponentTypeIds.h"

#include <cstdint>

namespace kestrelmoor {

class AbstractAttack;
class Unit;

// A unit's attacks and their stock; holds only what its callers need so far (attacks left this turn,
// ammunition with its limit and resupply step, and the current attack). Main thread only.
class AttackHandlerComponent : public Component {
public:
    AttackHandlerComponent() { mTypeId = kAttackHandlerTypeId; }

    int32_t getAttacksLeft() const { return mAttacksLeft; }
    void setAttacksLeft(int32_t attacks) { mAttacksLeft = attacks; }
    void resetAttacksLeft() { mAttacksLeft = mAttacksPerTurn; }
    int32_t getAmmo() const { return mAmmo; }
    // Kept within 0 and the maximum; a computer player's unit keeps its full ammunition.
    void setAmmo(int32_t ammo) { mAmmo = ammo < 0 ? 0 : (ammo > mMaxAmmo ? mMaxAmmo : ammo); }
    int32_t getMaxAmmo() const { return mMaxAmmo; }
    int32_t getAmmoResupplyStep() const { return mAmmoResupplyStep; }
    // Null while the unit has none; owned by the unit's component list.
    AbstractAttack* getCurrentAttack() const { return mCurrentAttack; }
    // The attack chosen for a target among the unit's others; there is no choice to make yet.
    virtual AbstractAttack* chooseAttackFor(const Unit* target, int32_t preferredIndex) const {
        (void)target;
        (void)preferredIndex;
        return nullptr;
    }

protected:
    int32_t mAttacksLeft = 0;
    int32_t mAmmo = 0;
    int32_t mMaxAmmo = 0;
    int32_t mAmmoResupplyStep = 0;
    int32_t mAttacksPerTurn = 0;
    AbstractAttack* mCurrentAttack = nullptr;
};

} // namespace kestrelmoor
