/*
 * Finds cheapest routes and movement ranges on a hex grid. PathSearch runs a best-first search
 * over a PathTerrain: findPath steers it by the distance to the goal, while flood spreads evenly
 * by cost. MapTerrain answers its questions from the map state and keeps the answers per tile, and
 * the free functions at the end build a terrain for a unit and run the shared search with it. The
 * nodes and the kept answers live on between searches and are told apart by counters, so one
 * search must end before the next terrain is built.
 */
#include "src/rules/PathSearch.h"

#include "src/level/TileTemplate.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/rules/BattleState.h"
#include "src/rules/HexGrid.h"
#include "src/rules/MapLayers.h"
#include "src/rules/MapState.h"
#include "src/rules/UnitState.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace kestrelmoor {

namespace {

// The three penalties steer the choice of route but are summed apart, so that they can be taken
// out of the reported cost.
constexpr int32_t kThreatStep = 20;
constexpr int32_t kImpassablePenalty = 100;
constexpr int32_t kMinePenalty = 20;

// Ties go to the lower column and then the lower row, which makes the order of closing independent
// of the heap's layout. Asking for greater turns the standard max-heap into one that yields the
// smallest f.
bool greaterEntry(int64_t f1, int32_t column1, int32_t row1, int64_t f2, int32_t column2, int32_t row2) {
    if (f1 != f2) {
        return f1 > f2;
    }
    return column1 != column2 ? column1 > column2 : row1 > row2;
}

// Costs are summed in 64 bits and narrowed only for the result.
int32_t clampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

void PathSearch::begin(int32_t width, int32_t height) {
    mWidth = width;
    mHeight = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The arrays grow and never shrink; a smaller map uses their front part. Both are resized
    // together, so one size test covers them.
    if (mNodes.size() < count) {
        mNodes.resize(count);
        mMarks.resize(count);
    }
    mOpen.clear();
    // A new visit number makes every node untouched without clearing them; on the rare wrap-around they
    // are cleared once.
    if (++mVisit == 0) {
        std::fill(mNodes.begin(), mNodes.end(), Node());
        std::fill(mMarks.begin(), mMarks.end(), Mark());
        mVisit = 1;
    }
}

void PathSearch::closeStart(int32_t column, int32_t row, int32_t h) {
    Node& start = node(column, row);
    // The full reset matters: the walk back in findPath ends at a negative parent, and cost and
    // penalty sums of an earlier search would be added to this one.
    start = Node();
    start.visit = mVisit;
    start.state = State::Closed;
    start.h = h;
}

// Neighbour offsets depend on the parity of the row, hence the two tables. Closed nodes are left
// out before the terrain is asked, so a closed node is never opened again within a search.
template <typename Offer>
void PathSearch::forEachSteppable(int32_t column, int32_t row, PathTerrain& terrain, Offer offer) {
    const int32_t parity = getHexRowParity(row);
    for (const int32_t direction : kHexFillOrder[parity]) {
        const HexStep& step = kHexNeighbourSteps[parity][direction];
        const int32_t nextColumn = column + step.column;
        const int32_t nextRow = row + step.row;
        if (nextColumn < 0 || nextRow < 0 || nextColumn >= mWidth || nextRow >= mHeight) {
            continue;
        }
        Node& next = node(nextColumn, nextRow);
        const State state = stateOf(next);
        if (state != State::Closed && terrain.canStep(column, row, nextColumn, nextRow)) {
            offer(nextColumn, nextRow, next, state);
        }
    }
}

// Needs begin first, since it reads the map size and stamps the marks with the current visit
// number. Rings start at distance 1, so a threat does not mark its own tile, and where threats
// overlap the later one in the list sets the value.
void PathSearch::markThreats(const std::vector<PathThreat>& threats) {
    mHasThreats = !threats.empty();
    for (const PathThreat& threat : threats) {
        for (int32_t distance = 1; distance <= threat.reach; ++distance) {
            const std::vector<int> ring = getTileRing(threat.column, threat.row, distance, distance - 1);
            for (size_t i = 1; i + 1 < ring.size(); i += 2) {
                if (ring[i] < 0 || ring[i + 1] < 0 || ring[i] >= mWidth || ring[i + 1] >= mHeight) {
                    continue;
                }
                Mark& marked = mark(ring[i], ring[i + 1]);
                // Falls by one step per ring: a reach of 3 gives 60, 40 and 20 at distances 1, 2
                // and 3.
                marked.threat = kThreatStep * (threat.reach - distance + 1);
                marked.threatVisit = mVisit;
            }
        }
    }
}

// Also used to lower the cost of a node that is open already. The heap cannot change an entry in
// place, so a second one is pushed and closeBest drops the older.
void PathSearch::open(int32_t column, int32_t row, Node& opened, int64_t g, int32_t h, int32_t parent,
                      int64_t penaltySum) {
    opened.visit = mVisit;
    opened.state = State::Open;
    opened.g = g;
    opened.h = h;
    opened.parent = parent;
    opened.penaltySum = penaltySum;
    mOpen.push_back(OpenEntry{g + h, column, row});
    std::push_heap(mOpen.begin(), mOpen.end(), [](const OpenEntry& a, const OpenEntry& b) {
        return greaterEntry(a.f, a.column, a.row, b.f, b.column, b.row);
    });
}

bool PathSearch::closeBest(int32_t* column, int32_t* row) {
    const auto greater = [](const OpenEntry& a, const OpenEntry& b) {
        return greaterEntry(a.f, a.column, a.row, b.f, b.column, b.row);
    };
    // A node opened with f 9 and again with f 7 has two entries: the 7 closes it, and the 9 popped
    // later fails the state test.
    while (!mOpen.empty()) {
        std::pop_heap(mOpen.begin(), mOpen.end(), greater);
        const OpenEntry best = mOpen.back();
        mOpen.pop_back();
        Node& chosen = node(best.column, best.row);
        // Entries left behind by a node that was opened again with a lower cost are stale.
        if (stateOf(chosen) != State::Open || chosen.g + chosen.h != best.f) {
            continue;
        }
        chosen.state = State::Closed;
        *column = best.column;
        *row = best.row;
        return true;
    }
    // The outputs are left as they were.
    return false;
}

PathSearchResult PathSearch::findPath(int32_t width, int32_t height, PathTerrain& terrain, int32_t fromColumn,
                                      int32_t fromRow, int32_t toColumn, int32_t toRow, bool allowOverBudget,
                                      int32_t budget, const std::vector<PathThreat>& threats) {
    PathSearchResult found;
    // Comes before the bounds test, so equal places count as found even off the map.
    if (fromColumn == toColumn && fromRow == toRow) {
        found.result = kPathFound;
        return found;
    }
    // The goal is not tested: one off the map is never offered, and the search ends when nothing
    // is left open.
    if (fromColumn < 0 || fromRow < 0 || fromColumn >= width || fromRow >= height) {
        return found;
    }
    // The order matters: begin sets the size and the visit number that the next two calls rely on.
    begin(width, height);
    markThreats(threats);
    closeStart(fromColumn, fromRow, getHexDistance(fromColumn, fromRow, toColumn, toRow));

    int32_t column = fromColumn;
    int32_t row = fromRow;
    int64_t cost = 0;
    for (;;) {
        // The reference stays valid through the offers: the arrays do not grow during a search,
        // and the current node is closed, so no offer rewrites it.
        const Node& current = node(column, row);
        const auto currentIndex = static_cast<int32_t>(getGridCellIndex(column, row, height));
        forEachSteppable(column, row, terrain, [&](int32_t nextColumn, int32_t nextRow, Node& next, State state) {
            int64_t penalty =
                (mHasThreats ? threatAt(nextColumn, nextRow) : 0) + terrain.getPenalty(nextColumn, nextRow);
            const int32_t stepCost = terrain.getStepCost(nextColumn, nextRow);
            // A negative step would make closed terrain attractive. A cost of -1 becomes 99 in g,
            // while the reported cost still counts the -1.
            if (stepCost < 0) {
                penalty += kImpassablePenalty;
            }
            const int64_t g = current.g + stepCost + penalty;
            // On equal cost the earlier parent stays.
            if (state == State::Open && g >= next.g) {
                return;
            }
            open(nextColumn, nextRow, next, g, getHexDistance(nextColumn, nextRow, toColumn, toRow), currentIndex,
                 current.penaltySum + penalty);
        });
        if (!closeBest(&column, &row)) {
            return found;
        }
        // Tested when the goal closes, not when it is opened, because a cheaper way to it may
        // still turn up while it is open.
        if (column == toColumn && row == toRow) {
            const Node& goal = node(column, row);
            // Three steps of cost 2 with a mine penalty of 20 on one of them give a g of 26 and a
            // cost of 6.
            cost = goal.g - goal.penaltySum;
            break;
        }
    }
    // Only the chosen route is measured. The search does not go on to look for one that costs less
    // but carries more penalties.
    if (cost > budget && !allowOverBudget) {
        return found;
    }
    found.result = kPathFound;
    found.cost = clampToInt(cost);
    // Follows the parents from the goal and stops at the start, which is not listed itself. An
    // index holds column times height plus row: with a height of 10, index 34 is column 3, row 4.
    for (auto index = static_cast<int32_t>(getGridCellIndex(toColumn, toRow, height)); mNodes[static_cast<size_t>(index)].parent >= 0;
         index = mNodes[static_cast<size_t>(index)].parent) {
        const int32_t parent = mNodes[static_cast<size_t>(index)].parent;
        found.steps.push_back(index / height);
        found.steps.push_back(index % height);
        found.directions.push_back(getHexDirectionTo(parent / height, parent % height, index / height, index % height));
    }
    // Collected from the goal back: turn the pairs, not the numbers within them.
    const size_t stepCount = found.directions.size();
    // With three steps, the pair at 0 and 1 trades places with the pair at 4 and 5, and the middle
    // pair stays.
    for (size_t i = 0; i < stepCount / 2; ++i) {
        std::swap(found.steps[2 * i], found.steps[2 * (stepCount - 1 - i)]);
        std::swap(found.steps[2 * i + 1], found.steps[2 * (stepCount - 1 - i) + 1]);
        std::swap(found.directions[i], found.directions[stepCount - 1 - i]);
    }
    return found;
}

// With h at 0 nodes close by cost alone. The result lists stops in the order they were found and
// leaves out the start, which is closed before the first offer.
std::vector<std::pair<int32_t, int32_t>> PathSearch::flood(int32_t width, int32_t height, PathTerrain& terrain,
                                                           int32_t startColumn, int32_t startRow, int32_t budget) {
    std::vector<std::pair<int32_t, int32_t>> reached;
    if (startColumn < 0 || startRow < 0 || startColumn >= width || startRow >= height) {
        return reached;
    }
    begin(width, height);
    closeStart(startColumn, startRow, 0);
    // Stopping on g is only right when no penalty is in it: a g of 25 with a penalty of 20 is a
    // cost of 5 and still fits a budget of 6. Otherwise everything that can be stepped on is
    // searched.
    const bool bounded = terrain.stopsPastBudget();
    int32_t column = startColumn;
    int32_t row = startRow;
    do {
        const Node& current = node(column, row);
        // Nodes close in order of cost: every one left costs more than the budget too.
        if (bounded && current.g > budget) {
            break;
        }
        const auto currentIndex = static_cast<int32_t>(getGridCellIndex(column, row, height));
        forEachSteppable(column, row, terrain, [&](int32_t nextColumn, int32_t nextRow, Node& next, State state) {
            const int32_t penalty = terrain.getPenalty(nextColumn, nextRow);
            const int64_t g = current.g + penalty + terrain.getStepCost(nextColumn, nextRow);
            if (state == State::Open && g >= next.g) {
                return;
            }
            open(nextColumn, nextRow, next, g, 0, currentIndex, current.penaltySum + penalty);
            // The mark is kept apart from the node, so a place opened again at a lower cost is
            // listed once. One that was over budget at first can still be listed when a cheaper
            // way reaches it.
            Mark& listed = mark(nextColumn, nextRow);
            if (g - next.penaltySum <= budget && listed.listedVisit != mVisit && terrain.isStop(nextColumn, nextRow)) {
                listed.listedVisit = mVisit;
                reached.emplace_back(nextColumn, nextRow);
            }
        });
    } while (closeBest(&column, &row));
    return reached;
}

// Shared by the callers so that the arrays are reused; it holds the state of one search at a time.
PathSearch& mainPathSearch() {
    static PathSearch search;
    return search;
}

namespace {

// A lasting empty list lets findPath choose between two references without copying the threats.
const std::vector<PathThreat>& noThreats() {
    static const std::vector<PathThreat> none;
    return none;
}

// The map state's tile rules for one unit and one search. A tile is offered from up to six neighbours, so
// what the search asks of it is kept, compactly, the first time: its cost, penalty and passability per
// facing. The answers are kept between searches and told apart by a search number.
class MapTerrain : public PathTerrain {
public:
    // The battle must have a map, as it is dereferenced here; the callers test for that first.
    // Raising the search number makes the answers kept for an earlier unit count as not asked.
    MapTerrain(const BattleState& battle, const PathQuery& query, const TileState* goal, bool respectFog,
               bool ignoreUnits, bool ignoreTerrain, bool singleTileMinesBlock)
        : mBattle(battle), mState(*battle.getMap()), mMover(query.mover), mGoal(goal), mRespectFog(respectFog),
          mIgnoreUnits(ignoreUnits), mIgnoreTerrain(ignoreTerrain), mSingleTileMinesBlock(singleTileMinesBlock),
          mActivePlayer(query.activeOwner) {
        mTurnsWithSteps = mMover.footprintSize >= 2 && query.turnsWithSteps;
        std::vector<TileAnswers>& answers = cache();
        const size_t count = static_cast<size_t>(mState.getWidth()) * static_cast<size_t>(mState.getHeight());
        if (answers.size() < count) {
            answers.resize(count);
        }
        // Number 0 is skipped because it marks answers that were never filled.
        if (++search() == 0) {
            std::fill(answers.begin(), answers.end(), TileAnswers());
            search() = 1;
        }
        // A unit's step cost depends on the tile's type alone.
        bool noNegativeCost = true;
        for (int32_t type = 0; type < TileTemplate::getCount(); ++type) {
            mCostByType.push_back(mMover.getMovementCost(type));
            // -1 closes the terrain to the unit.
            noNegativeCost = noNegativeCost && mCostByType.back() >= -1;
        }
        // A multi-tile unit crosses its own footprint at negative cost; a known enemy mine adds a penalty.
        mStopsPastBudget = mMover.footprintSize < 2 && noNegativeCost && !anyPenalisedMine();
    }

