#pragma once

// Path search on the offset hex grid: a best-first (A*) search between two tiles with step costs, threat
// penalties and a cost budget, and the flood fills that list the tiles a unit can reach this turn. The
// search itself works on plain data (a PathTerrain answers for the ground); findPath, the movement range
// and the reachable places put the rules of a battle's map and unit records behind it. Between nodes of
// equal f the smaller column, then the smaller row, is expanded first. Main thread only.

#include "src/rules/MapState.h"
#include "src/rules/HexGrid.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kestrelmoor {

class BattleState;
struct UnitState;

// findPath options: any bit of the low byte ignores terrain, bit 8 avoids the enemies the computer
// remembers, any bit of the third byte checks the start tile first.
constexpr int32_t kPathIgnoreTerrain = 0xFF;
constexpr int32_t kPathUseThreats = 0x100;
constexpr int32_t kPathCheckStartTile = 0xFF0000;

constexpr int32_t kPathFound = 1;
constexpr int32_t kPathNotFound = 2;

// What a search asks of the ground; coordinates lie on the grid it was given.
class PathTerrain {
public:
    virtual ~PathTerrain() = default;
    // Whether the unit on the first tile may step onto its neighbour, the second.
    virtual bool canStep(int32_t fromColumn, int32_t fromRow, int32_t column, int32_t row) = 0;
    // Negative: terrain the unit crosses only when terrain is ignored.
    virtual int32_t getStepCost(int32_t column, int32_t row) = 0;
    // Extra cost of a tile, such as one with a known enemy mine; not part of the path's cost.
    virtual int32_t getPenalty(int32_t column, int32_t row) = 0;
    // True when no step costs less than nothing and no tile has a penalty: nothing past the budget then
    // leads back within it, and the fills stop there.
    virtual bool stopsPastBudget() const { return false; }
    // Flood fills: whether the unit may end its move on the tile.
    virtual bool isStop(int32_t column, int32_t row) {
        (void)column;
        (void)row;
        return true;
    }
};

// A unit threatening the tiles within reach of its own: 20 x reach extra on its tile and the next, 20
// less each step further out.
struct PathThreat {
    int32_t column = 0;
    int32_t row = 0;
    int32_t reach = 0;
};

struct PathSearchResult {
    int32_t result = kPathNotFound;
    // The step costs alone, penalties left out.
    int32_t cost = 0;
    // (column, row) of every step after the start up to the goal.
    std::vector<int32_t> steps;
    // The direction of each step, 0 to 5.
    std::vector<int32_t> directions;
};

// The search's nodes, kept between searches so that a search allocates nothing once the grid's size has
// been seen. One per thread; the game's is mainPathSearch().
class PathSearch {
public:
    // A start outside the grid finds nothing.
    PathSearchResult findPath(int32_t width, int32_t height, PathTerrain& terrain, int32_t fromColumn,
                              int32_t fromRow, int32_t toColumn, int32_t toRow, bool allowOverBudget,
                              int32_t budget, const std::vector<PathThreat>& threats);
    // The tiles the fill reaches within the budget on which the unit may stop, in the order they were
    // first reached (the start is not listed); the fill itself goes on to every tile it can reach, unless
    // the terrain stops past the budget.
    std::vector<std::pair<int32_t, int32_t>> flood(int32_t width, int32_t height, PathTerrain& terrain,
                                                   int32_t startColumn, int32_t startRow, int32_t budget);

private:
    enum class State : uint8_t { Untouched, Open, Closed };
    struct Node {
        int64_t g = 0;
        int64_t penaltySum = 0;
        int32_t h = 0;
        int32_t parent = -1;
        uint32_t visit = 0;
        State state = State::Untouched;
    };
    // What only some searches need, apart from the nodes: threats, and the fills' listed tiles.
    struct Mark {
        int32_t threat = 0;
        uint32_t threatVisit = 0;
        uint32_t listedVisit = 0;
    };
    struct OpenEntry {
        int64_t f;
        int32_t column;
        int32_t row;
    };

    void begin(int32_t width, int32_t height);
    Node& node(int32_t column, int32_t row) { return mNodes[getGridCellIndex(column, row, mHeight)]; }
    State stateOf(Node& node) const { return node.visit == mVisit ? node.state : State::Untouched; }
    Mark& mark(int32_t column, int32_t row) { return mMarks[getGridCellIndex(column, row, mHeight)]; }
    int32_t threatAt(int32_t column, int32_t row) {
        const Mark& marked = mark(column, row);
        return marked.threatVisit == mVisit ? marked.threat : 0;
    }
    void markThreats(const std::vector<PathThreat>& threats);
    void closeStart(int32_t column, int32_t row, int32_t h);
    // Calls offer(column, row, node, state) for each neighbour on the grid, in the fills' order, that is
    // not closed and that the unit may step onto.
    template <typename Offer> void forEachSteppable(int32_t column, int32_t row, PathTerrain& terrain, Offer offer);
    void open(int32_t column, int32_t row, Node& node, int64_t g, int32_t h, int32_t parent, int64_t penaltySum);
    // The open node with the smallest (f, column, row), closed; false when none is open.
    bool closeBest(int32_t* column, int32_t* row);

    std::vector<Node> mNodes;
    std::vector<Mark> mMarks;
    bool mHasThreats = false;
    std::vector<OpenEntry> mOpen;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    uint32_t mVisit = 0;
};

PathSearch& mainPathSearch();

// One unit's searches: the mover, and what else the rules ask of the unit and the battle around it.
struct PathQuery {
    MapState::Mover mover;
    // A multi-tile unit that turns as it steps: a step passes when both its tiles do at its facing.
    bool turnsWithSteps = false;
    // The side whose own known mines add no penalty: the active one.
    uintptr_t activeOwner = 0;
    // A mine clearer's fill: enemy mines block single-tile units.
    bool mineClearing = false;
};

// What a unit can spend on a move this turn: its action points, and no more than its fuel when it uses
// fuel.
int32_t getPathBudget(const UnitState& unit, bool usesFuel);

// True where the battle's map has no tile; otherwise the tile's rule for the mover (MapState::isPassableFor),
// false without one.
bool isPassableAt(const BattleState& battle, int32_t column, int32_t row, const MapState::Mover* mover,
                  int32_t rotation, int32_t goalColumn, int32_t goalRow, bool respectFog, bool ignoreUnits,
                  bool ignoreTerrain, bool enemyMinesBlock);
// A path on the battle's map; the threats count only with kPathUseThreats.
PathSearchResult findPath(const BattleState& battle, const PathQuery& query, int32_t fromColumn, int32_t fromRow,
                          int32_t toColumn, int32_t toRow, bool allowOverBudget, int32_t budget, bool respectFog,
                          bool ignoreUnits, const std::vector<PathThreat>& threats, int32_t options);
// The places the mover can end a move on within the budget, its own first.
std::vector<TilePlace> getMovementRangePlaces(const BattleState& battle, const PathQuery& query, int32_t budget);
// The places the mover can reach and stop on within the budget, with every place on the map within the free
// radius of its own and of each such place, whatever stands there; tiles of the blocked types are not
// entered.
std::vector<TilePlace> getReachablePlaces(const BattleState& battle, const PathQuery& query, int32_t budget,
                                          int32_t freeRadius, const std::vector<int32_t>& blockedTileTypes);

} // namespace kestrelmoor
