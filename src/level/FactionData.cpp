/*
 * Keeps the factions in one map made on first use; pointers to entries stay valid as it grows.
 */
#include "src/level/FactionData.h"

namespace kestrelmoor {

std::map<int, FactionData>& FactionData::table() {
    static std::map<int, FactionData> factions;
    return factions;
}

const FactionData* FactionData::getById(int id) {
    const auto found = table().find(id);
    return found == table().end() ? nullptr : &found->second;
}

} // namespace kestrelmoor
