#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

class GameObject;
class HexMap;
class HexTile;
class AiData;
class Unit;

// A unit's route across the map: the tiles of a path search after the unit's own, their summed step costs,
// how far the unit has walked it, the facing of each step and the path markers on the tiles still ahead.
// Searched once at creation; a failed search gives a path that is not found and has no tiles. Main thread
// only.
class Path : public gannet::GNObject {
public:
    // Hides the markers.
    ~Path() override;

    // Autoreleased. Not exact: the cheapest tile found within the smallest radius around the goal that
    // holds any reachable tile, up to searchRadius.
    static Path* create(Unit* unit, int32_t goalColumn, int32_t goalRow, bool exact, bool respectFog,
                        bool ignoreUnits, int32_t searchRadius, bool ignoreTerrain);
    static Path* createAvoidingThreats(Unit* unit, int32_t goalColumn, int32_t goalRow, bool exact,
                                       bool respectFog, bool ignoreUnits, const AiData* threats,
                                       bool useThreats, int32_t searchRadius, bool ignoreTerrain,
                                       bool checkStartTile);
    // To the target's tile or next to it.
    static Path* createTowards(Unit* unit, GameObject* target);
    // No search; filled with appendTile.
    static Path* createEmpty(Unit* unit);

    int32_t getCost() const { return mCost; }
    bool isFound() const { return mFound; }
    int32_t getRemainingLength() const;
    // The next tile to walk; null at the end.
    HexTile* getCurrentTile() const { return getStep(0); }
    // The tile i steps ahead of the current one; null past the end.
    HexTile* getStep(int32_t i) const;
    std::vector<HexTile*> getRemainingTiles() const;
    // Null for a path without tiles.
    HexTile* getDestination() const;
    bool isDestinationOccupied() const;
    // The facing of the last step; -1 when the search gave none for it.
    int32_t getLastDirection() const;

    // Steps past the current tile, taking its marker away.
    void advance();
    // Marker 2 on the tiles ahead; on the last one the goal marker 3 (4 for a known mine that can hurt
    // the unit) with the cost, unless the path only leads next to its goal.
    void showMarkers();
    void hideMarkers();
    // Appends the map's tile and returns its step cost; a place without tile adds nothing and costs 0.
    int32_t appendTile(int32_t column, int32_t row);
    void removeLastTile();

private:
    Path() = default;
    static Path* createSearched(Unit* unit, int32_t goalColumn, int32_t goalRow, bool exact, bool respectFog,
                                bool ignoreUnits, const AiData* threats, int32_t options, int32_t searchRadius);
    void search(int32_t goalColumn, int32_t goalRow, bool exact, bool respectFog, bool ignoreUnits,
                const AiData* threats, int32_t options, int32_t searchRadius);
    int32_t stepCount() const { return static_cast<int32_t>(mTiles.size()); }
    bool isMineDangerous(const HexTile* tile) const;
    void hideMarkerOf(size_t index);

    // Not retained.
    Unit* mUnit = nullptr;
    int32_t mCost = 0;
    bool mFound = false;
    std::vector<gannet::GNRetained<HexTile>> mTiles;
    bool mMarkersShown = false;
    bool mHideGoalMarker = false;
    std::vector<int32_t> mStepDirections;
    int32_t mCurrentIndex = 0;
    gannet::GNRetained<HexMap> mMap;
};

} // namespace kestrelmoor
