/*
 * Finds the candidate tiles seen from an origin by walking precomputed lines outward and stopping
 * at blockers. The two public functions wrap the battle's map in a MapBlockers and call the shared
 * tracer, which takes its lines from RingLines as steps relative to the origin and marks tiles in
 * per-tile arrays. A mark counts only when it equals the current tracing's number, so nothing is
 * cleared between calls. A memo can short-cut the whole tracing, but only after the blockers have
 * confirmed their earlier answers.
 */
#include "src/rules/LineOfSight.h"

#include "src/rules/BattleState.h"
#include "src/rules/HexGrid.h"
#include "src/rules/MapState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrelmoor {

namespace {

// Lines reach at least this far, whatever the range.
constexpr int32_t kShortestLine = 5;
// The lines of rings up to this radius are kept between tracings; wider rings are rare and costly to keep.
constexpr int32_t kWidestKeptRing = 16;

// Calls visit(column, row) for each tile the line from the origin to the target steps on, the target last.
template <typename Visit>
void walkLine(int32_t originColumn, int32_t originRow, int32_t targetColumn, int32_t targetRow, Visit visit) {
    // All arithmetic is in whole numbers: e is a running error that decides between a step along
    // the row and a diagonal one. From (0, 0) to (2, 1), dx is 3, g is 6 and e starts at -12; the
    // walk visits (1, 0), (1, 1) and (2, 1). With both tiles in one row ady is 0, e stays at -2g
    // and the line runs straight along the row.
    const int32_t dx = (targetColumn + getHexRowParity(targetRow)) - (originColumn + getHexRowParity(originRow));
    const int32_t g = 2 * std::abs(dx);
    const int32_t sx = dx < 0 ? -1 : 1;
    const int32_t dy = targetRow - originRow;
    const int32_t ady = std::abs(dy);
    const int32_t sy = dy < 0 ? -1 : 1;
    int32_t e = -2 * g;
    int32_t column = originColumn;
    int32_t row = originRow;
    // The column change depends on the row being left, so it must be worked out before the row
    // moves: going right keeps the column from an even row and adds one from an odd row; going
    // left takes one off from an even row and keeps it from an odd one.
    const auto diagonal = [&column, &row](int32_t xDirection, int32_t rowDirection) {
        column += xDirection == 1 ? getHexRowParity(row) : getHexRowParity(row) - 1;
        row += rowDirection;
    };
    while (column != targetColumn || row != targetRow) {
        // This step leans against sx, which lets a steep line take in tiles on both sides. From
        // (0, 0) to (0, 2) the walk is (-1, 1), (0, 1), (0, 2): three steps for a distance of 2,
        // so a step's number is not its distance.
        if (e >= 0) {
            diagonal(-sx, sy);
            e -= 3 * (g + ady);
        } else {
            e += 3 * ady;
            if (e > -g) {
                diagonal(sx, sy);
                e -= 3 * g;
            } else if (e < -3 * g) {
                diagonal(sx, -sy);
                e += 3 * g;
            } else {
                column += sx;
                e += 3 * ady;
            }
        }
        visit(column, row);
    }
}

} // namespace

// The lines from an origin to the tiles of its ring, as steps relative to the origin. They depend only on
// the parity of the origin's row and the ring's radii, so one walk serves every tracing from such an
// origin.
struct SightLineTracer::RingLines {
    struct Step {
        int32_t column;
        int32_t row;
        // From the origin.
        int32_t distance;
    };
    // Per line its target, and where its steps end.
    std::vector<std::pair<int32_t, int32_t>> targets;
    // Exclusive ends into steps; a line begins where the one before it ended.
    std::vector<size_t> ends;
    std::vector<Step> steps;
    // The tiles some line steps on, in a box around the origin: no tracing can list another.
    int32_t lowColumn = 0;
    int32_t lowRow = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<bool> stepped;

