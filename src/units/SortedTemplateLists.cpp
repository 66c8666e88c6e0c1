#include "src/units/SortedTemplateLists.h"

#include "src/level/FactionData.h"
#include "src/level/UnitTemplate.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// An id outside the template table has no price; it sorts as 0 instead of being read past the table.
int32_t priceOf(int32_t templateId) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    return unitTemplate ? unitTemplate->price : 0;
}

} // namespace

std::vector<int32_t> SortedTemplateLists::getSortedTemplateIds(int32_t factionId) {
    const FactionData* faction = FactionData::getById(factionId);
    if (!faction) {
        return {};
    }
    std::vector<int32_t> ids(faction->templateIds.begin(), faction->templateIds.end());
    std::sort(ids.begin(), ids.end(), comparePrice);
    return ids;
}

int32_t SortedTemplateLists::getSortedTemplateCount(int32_t factionId) {
    return static_cast<int32_t>(getSortedTemplateIds(factionId).size());
}

bool SortedTemplateLists::comparePrice(int32_t templateA, int32_t templateB) {
    return priceOf(templateA) < priceOf(templateB);
}

} // namespace kestrelmoor
