// Building a 64 x 64 battle map, its tiles with their marker sprites, the ground layer, the fog, the
// border and the cost triangle, and letting it go again. The floor creates and lets go the same number of
// bare sprites from one frame, the bulk of the map's work. After the runs it prints both times, their ratio
// and the memory one tile of the built map takes.
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"

#include "support/FloorRatio.h"
#include "support/GrassMap.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using kestrelmoor::HexMap;
using kestrelmoor::HexTile;

namespace {

constexpr int kSide = 64;

// The level tables and frames, made once: a 64 x 64 grass map with a ground layer.
void prepareOnce() {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    kmbench::loadGrassMapLevel(kSide);
}

// The sprites of one tile: its markers and the occupied sprite of its terrain.
size_t spritesPerTile() {
    gannet::GNPoolManager::sharedPoolManager()->push();
    HexTile* tile = HexTile::create(0, 0, 0, 62, 64);
    size_t count = 0;
    for (int marker = 0; marker < static_cast<int>(HexTile::Marker::Count); ++marker) {
        count += tile->getMarkerSprite(static_cast<HexTile::Marker>(marker)) ? 1 : 0;
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return count;
}

// Builds the map, retained, with the autoreleased rest gone; null when it cannot be built.
HexMap* buildMap() {
    gannet::GNPoolManager::sharedPoolManager()->push();
    HexMap* map = HexMap::create(1, kestrelmoor::getGameContext());
    if (map) {
        map->retain();
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return map;
}

void letGo(HexMap* map) {
    map->cleanup();
    map->release();
}

void BM_BuildMap(benchmark::State& state) {
    prepareOnce();
    // The memory a built map holds, measured outside the timed runs.
    const size_t before = mallinfo2().uordblks;
    HexMap* measured = buildMap();
    if (!measured) {
        state.SkipWithError("no map");
        return;
    }
    const size_t bytesPerTile = (mallinfo2().uordblks - before) / (kSide * kSide);
    letGo(measured);
    for (auto _ : state) {
        HexMap* map = buildMap();
        benchmark::DoNotOptimize(map);
        letGo(map);
    }
    state.counters["bytes_per_tile"] = static_cast<double>(bytesPerTile);
}

void BM_BareSprites(benchmark::State& state) {
    prepareOnce();
    const size_t count = static_cast<size_t>(kSide * kSide) * spritesPerTile();
    gannet::GNSpriteFrame* frame =
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("Grass1");
    std::vector<gannet::GNSprite*> sprites(count);
    for (auto _ : state) {
        gannet::GNPoolManager::sharedPoolManager()->push();
        for (gannet::GNSprite*& sprite : sprites) {
            sprite = gannet::GNSprite::createWithSpriteFrame(frame);
            sprite->retain();
        }
        gannet::GNPoolManager::sharedPoolManager()->pop();
        for (gannet::GNSprite* sprite : sprites) {
            sprite->release();
        }
    }
    state.counters["sprites"] = static_cast<double>(count);
}

BENCHMARK(BM_BuildMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSprites)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_BuildMap" ? std::string("BM_BareSprites") : std::string();
    });
}