    void walk(int32_t originColumn, int32_t originRow, int32_t outerRadius, int32_t innerRadius) {
        targets.clear();
        ends.clear();
        steps.clear();
        const std::vector<int> ring = getTileRing(originColumn, originRow, outerRadius, innerRadius);
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            // The ring lists its centre when the inner radius is 0 or below, and a line to the
            // origin itself would have no steps.
            if (ring[i] == originColumn && ring[i + 1] == originRow) {
                continue;
            }
            targets.emplace_back(ring[i] - originColumn, ring[i + 1] - originRow);
            walkLine(originColumn, originRow, ring[i], ring[i + 1], [this, originColumn, originRow](int32_t c, int32_t r) {
                steps.push_back(Step{c - originColumn, r - originRow, 0});
            });
            ends.push_back(steps.size());
        }
        // The box starts from the origin's own offset (0, 0), so it contains the origin and is at
        // least 1 x 1 even without steps.
        int32_t highColumn = 0;
        int32_t highRow = 0;
        lowColumn = 0;
        lowRow = 0;
        for (const Step& step : steps) {
            lowColumn = std::min(lowColumn, step.column);
            lowRow = std::min(lowRow, step.row);
            highColumn = std::max(highColumn, step.column);
            highRow = std::max(highRow, step.row);
        }
        columns = highColumn - lowColumn + 1;
        rows = highRow - lowRow + 1;
        stepped.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), false);
        for (Step& step : steps) {
            step.distance = getHexDistance(originColumn, originRow, originColumn + step.column, originRow + step.row);
            stepped[index(step.column, step.row)] = true;
        }
    }

    // Takes an offset from the origin, not a map position. The box test must come first, as index
    // is meaningless outside the box.
    bool steppedOn(int32_t column, int32_t row) const {
        return column >= lowColumn && row >= lowRow && column < lowColumn + columns && row < lowRow + rows &&
               stepped[index(column, row)];
    }

private:
    size_t index(int32_t column, int32_t row) const {
        return static_cast<size_t>(column - lowColumn) * static_cast<size_t>(rows) + static_cast<size_t>(row - lowRow);
    }
};

SightLineTracer::SightLineTracer() = default;
SightLineTracer::~SightLineTracer() = default;

// The result stays owned by the tracer. Lines of a wide ring are overwritten by the next wide
// ring, while kept ones last as long as the tracer.
const SightLineTracer::RingLines& SightLineTracer::ringLines(int32_t originColumn, int32_t originRow,
                                                             int32_t outerRadius, int32_t innerRadius) {
    if (outerRadius > kWidestKeptRing) {
        if (!mPassingLines) {
            mPassingLines = std::make_unique<RingLines>();
        }
        mPassingLines->walk(originColumn, originRow, outerRadius, innerRadius);
        return *mPassingLines;
    }
    // Inner radii of 0 and below give the same ring, and so do those of the outer radius and above.
    const int32_t inner = std::clamp(innerRadius, 0, std::max(outerRadius, 0));
    const int32_t parity = getHexRowParity(originRow);
    // The key's first use inserts an empty pointer, which is then filled by a walk from (0, 0) or
    // (0, 1): the row's parity stands in for the real origin.
    std::unique_ptr<RingLines>& kept = mKeptLines[{parity, {outerRadius, inner}}];
    if (!kept) {
        kept = std::make_unique<RingLines>();
        kept->walk(0, parity, outerRadius, inner);
    }
    return *kept;
}

// Lines run past the map's edge, so the bounds are tested before the mark is looked up.
bool SightLineTracer::isCandidate(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < mWidth && row < mHeight &&
           mCandidateVisit[getGridCellIndex(column, row, mHeight)] == mVisit;
}