    bool stopsPastBudget() const override { return mStopsPastBudget; }

    // Call before the search, since the result is kept with a tile's first answers. Only the
    // pointer is stored, so the list must outlive the search.
    void setBlockedTileTypes(const std::vector<int32_t>* blocked) { mBlockedTileTypes = blocked; }
    // Until this is called, isStop accepts every tile.
    void setStopRule(bool anyUnitBlocksStop) {
        mStopsChecked = true;
        mAnyUnitBlocksStop = anyUnitBlocksStop;
    }

    // Without turning, only the tile stepped on is asked, in the unit's own facing. A multi-tile
    // unit that turns with its steps must fit in the new facing both on that tile and on the one
    // it leaves.
    bool canStep(int32_t fromColumn, int32_t fromRow, int32_t column, int32_t row) override {
        TileAnswers& to = answersAt(column, row);
        if (to.blockedType) {
            return false;
        }
        if (!mTurnsWithSteps) {
            return passes(to, column, row, kOwnFacingSlot);
        }
        const int32_t direction = getHexDirectionTo(fromColumn, fromRow, column, row);
        // Places that are not neighbours have no direction to turn to.
        if (direction < 0) {
            return false;
        }
        const int32_t mirrored = getMirroredHexDirection(direction);
        return passes(to, column, row, mirrored) && passes(answersAt(fromColumn, fromRow), fromColumn, fromRow, mirrored);
    }

