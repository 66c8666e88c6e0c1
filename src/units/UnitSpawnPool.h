#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

class Unit;

// Prebuilt base units by template, which the unit factory takes before it builds a new one. A pooled unit
// is free while the pool's reference is its only one. Main thread only.
class UnitSpawnPool : public gannet::GNObject {
public:
    // Autoreleased and empty.
    static UnitSpawnPool* create();
    ~UnitSpawnPool() override;
    bool init() { return true; }

    // Retains the unit; a unit added twice stands (and is retained) twice.
    void addUnit(Unit* unit);
    // The first free unit of the template in the order added, or null.
    Unit* takeUnit(int32_t templateId) const;

private:
    std::map<int32_t, std::vector<Unit*>> mUnitsByTemplate;
};

} // namespace kestrelmoor
