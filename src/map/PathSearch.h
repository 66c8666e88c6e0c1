#pragma once

// Path search on the offset hex grid: a best-first (A*) search between two tiles with step costs, threat
// penalties and a cost budget, and the flood fills that list the tiles a unit can reach this turn. The
// search itself works on plain data (a PathTerrain answers for the ground); findPath, the movement range
// and the reachable tiles put the rules of the current map state (MapState::current) behind it. Between
// nodes of equal f the smaller column, then the smaller row, is expanded first. Main thread only.

#include "src/map/MapState.h"
#include "src/rules/HexGrid.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kestrelmoor {

class HexTile;
class AiData;
class Unit;

// findPath options: any bit of the low byte ignores terrain, bit 8 avoids the enemies the computer
// remembers, any bit of the third byte checks the start tile first.
constexpr int32_t kPathIgnoreTerrain = 0xFF;
constexpr int32_t kPathUseThreats = 0x100;
constexpr int32_t kPathCheckStartTile = 0xFF0000;

constexpr int32_t kPathFound = 1;
constexpr int32_t kPathNotFound = 2;

// True only while a mine clearer lists the tiles it can reach: enemy mines then block single-tile units.
extern bool mineClearingSearch;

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

// True where the map has no tile; otherwise the tile's rule for the unit (MapState::isPassableFor).
bool isPassableAt(int32_t column, int32_t row, const Unit* unit, int32_t rotation, int32_t goalColumn,
                  int32_t goalRow, bool respectFog, bool ignoreUnits, bool ignoreTerrain, bool enemyMinesBlock);

// One search as it was asked for: findPath, or a fill of a unit's movement range or reachable places.
struct PathSearchCall {
    enum Kind { kPath, kMovementRange, kReachable };
    Kind kind = kPath;
    const Unit* unit = nullptr;
    int32_t fromColumn = 0;
    int32_t fromRow = 0;
    int32_t toColumn = 0;
    int32_t toRow = 0;
    bool allowOverBudget = false;
    int32_t budget = 0;
    bool respectFog = false;
    bool ignoreUnits = false;
    const AiData* threats = nullptr;
    int32_t options = 0;
    // Reachable places only.
    int32_t freeRadius = 0;
    std::vector<int32_t> blockedTileTypes;
};
// Benchmarks list the searches a computer turn makes, to time the same searches alone; null stops it.
// Replays a logged search.
void repeatPathSearch(const PathSearchCall& call);
void setPathSearchLog(std::vector<PathSearchCall>* log);

// A path on the current map for the unit; threats count only with kPathUseThreats and a memory.
PathSearchResult findPath(const Unit* unit, int32_t fromColumn, int32_t fromRow, int32_t toColumn,
                          int32_t toRow, bool allowOverBudget, int32_t budget, bool respectFog, bool ignoreUnits,
                          const AiData* threats, int32_t options);
// The places the unit can end a move on this turn, its own first.
std::vector<TilePlace> getMovementRangePlaces(const Unit* unit);
// The places the unit can reach and stop on this turn, with every place on the map within the free radius
// of its own and of each such place, whatever stands there; tiles of the blocked types are not entered.
std::vector<TilePlace> getReachablePlaces(const Unit* unit, int32_t freeRadius,
                                          const std::vector<int32_t>& blockedTileTypes);
// The current map's tiles at those places.
std::vector<HexTile*> getMovementRange(const Unit* unit);
std::vector<HexTile*> getReachableTiles(const Unit* unit, int32_t freeRadius, const std::vector<int32_t>& blockedTileTypes);

} // namespace kestrelmoor