    int32_t getStepCost(int32_t column, int32_t row) override { return answersAt(column, row).stepCost; }

    int32_t getPenalty(int32_t column, int32_t row) override { return answersAt(column, row).penalty; }

    bool isStop(int32_t column, int32_t row) override {
        if (!mStopsChecked) {
            return true;
        }
        const TileState& tile = *mState.getTile(column, row);
        if (tile.isBare()) {
            return true;
        }
        for (const UnitState* other : tile.getUnits(mBattle)) {
            // Skipped so that the range does not give the unit away; the tile is offered as a
            // stop.
            if (other->isInvisible()) {
                continue;
            }
            // The last case covers two aircraft on different layers: a landed mover on layer 10
            // cannot stop under one flying on layer 12, though isSameLayer tells them apart.
            if (mAnyUnitBlocksStop || isSameLayer(other->layer, mMover.layer) ||
                (mMover.layer != kFlyingLayer && mMover.aircraft && other->aircraft)) {
                return false;
            }
        }
        const UnitState* mine = tile.getMine(mBattle);
        // A mover on the ground layer may cross a mine of its own side but not stop on it.
        return !(mine && mMover.layer == kGroundLayer && mine->owner == mMover.owner);
    }

private:
    // Follows the six facings, so a facing can serve as its own slot number.
    static constexpr int32_t kOwnFacingSlot = 6;

