#pragma once

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// The unit templates a faction can field, cheapest first (dealer offers, transformations, the HUD's
// purchase list, the player's check for its cheapest unit). Main thread only.
class SortedTemplateLists {
public:
    // A fresh copy of the faction's list sorted by price (equal prices in no fixed order); empty for a
    // faction the level data does not list, -1 (no player) among them.
    static std::vector<int32_t> getSortedTemplateIds(int32_t factionId);
    static int32_t getSortedTemplateCount(int32_t factionId);
    // True when a is strictly cheaper than b.
    static bool comparePrice(int32_t templateA, int32_t templateB);
};

} // namespace kestrelmoor