// The blockers are called in the middle of a tracing and must not start another on the same
// tracer, which would change the marks, the grid size and possibly the lines in use.
std::vector<int32_t> SightLineTracer::trace(int32_t width, int32_t height, const HexMetrics& metrics, float tileWidth,
                                            int32_t originColumn, int32_t originRow, int32_t range,
                                            const std::vector<int32_t>& candidates, bool includeOrigin,
                                            int32_t innerRadius, LineBlockers& blockers, SightLineMemo* memo) {
    // The inputs are compared before any blocker is asked, so the remembered tiles are known to
    // lie on a grid of the same size. One differing answer is enough to trace again.
    if (memo && memo->mValid && memo->mWidth == width && memo->mHeight == height &&
        memo->mColumnWidth == metrics.columnWidth && memo->mRowSpacing == metrics.rowSpacing &&
        memo->mTileWidth == tileWidth && memo->mOriginColumn == originColumn && memo->mOriginRow == originRow &&
        memo->mRange == range && memo->mIncludeOrigin == includeOrigin && memo->mInnerRadius == innerRadius &&
        memo->mCandidates == candidates &&
        std::all_of(memo->mAnswers.begin(), memo->mAnswers.end(), [&blockers](const SightLineMemo::Answer& answer) {
            return blockers.blocks(answer.column, answer.row) == answer.blocks;
        })) {
        return memo->mResult;
    }
    // The memo is invalid while its answers are gathered anew, since they no longer belong to the
    // stored result.
    if (memo) {
        memo->mValid = false;
        memo->mAnswers.clear();
    }
    std::vector<int32_t> result;
    result.reserve(candidates.size() + 3);
    result.push_back(1);
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    const size_t cells = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
    // The arrays only grow. A cell may have stood for another tile under another grid height,
    // which does no harm because its old mark differs from the new tracing's number.
    if (mCandidateVisit.size() < cells) {
        mCandidateVisit.resize(cells, 0);
        mListedVisit.resize(cells, 0);
        mBlockVisit.resize(cells, 0);
        mBlocks.resize(cells, false);
    }
    // Fresh cells hold 0, so 0 must never be a tracing's number. When the counter wraps, the old
    // marks are wiped, or one from long ago could match again.
    if (++mVisit == 0) {
        for (std::vector<uint32_t>* visits : {&mCandidateVisit, &mListedVisit, &mBlockVisit}) {
            std::fill(visits->begin(), visits->end(), 0);
        }
        mVisit = 1;
    }
    const auto index = [this](int32_t column, int32_t row) { return getGridCellIndex(column, row, mHeight); };
    const RingLines& lines = ringLines(originColumn, originRow, std::max(range, kShortestLine), innerRadius);
    const auto onMap = [this](int32_t column, int32_t row) {
        return column >= 0 && row >= 0 && column < mWidth && row < mHeight;
    };
    // Each step of a line moves to a neighbouring tile and never comes back more than one tile closer to
    // the origin than it has been, so a line that has gone two tiles past the farthest candidate meets
    // none again and ends there. Once every candidate a line could step on is listed, no line adds more.
    int32_t farthest = -1;
    size_t unlisted = 0;
    for (size_t i = 1; i + 1 < candidates.size(); i += 2) {
        const int32_t column = candidates[i];
        const int32_t row = candidates[i + 1];
        if (onMap(column, row)) {
            const size_t at = index(column, row);
            // Counting before marking makes a candidate given twice count once. Those no line
            // steps on are left out, as they would keep the count above 0 and the early end would
            // never come.
            if (mCandidateVisit[at] != mVisit && lines.steppedOn(column - originColumn, row - originRow)) {
                ++unlisted;
            }
            mCandidateVisit[at] = mVisit;
            farthest = std::max(farthest, getHexDistance(originColumn, originRow, column, row));
        }
    }
    // The origin is listed whether or not it is a candidate or on the map. Marking it keeps a line
    // from listing it twice, and it leaves the count if it was included there.
    if (includeOrigin) {
        result.push_back(originColumn);
        result.push_back(originRow);
        if (onMap(originColumn, originRow)) {
            const size_t at = index(originColumn, originRow);
            if (mCandidateVisit[at] == mVisit && lines.steppedOn(0, 0)) {
                --unlisted;
            }
            mListedVisit[at] = mVisit;
        }
    }
    const gannet::GNPoint origin = getHexTilePosition(metrics, originColumn, originRow);
    size_t first = 0;
    for (size_t line = 0; line < lines.targets.size() && farthest >= 0 && unlisted > 0; ++line) {
        // Both ends are set before the off-map test, so that a skipped line still leaves the next
        // one its right beginning.
        const size_t begin = first;
        first = lines.ends[line];
        const int32_t targetColumn = originColumn + lines.targets[line].first;
        const int32_t targetRow = originRow + lines.targets[line].second;
        if (!onMap(targetColumn, targetRow)) {
            continue;
        }
        // The straight line is measured when a line first meets an unlisted candidate.
        bool measured = false;
        float t = 0.0f;
        float u = 0.0f;
        float length = 0.0f;
        for (size_t step = begin; step < first; ++step) {
            const int32_t column = originColumn + lines.steps[step].column;
            const int32_t row = originRow + lines.steps[step].row;
            if (!isCandidate(column, row)) {
                // With the farthest candidate at distance 3, a step at distance 4 is passed over
                // and one at 5 ends the line. Tiles that are no candidates never block, as the
                // blockers are not asked about them.
                if (lines.steps[step].distance > farthest + 1) {
                    break;
                }
                continue;
            }
            const size_t at = index(column, row);
            if (mListedVisit[at] != mVisit) {
                if (!measured) {
                    const gannet::GNPoint target = getHexTilePosition(metrics, targetColumn, targetRow);
                    t = static_cast<float>(truncateTowardZero(target.x - origin.x));
                    u = static_cast<float>(truncateTowardZero(target.y - origin.y));
                    length = std::sqrt(t * t + u * u);
                    measured = true;
                }
                const gannet::GNPoint passed = getHexTilePosition(metrics, column, row);
                const auto px = static_cast<float>(truncateTowardZero(passed.x - origin.x));
                const auto py = static_cast<float>(truncateTowardZero(passed.y - origin.y));
                // The cross product with the line's unit vector gives the tile centre's distance
                // from the straight line. For a line of 300 points due right and tiles 60 wide, a
                // centre 20 points off gives 0.33 and is listed; one 45 off gives 0.75 and is not,
                // though another line may still list it.
                if (std::fabs((u / length) * px - (t / length) * py) / tileWidth < 0.5f) {
                    mListedVisit[at] = mVisit;
                    result.push_back(column);
                    result.push_back(row);
                    --unlisted;
                }
            }
            // Asked even when the tile was listed before or failed the distance test, as it can
            // end this line all the same. The answer is kept for the tracing, so later lines do
            // not ask again.
            if (mBlockVisit[at] != mVisit) {
                mBlockVisit[at] = mVisit;
                mBlocks[at] = blockers.blocks(column, row);
                if (memo) {
                    memo->mAnswers.push_back(SightLineMemo::Answer{column, row, mBlocks[at]});
                }
            }
            // Tested after the listing, so a blocking tile can itself be seen.
            if (mBlocks[at]) {
                break;
            }
        }
    }
    result[0] = static_cast<int32_t>(result.size());
    // These are the inputs compared at the top. An input of the tracing missing from either place
    // would let an old result pass for a new one.
    if (memo) {
        memo->mValid = true;
        memo->mWidth = width;
        memo->mHeight = height;
        memo->mColumnWidth = metrics.columnWidth;
        memo->mRowSpacing = metrics.rowSpacing;
        memo->mTileWidth = tileWidth;
        memo->mOriginColumn = originColumn;
        memo->mOriginRow = originRow;
        memo->mRange = range;
        memo->mIncludeOrigin = includeOrigin;
        memo->mInnerRadius = innerRadius;
        memo->mCandidates = candidates;
        memo->mResult = result;
    }
    return result;
}

