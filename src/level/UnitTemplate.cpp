/*
 * Answers the questions units ask about their type from the component records, and owns the table
 * of those types. Most lookups go through firstOr, which takes a field of the first record of a
 * kind or a fallback, so later records of that kind do not affect them. Movement costs also depend
 * on the tile type table, which must be loaded for any tile type to count as valid.
 */
#include "src/level/UnitTemplate.h"

#include "src/level/TileTemplate.h"

namespace kestrelmoor {

float AttackRecord::getDamageFactor(int category) const {
    if (category < 0 || static_cast<size_t>(category) >= damageFactors.size()) {
        return 0.0f;
    }
    return damageFactors[static_cast<size_t>(category)];
}

namespace {

// A field of the first record of the list, or the fallback for an empty list.
template <typename Record, typename Value, typename Field>
Value firstOr(const std::vector<Record>& records, Value fallback, Field Record::*field) {
    // The cast gives the field the type of the fallback, so the fallback passed in also fixes what
    // the lookup returns.
    return records.empty() ? fallback : static_cast<Value>(records.front().*field);
}

} // namespace

int UnitTemplate::footprintRadius() const {
    // Tiles on each side of the centre: sizes 3 and 4 give 1, size 5 gives 2, and anything up to 2
    // gives 0.
    return footprintSize > 2 ? (footprintSize - 1) / 2 : 0;
}

int UnitTemplate::flagPositionX() const {
    return firstOr(animations, 0, &AnimationRecord::animationValue1);
}

int UnitTemplate::flagPositionY() const {
    return firstOr(animations, 0, &AnimationRecord::animationValue2);
}

bool UnitTemplate::canCamouflage() const {
    // Type 0 counts as able to camouflage; only a negative type, or no record at all, says no.
    return !camouflages.empty() && camouflages.front().camouflageType >= 0;
}

bool UnitTemplate::isCarrier() const {
    return firstOr(transports, false, &TransportRecord::isCarrier);
}

float UnitTemplate::moveSpeed() const {
    return firstOr(movements, 0.0f, &MovementRecord::movementFloat);
}

int UnitTemplate::firstAttackType() const {
    return firstOr(attacks, 0, &AttackRecord::attackType);
}

float UnitTemplate::damageModifier() const {
    return static_cast<float>(healthLossWeight);
}

bool UnitTemplate::usesFuel() const {
    return firstOr(movements, false, &MovementRecord::usesFuel);
}

int UnitTemplate::maxFuel() const {
    return firstOr(movements, 0, &MovementRecord::maxFuel);
}

int UnitTemplate::fuelStep() const {
    return firstOr(movements, 0, &MovementRecord::fuelStep);
}

int UnitTemplate::movementCost(int tileType) const {
    // Checked against the current tile table as well as the cost table, so after the tile types
    // are purged every type answers -1.
    if (movements.empty() || tileType < 0 || tileType >= TileTemplate::getCount()) {
        return -1;
    }
    const std::vector<int>& costs = movements.front().costTable;
    // A table read before more tile types were loaded knows fewer of them.
    return static_cast<size_t>(tileType) < costs.size() ? costs[static_cast<size_t>(tileType)] : -1;
}

std::vector<UnitTemplate>& UnitTemplate::table() {
    static std::vector<UnitTemplate> templates;
    return templates;
}

int UnitTemplate::getCount() {
    return static_cast<int>(table().size());
}

const UnitTemplate* UnitTemplate::getById(int templateId) {
    if (templateId < 0 || templateId >= getCount()) {
        return nullptr;
    }
    return &table()[static_cast<size_t>(templateId)];
}

void UnitTemplate::purgeAll() {
    // Frees the block as well as the records, so every pointer obtained from getById is invalid
    // after this.
    std::vector<UnitTemplate>().swap(table());
}

} // namespace kestrelmoor
