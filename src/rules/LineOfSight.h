#pragma once

// Lines of fire and sight from a tile: lines are traced from the origin to every tile of a ring around it
// (distance 5 at least); a candidate tile that a line meets is seen when its centre lies within half a
// tile's width of the straight line, and a blocking candidate ends its line, seen itself. The tracing
// works on plain data; the two functions below put a battle's map behind it. Results
// are tile lists (element 0 the list's length, then (column, row) pairs), each tile once, in the order its
// first line reached it. Main thread only.

#include "src/rules/HexGeometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kestrelmoor {

class BattleState;

// Which tiles end a line; asked only for candidate tiles on the grid.
class LineBlockers {
public:
    virtual ~LineBlockers() = default;
    virtual bool blocks(int32_t column, int32_t row) = 0;
};

// One caller's last tracing: its inputs, what the blockers answered and the result. A tracing from the same
// inputs whose blockers answer the same for those tiles walks the same lines, so its result is taken as it is.
class SightLineMemo {
private:
    friend class SightLineTracer;

    struct Answer {
        int32_t column;
        int32_t row;
        bool blocks;
    };
    bool mValid = false;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    float mColumnWidth = 0.0f;
    float mRowSpacing = 0.0f;
    float mTileWidth = 0.0f;
    int32_t mOriginColumn = 0;
    int32_t mOriginRow = 0;
    int32_t mRange = 0;
    bool mIncludeOrigin = false;
    int32_t mInnerRadius = 0;
    std::vector<int32_t> mCandidates;
    std::vector<Answer> mAnswers;
    std::vector<int32_t> mResult;
};

// The marks of one tracing, kept between calls so that tracing allocates nothing but its result once the
// grid's size has been seen. One per thread; the game's is mainSightLineTracer().
class SightLineTracer {
public:
    SightLineTracer();
    ~SightLineTracer();

    // tileWidth: the width the on-line test measures against (a tile's content width). memo, when given,
    // holds the caller's last tracing and is brought up to date.
    std::vector<int32_t> trace(int32_t width, int32_t height, const HexMetrics& metrics, float tileWidth,
                               int32_t originColumn, int32_t originRow, int32_t range,
                               const std::vector<int32_t>& candidates, bool includeOrigin, int32_t innerRadius,
                               LineBlockers& blockers, SightLineMemo* memo = nullptr);

private:
    struct RingLines;

    bool isCandidate(int32_t column, int32_t row) const;
    const RingLines& ringLines(int32_t originColumn, int32_t originRow, int32_t outerRadius, int32_t innerRadius);

    // Per tile, the tracing that marked it a candidate, listed it, and asked whether it blocks (the answer
    // beside it).
    std::vector<uint32_t> mCandidateVisit;
    std::vector<uint32_t> mListedVisit;
    std::vector<uint32_t> mBlockVisit;
    std::vector<bool> mBlocks;
    uint32_t mVisit = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // The walked lines of the rings traced so far, by origin row parity and radii, and those of the last
    // ring too wide or too odd to keep.
    std::map<std::pair<int32_t, std::pair<int32_t, int32_t>>, std::unique_ptr<RingLines>> mKeptLines;
    std::unique_ptr<RingLines> mPassingLines;
};

SightLineTracer& mainSightLineTracer();

// Fire lines on the battle's map: blocked by tiles that block fire, unless the unit sees past them (an
// aircraft) or stands on an elevated tile. Without a map the list is empty.
std::vector<int32_t> getTilesInLineOfSight(const BattleState& battle, bool seesPast, int32_t range, float column,
                                           float row, const std::vector<int32_t>& candidates, bool includeOrigin,
                                           int32_t innerRadius);
// Sight lines: blocked by tiles that block sight, unless the unit sees past them or stands on an elevated
// tile. memo: the caller's last tracing, see SightLineMemo.
std::vector<int32_t> getTilesInSight(const BattleState& battle, bool seesPast, int32_t range, float column,
                                     float row, const std::vector<int32_t>& candidates, bool includeOrigin,
                                     int32_t innerRadius, SightLineMemo* memo = nullptr);

} // namespace kestrelmoor
