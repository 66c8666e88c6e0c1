#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

class HexMap;
class Unit;

// The computer opponent's memory of the battle: per tile the enemy last seen standing there and the enemies
// whose fire reaches it, and the table of its squads. Kept in the computer player's context as "ai.data".
// Main thread only.
class AiData : public gannet::GNObject {
public:
    // Autoreleased.
    static AiData* create();

    // Empty cells for every tile; before it every cell operation does nothing.
    void setupGrid(const HexMap* map);
    void setupGrid(int32_t width, int32_t height);
    bool hasGrid() const { return !mCells.empty(); }
    int32_t getWidth() const { return mWidth; }
    int32_t getHeight() const { return mHeight; }

    // The unit as last seen: its tile and the tiles its attack reaches, its older entries gone.
    void rememberUnit(Unit* unit);
    void forgetUnit(Unit* unit);
    // Forgets what the computer can see anew, and the dead it cannot.
    void refresh();
    void addThreat(Unit* unit, int32_t column, int32_t row);

    // Empty, or null, outside the grid.
    std::vector<Unit*> getThreats(int32_t column, int32_t row) const;
    Unit* getKnownUnit(int32_t column, int32_t row) const;

    // Squad id to leader (not retained), in ascending id.
    std::map<int32_t, Unit*>& getSquads() { return mSquads; }
    const std::map<int32_t, Unit*>& getSquads() const { return mSquads; }
    // Null for an unknown squad.
    Unit* getSquadLeader(int32_t squadId) const;
    void setSquadLeader(int32_t squadId, Unit* leader) { mSquads[squadId] = leader; }
    void eraseSquad(int32_t squadId) { mSquads.erase(squadId); }

private:
    struct Cell {
        std::vector<gannet::GNRetained<Unit>> threats;
        gannet::GNRetained<Unit> known;
    };

    Cell* cellAt(int32_t column, int32_t row);
    const Cell* cellAt(int32_t column, int32_t row) const;

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // Column by column: [column * height + row].
    std::vector<Cell> mCells;
    std::map<int32_t, Unit*> mSquads;
};

} // namespace kestrelmoor
