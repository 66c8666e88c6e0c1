// The fog of war of a 64 x 64 battle map, where one tile stays seen and a second one is seen and fogged in
// turn. The recompute after that change is compared with a breadth-first walk over a plain int grid of the
// same size from the same tiles plus one max over three ints per vertex (the floor). One frame of the fade
// that follows (vertex updates and upload) is compared with glBufferSubData of just the records that frame
// changed (the floor, same ranges in the same order). A frame without change is measured too, with the
// records it uploads (none).
#include "gannet/base/GNPoolManager.h"
#include "src/map/FogOfWarLayer.h"
#include "src/map/FogOfWarTile.h"
#include "src/rules/HexGeometry.h"
#include "src/map/HexMap.h"
#include "src/object/Context.h"
#include "src/rules/HexGrid.h"

#include "support/FloorRatio.h"
#include "support/GrassMap.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using kestrelmoor::FogOfWarLayer;
using kestrelmoor::FogOfWarTile;

namespace {

constexpr int kSide = 64;
constexpr float kFrame = 1.0f / 60.0f;
// A fade takes half a second.
constexpr int kFadeFrames = 31;
const std::pair<int, int> kStaysSeen{10, 10};
const std::pair<int, int> kToggled{32, 32};

FogOfWarLayer* fogLayer() {
    static FogOfWarLayer* layer = [] {
        kmbench::loadGrassMapLevel(kSide);
        gannet::GNPoolManager::sharedPoolManager()->push();
        kestrelmoor::HexMap* map = kestrelmoor::HexMap::create(1, kestrelmoor::getGameContext());
        if (!map || map->getFogLayer()->getVertices().empty()) {
            std::fprintf(stderr, "no map with fog\n");
            std::exit(1);
        }
        map->retain();
        gannet::GNPoolManager::sharedPoolManager()->pop();
        FogOfWarLayer* fog = map->getFogLayer();
        fog->getFogTile(kStaysSeen.first, kStaysSeen.second)->setSeeing(true);
        fog->recomputeFog();
        // The first fade, from the dark overlay everywhere, runs to its end before anything is measured.
        for (int frame = 0; frame < kFadeFrames; ++frame) {
            fog->update(kFrame);
        }
        return fog;
    }();
    return layer;
}

FogOfWarTile* toggledTile() {
    return fogLayer()->getFogTile(kToggled.first, kToggled.second);
}

void toggleAndRecompute() {
    FogOfWarTile* tile = toggledTile();
    tile->setSeeing(!tile->isSeeing());
    fogLayer()->recomputeFog();
}

void BM_RecomputeAfterOneTileChange(benchmark::State& state) {
    // The map is built before the first timed step: a first run of one step would otherwise time it.
    toggledTile();
    for (auto _ : state) {
        toggleAndRecompute();
    }
    kestrelmoor::fogChanged = false;
}

// The same walk and the same vertex maxima on plain ints.
class PlainFog {
public:
    PlainFog() : mDistances(kSide * kSide), mLevels(fogLayer()->getVertices().size()) {
        for (const kestrelmoor::FogVertex* vertex : fogLayer()->getVertices()) {
            std::array<int, 3> tiles{};
            const std::vector<FogOfWarTile*> adjacent = vertex->getAdjacentTiles();
            for (size_t i = 0; i < 3; ++i) {
                const FogOfWarTile* tile = adjacent[std::min(i, adjacent.size() - 1)];
                tiles[i] = tile->getColumn() + tile->getRow() * kSide;
            }
            mVertexTiles.push_back(tiles);
        }
        mQueue.reserve(2 * kSide * kSide);
    }