    // Per facing slot (0 to 5 a multi-tile unit's facing, 6 its own): 0 not asked yet, 1 passable, 2 closed.
    struct TileAnswers {
        uint32_t search = 0;
        int32_t stepCost = 0;
        int32_t penalty = 0;
        bool blockedType = false;
        bool bare = false;
        uint8_t passable[7] = {};
    };

    // One store for all terrains, whatever the unit; only the search number tells their answers
    // apart.
    static std::vector<TileAnswers>& cache() {
        static std::vector<TileAnswers> answers;
        return answers;
    }
    static uint32_t& search() {
        static uint32_t number = 0;
        return number;
    }

    TileAnswers& answersAt(int32_t column, int32_t row) {
        TileAnswers& answers = cache()[getGridCellIndex(column, row, mState.getHeight())];
        // The first question about a tile in this search wipes the old record, which also sets the
        // passable slots back to not asked.
        if (answers.search != search()) {
            const TileState& tile = *mState.getTile(column, row);
            answers = TileAnswers();
            answers.search = search();
            answers.bare = tile.isBare();
            // A negative type becomes a huge index here, fails the size test and goes to
            // getMovementCost instead of the table.
            const auto type = static_cast<size_t>(tile.type);
            answers.stepCost = type < mCostByType.size() ? mCostByType[type] : mMover.getMovementCost(tile.type);
            answers.penalty = !answers.bare && isPenalised(tile.getMine(mBattle)) ? kMinePenalty : 0;
            answers.blockedType = mBlockedTileTypes &&
                                  std::find(mBlockedTileTypes->begin(), mBlockedTileTypes->end(), tile.type) !=
                                      mBlockedTileTypes->end();
        }
        return answers;
    }

