/*
 * Keeps the units in a map by id and the sides in a vector whose positions are the indices getSide
 * takes. Lookups return raw pointers into records the containers share, so a pointer stays good
 * after a removal or replacement only while another holder keeps that record.
 */
#include "src/rules/BattleState.h"

#include <utility>

namespace kestrelmoor {

UnitState& BattleState::addUnit(int32_t id) {
    auto record = std::make_shared<UnitState>();
    record->id = id;
    // Taken before the move empties the pointer; the reference names the record itself, which the
    // map then keeps alive.
    UnitState& added = *record;
    mUnits[id] = std::move(record);
    return added;
}

void BattleState::addUnit(std::shared_ptr<UnitState> record) {
    if (record) {
        const int32_t id = record->id;
        mUnits[id] = std::move(record);
    }
}

void BattleState::addUnit(int32_t id, std::shared_ptr<UnitState> record) {
    if (record) {
        // The record's own id is not touched, so it may differ from the key.
        mUnits[id] = std::move(record);
    } else {
        mUnits.erase(id);
    }
}

void BattleState::removeUnit(int32_t id) {
    mUnits.erase(id);
}

UnitState* BattleState::getUnit(int32_t id) {
    const auto entry = mUnits.find(id);
    return entry == mUnits.end() ? nullptr : entry->second.get();
}

const UnitState* BattleState::getUnit(int32_t id) const {
    const auto entry = mUnits.find(id);
    return entry == mUnits.end() ? nullptr : entry->second.get();
}

SideState& BattleState::addSide() {
    auto side = std::make_shared<SideState>();
    // The count before the push is the new index: with two sides held, the third gets 2.
    side->index = getSideCount();
    mSides.push_back(side);
    return *side;
}

void BattleState::addSide(std::shared_ptr<SideState> record) {
    if (record) {
        mSides.push_back(std::move(record));
    }
}

SideState* BattleState::getSide(int32_t index) {
    return index >= 0 && index < getSideCount() ? mSides[static_cast<size_t>(index)].get() : nullptr;
}

} // namespace kestrelmoor
