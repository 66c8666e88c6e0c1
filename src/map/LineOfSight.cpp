/*
 * Finds which candidate tiles can be seen or shot at from an origin tile. Lines are walked tile by
 * tile from the origin to the tiles of a surrounding ring; each line lists the candidates it
 * passes closely enough and ends at the first blocking one. The two public queries differ in the
 * flag they give traceOnMap, which wraps the current map in a MapBlockers and hands it to one
 * shared tracer. Tile lists here hold their own length in element 0, followed by column and row
 * pairs.
 */
#include "src/map/LineOfSight.h"

#include "src/level/HexRings.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrelmoor {

namespace {

// Lines reach at least this far, whatever the range.
constexpr int32_t kShortestLine = 5;

// The remainder of a negative odd row is -1, as in -3 % 2, so abs keeps the result at 0 or 1. A
// line can walk off the map into negative rows.
int32_t parity(int32_t row) {
    return std::abs(row % 2);
}

} // namespace

// The bounds test has to come first, because a line may stand outside the map, where the array
// index would be wrong.
bool SightLineTracer::isCandidate(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < mWidth && row < mHeight &&
           mCandidateVisit[static_cast<size_t>(column) * static_cast<size_t>(mHeight) + static_cast<size_t>(row)] ==
               mVisit;
}

std::vector<int32_t> SightLineTracer::trace(int32_t width, int32_t height, const HexMetrics& metrics, float tileWidth,
                                            int32_t originColumn, int32_t originRow, int32_t range,
                                            const std::vector<int32_t>& candidates, bool includeOrigin,
                                            int32_t innerRadius, LineBlockers& blockers) {
    // Element 0 is filled in at the end and counts itself: an empty result is {1}, and two tiles
    // give 5.
    std::vector<int32_t> result{1};
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    const size_t cells = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
    // The arrays grow but do not shrink. New cells hold 0, which mVisit never equals during a
    // trace, so they start out unmarked.
    if (mCandidateVisit.size() < cells) {
        mCandidateVisit.resize(cells, 0);
        mListedVisit.resize(cells, 0);
        mBlockVisit.resize(cells, 0);
        mBlocks.resize(cells, false);
    }
    // A cell counts as marked when it holds the current visit number, so raising the number clears
    // all marks at once. When the counter wraps to 0, old stamps could match again, so they are
    // wiped and counting restarts at 1.
    if (++mVisit == 0) {
        for (std::vector<uint32_t>* visits : {&mCandidateVisit, &mListedVisit, &mBlockVisit}) {
            std::fill(visits->begin(), visits->end(), 0);
        }
        mVisit = 1;
    }
    const auto index = [this](int32_t column, int32_t row) {
        return static_cast<size_t>(column) * static_cast<size_t>(mHeight) + static_cast<size_t>(row);
    };
    // Each step of a line moves to a neighbouring tile and never comes back more than one tile closer to
    // the origin than it has been, so a line that has gone two tiles past the farthest candidate meets
    // none again and ends there.
    int32_t farthest = -1;
    for (size_t i = 1; i + 1 < candidates.size(); i += 2) {
        const int32_t column = candidates[i];
        const int32_t row = candidates[i + 1];
        if (column >= 0 && row >= 0 && column < mWidth && row < mHeight) {
            mCandidateVisit[index(column, row)] = mVisit;
            farthest = std::max(farthest, getHexDistance(originColumn, originRow, column, row));
        }
    }
    // The origin is listed without any test, even off the map. Its stamp keeps a line from listing
    // it a second time.
    if (includeOrigin) {
        result.push_back(originColumn);
        result.push_back(originRow);
        if (originColumn >= 0 && originRow >= 0 && originColumn < mWidth && originRow < mHeight) {
            mListedVisit[index(originColumn, originRow)] = mVisit;
        }
    }
    const gannet::GNPoint origin = getHexTilePosition(metrics, originColumn, originRow);
    const std::vector<int> ring =
        getTileRing(originColumn, originRow, std::max(range, kShortestLine), innerRadius);
    // Without a candidate on the map farthest stays -1 and no line is walked.
    for (size_t i = 1; i + 1 < ring.size() && farthest >= 0; i += 2) {
        const int32_t targetColumn = ring[i];
        const int32_t targetRow = ring[i + 1];
        if (targetColumn < 0 || targetRow < 0 || targetColumn >= mWidth || targetRow >= mHeight ||
            (targetColumn == originColumn && targetRow == originRow)) {
            continue;
        }
        const gannet::GNPoint target = getHexTilePosition(metrics, targetColumn, targetRow);
        const auto t = static_cast<float>(truncateTowardZero(target.x - origin.x));
        const auto u = static_cast<float>(truncateTowardZero(target.y - origin.y));
        const float length = std::sqrt(t * t + u * u);

        const int32_t dx = (targetColumn + parity(targetRow)) - (originColumn + parity(originRow));
        const int32_t g = 2 * std::abs(dx);
        const int32_t sx = dx < 0 ? -1 : 1;
        const int32_t dy = targetRow - originRow;
        const int32_t ady = std::abs(dy);
        const int32_t sy = dy < 0 ? -1 : 1;
        // e is the running error that picks the next step. From (0,0) to (1,2), dx is 1, g is 2
        // and ady is 2, so e starts at -4. Adding 6 gives 2, which is above -2, so the line steps
        // diagonally to (0,1) and e returns to -4; the same step again reaches (1,2).
        int32_t e = -2 * g;
        int32_t column = originColumn;
        int32_t row = originRow;
        // The column change depends on the row being left: going right from an even row keeps the
        // column, from an odd row adds 1. So the column must be changed before the row.
        const auto diagonal = [&column, &row](int32_t xDirection, int32_t rowDirection) {
            column += xDirection == 1 ? parity(row) : parity(row) - 1;
            row += rowDirection;
        };
        while (column != targetColumn || row != targetRow) {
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
            // Tiles that are not candidates are stepped over. They are neither listed nor able to
            // stop the line, since blockers is asked about candidates alone.
            if (!isCandidate(column, row)) {
                if (getHexDistance(originColumn, originRow, column, row) > farthest + 1) {
                    break;
                }
                continue;
            }
            const size_t at = index(column, row);
            if (mListedVisit[at] != mVisit) {
                const gannet::GNPoint passed = getHexTilePosition(metrics, column, row);
                const auto px = static_cast<float>(truncateTowardZero(passed.x - origin.x));
                const auto py = static_cast<float>(truncateTowardZero(passed.y - origin.y));
                // This is the distance of the tile's position from the straight line, in tile
                // widths. For a level line, a tile 20 points off with a width of 48 gives 0.42 and
                // is listed; 30 points gives 0.63 and is not, though another line may still list
                // it.
                if (std::fabs((u / length) * px - (t / length) * py) / tileWidth < 0.5f) {
                    mListedVisit[at] = mVisit;
                    result.push_back(column);
                    result.push_back(row);
                }
            }
            // Each tile is asked about at most once per trace, and the answer serves later lines.
            // The check follows the listing, so a blocking tile is itself listed before it ends
            // the line.
            if (mBlockVisit[at] != mVisit) {
                mBlockVisit[at] = mVisit;
                mBlocks[at] = blockers.blocks(column, row);
            }
            if (mBlocks[at]) {
                break;
            }
        }
    }
    result[0] = static_cast<int32_t>(result.size());
    return result;
}

