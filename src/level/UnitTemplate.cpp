#include "src/level/UnitTemplate.h"

namespace kestrelmoor {

float AttackRecord::getDamageFactor(int category) const {
    if (category < 0 || static_cast<size_t>(category) >= damageFactors.size()) {
        return 0.0f;
    }
    return damageFactors[static_cast<size_t>(category)];
}

std::vector<std::unique_ptr<UnitTemplate>>& UnitTemplate::table() {
    static std::vector<std::unique_ptr<UnitTemplate>> templates;
    return templates;
}

int UnitTemplate::getCount() {
    return static_cast<int>(table().size());
}

const UnitTemplate* UnitTemplate::getById(int templateId) {
    if (templateId < 0 || templateId >= getCount()) {
        return nullptr;
    }
    return table()[static_cast<size_t>(templateId)].get();
}

void UnitTemplate::purgeAll() {
    std::vector<std::unique_ptr<UnitTemplate>>().swap(table());
}

} // namespace kestrelmoor
