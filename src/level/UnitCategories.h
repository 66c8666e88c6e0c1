#pragma once

// The unit-category names (index = a unit type's category), the category stacking table and the
// random-bonus bounds of the damage formula. Names and stacking rows grow with every "UNIT" chunk read;
// the bounds are overwritten by each. Main thread only.

#include <string>
#include <vector>

namespace kestrelmoor {

class LevelFileParser;

class UnitCategories {
public:
    static int getNameCount();
    // "" outside the list.
    static const std::string& getName(int category);

    // Whether a unit of category column may join a unit of category row on one tile; false outside the
    // table.
    static bool canStack(int row, int column);

    // Percent.
    static int getRandomBonusLower();
    static int getRandomBonusUpper();

private:
    friend class LevelFileParser;
    struct Tables {
        std::vector<std::string> names;
        std::vector<std::vector<bool>> stacking;
        int randomBonusLower = 0;
        int randomBonusUpper = 0;
    };
    static Tables& tables();
};

} // namespace kestrelmoor