// The shared tracer keeps its marks between calls, so two traces must not overlap; a LineBlockers
// must not start another trace on it from inside blocks.
SightLineTracer& mainSightLineTracer() {
    static SightLineTracer tracer;
    return tracer;
}

namespace {

// The current map's tiles of one kind of line for one unit.
class MapBlockers : public LineBlockers {
public:
    MapBlockers(const HexMap& map, bool fireLines, bool neverBlocked)
        : mMap(map), mFireLines(fireLines), mNeverBlocked(neverBlocked) {}
    bool blocks(int32_t column, int32_t row) override {
        if (mNeverBlocked) {
            return false;
        }
        // trace asks only about tiles that passed isCandidate, so the coordinates lie within the
        // map's width and height.
        const HexTile* tile = mMap.getTileAt(column, row);
        return mFireLines ? tile->blocksFire() : tile->blocksSight();
    }

private:
    const HexMap& mMap;
    bool mFireLines;
    bool mNeverBlocked;
};

std::vector<int32_t> traceOnMap(bool fireLines, const Unit* unit, int32_t range, float column, float row,
                                const std::vector<int32_t>& candidates, bool includeOrigin, int32_t innerRadius) {
    const HexMap* map = HexMap::currentMap;
    if (!map) {
        return {1};
    }
    const int32_t originColumn = truncateTowardZero(column);
    const int32_t originRow = truncateTowardZero(row);
    const HexTile* origin = map->getTileAt(originColumn, originRow);
    // Fire lines pass over everything for a unit with an airplane component, sight lines for one
    // that ignores sight blocking. An elevated origin tile lifts the block for both kinds, even
    // without a unit.
    const bool unitSeesPast =
        unit && (fireLines ? unit->getAirplaneComponent() != nullptr : unit->ignoresSightBlocking());
    MapBlockers blockers(*map, fireLines, unitSeesPast || (origin && origin->isElevated()));
    // Tiles are as wide as the map's columns, in whole points.
    const auto tileWidth = static_cast<float>(truncateTowardZero(map->getColumnWidth()));
    return mainSightLineTracer().trace(map->getWidth(), map->getHeight(), map->getMetrics(), tileWidth, originColumn,
                                       originRow, range, candidates, includeOrigin, innerRadius, blockers);
}

} // namespace

std::vector<int32_t> getTilesInLineOfSight(const Unit* unit, int32_t range, float column, float row,
                                           const std::vector<int32_t>& candidates, bool includeOrigin,
                                           int32_t innerRadius) {
    return traceOnMap(true, unit, range, column, row, candidates, includeOrigin, innerRadius);
}

std::vector<int32_t> getTilesInSight(const Unit* unit, int32_t range, float column, float row,
                                     const std::vector<int32_t>& candidates, bool includeOrigin,
                                     int32_t innerRadius) {
    return traceOnMap(false, unit, range, column, row, candidates, includeOrigin, innerRadius);
}

} // namespace kestrelmoor