    // Compares with the active owner of the query, not with the mover's owner. The test of the
    // mine flag is needed because anyPenalisedMine passes in every unit of the battle.
    bool isPenalised(const UnitState* mine) const {
        return mine && mine->mine && mine->mineRevealed && mine->owner != mActivePlayer;
    }

    bool anyPenalisedMine() const {
        for (const auto& entry : mBattle.getUnits()) {
            if (isPenalised(entry.second.get())) {
                return true;
            }
        }
        return false;
    }

    bool passes(TileAnswers& answers, int32_t column, int32_t row, int32_t slot) {
        uint8_t& answer = answers.passable[slot];
        if (answer == 0) {
            const bool ownFacing = slot == kOwnFacingSlot;
            const TileState& tile = *mState.getTile(column, row);
            // A single-tile unit on a bare tile needs the terrain rules alone, which spares the
            // unit lookups. Enemy mines close a tile only in the own facing slot; turned steps
            // pass false for them.
            const bool passable =
                answers.bare && mMover.footprintSize < 2
                    ? mState.passesTerrain(mMover, tile, mIgnoreTerrain)
                    : mState.isPassableFor(mBattle, mMover, tile, column, row, ownFacing ? mMover.facing : slot,
                                           mRespectFog, mIgnoreUnits, mGoal, mIgnoreTerrain,
                                           ownFacing && mSingleTileMinesBlock);
            answer = passable ? 1 : 2;
        }
        return answer == 1;
    }

