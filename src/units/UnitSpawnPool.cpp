/*
 * Holds one reference per added unit, grouped by template id, until the pool is destroyed. Taking
 * a unit neither removes nor retains it, so it counts as taken only once the caller retains it.
 */
#include "src/units/UnitSpawnPool.h"

#include "src/units/Unit.h"

namespace kestrelmoor {

UnitSpawnPool* UnitSpawnPool::create() {
    return gannet::gnCreateAutoreleased<UnitSpawnPool>([](UnitSpawnPool* pool) { return pool->init(); });
}

UnitSpawnPool::~UnitSpawnPool() {
    for (auto& [templateId, units] : mUnitsByTemplate) {
        (void)templateId;
        for (Unit* unit : units) {
            if (unit) {
                unit->release();
            }
        }
    }
    mUnitsByTemplate.clear();
}

void UnitSpawnPool::addUnit(Unit* unit) {
    if (!unit) {
        return;
    }
    unit->retain();
    mUnitsByTemplate[unit->getTemplateId()].push_back(unit);
}

Unit* UnitSpawnPool::takeUnit(int32_t templateId) const {
    if (mUnitsByTemplate.empty()) {
        return nullptr;
    }
    const auto entry = mUnitsByTemplate.find(templateId);
    if (entry == mUnitsByTemplate.end()) {
        return nullptr;
    }
    for (Unit* unit : entry->second) {
        // The count of 1 is the pool's own reference, so a unit added twice never gets here.
        if (unit && unit->retainCount() == 1) {
            return unit;
        }
    }
    return nullptr;
}

} // namespace kestrelmoor