// Created on the first call and shared by fire and sight lines, which therefore reuse each other's
// kept rings.
SightLineTracer& mainSightLineTracer() {
    static SightLineTracer tracer;
    return tracer;
}

namespace {

// A map state's tiles of one kind of line.
class MapBlockers : public LineBlockers {
public:
    MapBlockers(const MapState& state, bool fireLines, bool neverBlocked)
        : mState(state), mFireLines(fireLines), mNeverBlocked(neverBlocked) {}
    // The tile needs no null check: the tracer asks only about tiles on its grid, and traceOnMap
    // gives it the map's own width and height.
    bool blocks(int32_t column, int32_t row) override {
        if (mNeverBlocked) {
            return false;
        }
        const TileState* tile = mState.getTile(column, row);
        return mFireLines ? tile->blocksFire() : tile->blocksSight();
    }

private:
    const MapState& mState;
    bool mFireLines;
    bool mNeverBlocked;
};

std::vector<int32_t> traceOnMap(const BattleState& battle, bool fireLines, bool unitSeesPast, int32_t range,
                                float column, float row, const std::vector<int32_t>& candidates, bool includeOrigin,
                                int32_t innerRadius, SightLineMemo* memo) {
    const MapState* state = battle.getMap();
    if (!state) {
        return {1};
    }
    // Fractions are dropped, so column 3.7 means tile 3. An origin off the map has no tile and so
    // no elevation, but its lines are still traced.
    const int32_t originColumn = truncateTowardZero(column);
    const int32_t originRow = truncateTowardZero(row);
    const TileState* origin = state->getTile(originColumn, originRow);
    MapBlockers blockers(*state, fireLines, unitSeesPast || (origin && origin->isElevated()));
    // Tiles are as wide as the map's columns, in whole points.
    const HexMetrics& metrics = state->getMetrics();
    const auto tileWidth = static_cast<float>(truncateTowardZero(metrics.columnWidth));
    return mainSightLineTracer().trace(state->getWidth(), state->getHeight(), metrics, tileWidth, originColumn,
                                       originRow, range, candidates, includeOrigin, innerRadius, blockers, memo);
}

} // namespace

std::vector<int32_t> getTilesInLineOfSight(const BattleState& battle, bool seesPast, int32_t range, float column,
                                           float row, const std::vector<int32_t>& candidates, bool includeOrigin,
                                           int32_t innerRadius) {
    return traceOnMap(battle, true, seesPast, range, column, row, candidates, includeOrigin, innerRadius, nullptr);
}

// The memo records neither the battle nor seesPast. A change in them, or in the origin's
// elevation, shows only through the blockers' answers, and where those stay the same the result
// does too.
std::vector<int32_t> getTilesInSight(const BattleState& battle, bool seesPast, int32_t range, float column,
                                     float row, const std::vector<int32_t>& candidates, bool includeOrigin,
                                     int32_t innerRadius, SightLineMemo* memo) {
    return traceOnMap(battle, false, seesPast, range, column, row, candidates, includeOrigin, innerRadius, memo);
}

} // namespace kestrelmoor