    const BattleState& mBattle;
    const MapState& mState;
    // A copy, unlike the battle and the map state, which must outlive the terrain.
    const MapState::Mover mMover;
    const TileState* mGoal;
    bool mRespectFog;
    bool mIgnoreUnits;
    bool mIgnoreTerrain;
    bool mSingleTileMinesBlock;
    uintptr_t mActivePlayer = 0;
    bool mTurnsWithSteps = false;
    const std::vector<int32_t>* mBlockedTileTypes = nullptr;
    bool mStopsChecked = false;
    bool mAnyUnitBlocksStop = false;
    bool mStopsPastBudget = false;
    std::vector<int32_t> mCostByType;
};

// A list of blocked types, even an empty one, selects the reachable mode: any visible unit then
// forbids a stop, the free radius applies, and mine clearing makes enemy mines close tiles. Null
// gives the plain movement range.
std::vector<TilePlace> fill(const BattleState& battle, const PathQuery& query, int32_t budget, int32_t freeRadius,
                            const std::vector<int32_t>* blockedTileTypes) {
    std::vector<TilePlace> places;
    const MapState* state = battle.getMap();
    const int32_t startColumn = query.mover.column;
    const int32_t startRow = query.mover.row;
    // Must come before the terrain is built, which dereferences the map.
    if (!state || !state->getTile(startColumn, startRow)) {
        return places;
    }
    const bool reachable = blockedTileTypes != nullptr;
    // The free radii of nearby stops overlap, so each place is ticked off when it is first added.
    std::vector<bool> listed(static_cast<size_t>(state->getWidth()) * static_cast<size_t>(state->getHeight()));
    const auto addOnce = [&](int32_t column, int32_t row) {
        const size_t index = getGridCellIndex(column, row, state->getHeight());
        if (!listed[index]) {
            listed[index] = true;
            places.emplace_back(column, row);
        }
    };
    const auto addWithFreeRadius = [&](int32_t column, int32_t row) {
        addOnce(column, row);
        if (reachable && freeRadius > 0) {
            // These places are added by distance alone; whether the unit could enter them is not
            // asked.
            for (const auto& [freeColumn, freeRow] : state->getPlacesInRange(column, row, freeRadius, false)) {
                addOnce(freeColumn, freeRow);
            }
        }
    };
    // flood leaves out the start, so it is added here and comes first in the result.
    addWithFreeRadius(startColumn, startRow);
    MapTerrain terrain(battle, query, nullptr, true, false, false, reachable && query.mineClearing);
    terrain.setBlockedTileTypes(blockedTileTypes);
    terrain.setStopRule(reachable);
    for (const auto& [column, row] :
         mainPathSearch().flood(state->getWidth(), state->getHeight(), terrain, startColumn, startRow, budget)) {
        addWithFreeRadius(column, row);
    }
    return places;
}

} // namespace

// With 8 action points and 5 fuel the budget is 5 for a unit that uses fuel, and 8 otherwise.
int32_t getPathBudget(const UnitState& unit, bool usesFuel) {
    return usesFuel ? std::min(unit.actionPoints, unit.fuel) : unit.actionPoints;
}

bool isPassableAt(const BattleState& battle, int32_t column, int32_t row, const MapState::Mover* mover,
                  int32_t rotation, int32_t goalColumn, int32_t goalRow, bool respectFog, bool ignoreUnits,
                  bool ignoreTerrain, bool enemyMinesBlock) {
    const MapState* state = battle.getMap();
    const TileState* tile = state ? state->getTile(column, row) : nullptr;
    if (!tile) {
        // A place off the map, or a battle without a map, counts as passable; on a real tile a
        // null mover does not pass.
        return true;
    }
    return mover && state->isPassableFor(battle, *mover, *tile, column, row, rotation, respectFog, ignoreUnits,
                                         state->getTile(goalColumn, goalRow), ignoreTerrain, enemyMinesBlock);
}

PathSearchResult findPath(const BattleState& battle, const PathQuery& query, int32_t fromColumn, int32_t fromRow,
                          int32_t toColumn, int32_t toRow, bool allowOverBudget, int32_t budget, bool respectFog,
                          bool ignoreUnits, const std::vector<PathThreat>& threats, int32_t options) {
    PathSearchResult found;
    if (fromColumn == toColumn && fromRow == toRow) {
        found.result = kPathFound;
        return found;
    }
    const MapState* state = battle.getMap();
    const bool ignoreTerrain = (options & kPathIgnoreTerrain) != 0;
    if (!state) {
        return found;
    }
    // A rotation of -1 tests the start tile alone, without the rest of the footprint, and enemy
    // mines there do not close it.
    if ((options & kPathCheckStartTile) != 0 &&
        !isPassableAt(battle, fromColumn, fromRow, &query.mover, -1, toColumn, toRow, respectFog, ignoreUnits,
                      ignoreTerrain, false)) {
        return found;
    }
    // A goal off the map gives a null record, so no tile is treated as the goal.
    MapTerrain terrain(battle, query, state->getTile(toColumn, toRow), respectFog, ignoreUnits, ignoreTerrain,
                       query.mineClearing);
    return mainPathSearch().findPath(state->getWidth(), state->getHeight(), terrain, fromColumn, fromRow, toColumn,
                                     toRow, allowOverBudget, budget, (options & kPathUseThreats) != 0 ? threats
                                                                                                    : noThreats());
}

std::vector<TilePlace> getMovementRangePlaces(const BattleState& battle, const PathQuery& query, int32_t budget) {
    return fill(battle, query, budget, 0, nullptr);
}

// The address is never null, so an empty list of blocked types still selects the reachable mode of
// fill.
std::vector<TilePlace> getReachablePlaces(const BattleState& battle, const PathQuery& query, int32_t budget,
                                          int32_t freeRadius, const std::vector<int32_t>& blockedTileTypes) {
    return fill(battle, query, budget, freeRadius, &blockedTileTypes);
}

} // namespace kestrelmoor
