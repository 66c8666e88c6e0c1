#pragma once

#include "src/level/UnitTemplate.h"
#include "src/object/Component.h"
#include "src/object/ComponentTypeIds.h"

#include <cstdint>

namespace kestrelmoor {

class HexTile;

// One attack of a unit; holds only what its callers need so far (the values of its template record and
// the tile an area attack is aimed at). Main thread only.
class AbstractAttack : public Component {
public:
    // Its id is the attack's index in the unit's template.
    AbstractAttack() { mTypeId = kAttackTypeId; }

    // Above 0: the attack can hit units of the category.
    float getDamageFactor(int32_t unitCategory) const { return mRecord.getDamageFactor(unitCategory); }
    int32_t getBaseDamage() const { return mRecord.baseDamage; }
    bool isAreaAttack() const { return mRecord.isAreaAttack; }
    // The damage factor of area-attack targets off the aimed tile.
    float getSplashFactor() const { return mRecord.splashFactor; }
    // Negative: the attack may hit a unit on the attacker's own tiles.
    int32_t getMinRange() const { return mRecord.minRange; }
    int32_t getMaxRange() const { return mRecord.maxRange; }
    // Direct fire needs a clear line to the target.
    bool isDirectFire() const { return mRecord.isDirectFire; }
    // The aimed tile, or null; not retained.
    HexTile* getTargetTile() const { return mTargetTile; }

protected:
    AttackRecord mRecord;
    HexTile* mTargetTile = nullptr;
};

} // namespace kestrelmoor