    void recompute(bool toggledSeen) {
        std::fill(mDistances.begin(), mDistances.end(), FogOfWarTile::kUnreached);
        mQueue.clear();
        mQueue.push_back(kStaysSeen.first + kStaysSeen.second * kSide);
        if (toggledSeen) {
            mQueue.push_back(kToggled.first + kToggled.second * kSide);
        }
        for (const int seed : mQueue) {
            mDistances[seed] = 0;
        }
        for (size_t head = 0; head < mQueue.size(); ++head) {
            const int tile = mQueue[head];
            for (int direction = 0; direction < 6; ++direction) {
                int column = 0;
                int row = 0;
                kestrelmoor::getHexNeighborPosition(tile % kSide, tile / kSide, direction, &column, &row);
                if (column < 0 || row < 0 || column >= kSide || row >= kSide) {
                    continue;
                }
                const int next = column + row * kSide;
                if (mDistances[next] == FogOfWarTile::kUnreached) {
                    mDistances[next] = mDistances[tile] + 1;
                    mQueue.push_back(next);
                }
            }
        }
        for (size_t i = 0; i < mVertexTiles.size(); ++i) {
            const std::array<int, 3>& tiles = mVertexTiles[i];
            mLevels[i] = std::max({mDistances[tiles[0]], mDistances[tiles[1]], mDistances[tiles[2]]});
        }
        benchmark::DoNotOptimize(mLevels.data());
    }

private:
    std::vector<int> mDistances;
    std::vector<std::array<int, 3>> mVertexTiles;
    std::vector<int> mLevels;
    std::vector<int> mQueue;
};

void BM_RecomputeFloor(benchmark::State& state) {
    PlainFog plain;
    bool seen = false;
    for (auto _ : state) {
        seen = !seen;
        plain.recompute(seen);
    }
}

void unbindBuffers() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Starts a fade and uploads what the recompute left, outside the timed frames.
void startFade() {
    toggleAndRecompute();
    fogLayer()->uploadChangedVertices();
    unbindBuffers();
}

// The ranges the frames of one whole fade upload, in order.
std::vector<std::pair<size_t, size_t>> fadeRanges() {
    std::vector<std::pair<size_t, size_t>> ranges;
    startFade();
    for (int frame = 0; frame < kFadeFrames; ++frame) {
        fogLayer()->update(kFrame);
        ranges.push_back(fogLayer()->getPendingRecordRange());
        fogLayer()->uploadChangedVertices();
    }
    unbindBuffers();
    return ranges;
}

void BM_FadeFrame(benchmark::State& state) {
    startFade();
    int frame = 0;
    double records = 0;
    for (auto _ : state) {
        if (frame == kFadeFrames) {
            state.PauseTiming();
            startFade();
            frame = 0;
            state.ResumeTiming();
        }
        fogLayer()->update(kFrame);
        const std::pair<size_t, size_t> pending = fogLayer()->getPendingRecordRange();
        records += static_cast<double>(pending.second - pending.first);
        fogLayer()->uploadChangedVertices();
        unbindBuffers();
        ++frame;
    }
    state.counters["records_per_frame"] = benchmark::Counter(records, benchmark::Counter::kAvgIterations);
}

void BM_FadeFrameFloor(benchmark::State& state) {
    const std::vector<std::pair<size_t, size_t>> ranges = fadeRanges();
    const std::vector<kestrelmoor::FogVertexRecord>& records = fogLayer()->getVertexRecords();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(records.size() * sizeof(records[0])),
                 records.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    size_t frame = 0;
    for (auto _ : state) {
        const std::pair<size_t, size_t>& range = ranges[frame++ % ranges.size()];
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        if (range.first < range.second) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(range.first * sizeof(records[0])),
                            static_cast<GLsizeiptr>((range.second - range.first) * sizeof(records[0])),
                            &records[range.first]);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    glDeleteBuffers(1, &buffer);
}

void BM_StillFrame(benchmark::State& state) {
    // Let every fade end first.
    fadeRanges();
    double records = 0;
    for (auto _ : state) {
        fogLayer()->update(kFrame);
        const std::pair<size_t, size_t> pending = fogLayer()->getPendingRecordRange();
        records += static_cast<double>(pending.second - pending.first);
        fogLayer()->uploadChangedVertices();
        unbindBuffers();
    }
    state.counters["records_per_frame"] = benchmark::Counter(records, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_RecomputeAfterOneTileChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeFrameFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        if (name == "BM_RecomputeAfterOneTileChange") {
            return std::string("BM_RecomputeFloor");
        }
        return name == "BM_FadeFrame" ? std::string("BM_FadeFrameFloor") : std::string();
    });
}
