/*
 * Answers lookups in the category tables, which live in one static object made on first use. A
 * category or row outside the tables gets an empty name or false, and no vector is indexed.
 */
#include "src/level/UnitCategories.h"

namespace kestrelmoor {

UnitCategories::Tables& UnitCategories::tables() {
    static Tables categoryTables;
    return categoryTables;
}

int UnitCategories::getNameCount() {
    return static_cast<int>(tables().names.size());
}

const std::string& UnitCategories::getName(int category) {
    static const std::string none;
    if (category < 0 || category >= getNameCount()) {
        return none;
    }
    return tables().names[static_cast<size_t>(category)];
}

bool UnitCategories::canStack(int row, int column) {
    const auto& stacking = tables().stacking;
    if (row < 0 || static_cast<size_t>(row) >= stacking.size()) {
        return false;
    }
    const auto& entries = stacking[static_cast<size_t>(row)];
    // Checked against this row's own length, since rows are separate vectors and may differ; a
    // short row answers false for the columns it lacks.
    return column >= 0 && static_cast<size_t>(column) < entries.size() &&
           entries[static_cast<size_t>(column)];
}

int UnitCategories::getRandomBonusLower() {
    return tables().randomBonusLower;
}

int UnitCategories::getRandomBonusUpper() {
    return tables().randomBonusUpper;
}

} // namespace kestrelmoor
