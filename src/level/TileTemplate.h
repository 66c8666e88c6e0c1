#pragma once

// One terrain type and the tile type table, indexed by the values of a level's "Tiles" grid. Filled only
// by the level file reader; read-only afterwards. Main thread only.

#include <string>
#include <vector>

namespace kestrelmoor {

class LevelFileParser;

class TileTemplate {
public:
    int baseCost = 0;
    int sightBonus = 0;
    float attackModifier = 0.0f;
    float defenseModifier = 0.0f;
    bool blocksFire = false;
    bool blocksSight = false;
    bool isElevated = false;
    // Frame of the sprite shown on an occupied tile of this terrain; "" for none.
    std::string name;
    bool canCamouflage = false;
    bool canFortify = false;
    bool isAirfield = false;
    bool hidesFromAircraft = false;
    bool hasAlternateImpact = false;
    bool acceptsPlacement = false;
    bool blocksHumanUnits = false;

    static int getCount();
    // Entry index of the table, or null outside it.
    static const TileTemplate* getById(int index);
    // Empties the table (count 0).
    static void purgeAll();

private:
    friend class LevelFileParser;
    static std::vector<TileTemplate>& table();
};

} // namespace kestrelmoor
