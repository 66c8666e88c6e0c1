// A 256 x 256 orthogonal layer with every other cell of every other row filled: 16384 quads, as many as one
// atlas holds. Measured: the layer making its quads (setupTiles) and one draw, and 1000 setTileGID changes
// and one draw. The floors write the same quads into a flat array, send it with one glBufferData and draw
// it with one call. Every frame waits for GL at its end. After the runs it prints each time next to its
// floor and their ratio.
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNTypes.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "gannet/tilemap/GNTMXFormat.h"
#include "gannet/tilemap/GNTMXLayer.h"
#include "gannet/tilemap/GNTMXLayerInfo.h"
#include "gannet/tilemap/GNTMXMapInfo.h"
#include "gannet/tilemap/GNTMXTilesetInfo.h"

#include "support/FloorRatio.h"
#include "support/QuadFloor.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace gannet;

namespace {

constexpr uint32_t kSide = 256;
constexpr float kTile = 32.0f;
constexpr uint32_t kFilled = (kSide / 2) * (kSide / 2);
constexpr int kChanges = 1000;
// 8 tiles of 32 pixels in a row.
constexpr float kImageWidth = 256.0f;
const char* const kImageKey = "bench-tiles.png";

bool isFilled(uint32_t x, uint32_t y) {
    return x % 2 == 0 && y % 2 == 0;
}

uint32_t gidAt(uint32_t x, uint32_t y) {
    return 1 + (x + y / 2) % 8;
}

// The tileset image, cached under the name the tileset gives.
GNTexture2D* tileImage() {
    const std::vector<unsigned char> pixels(static_cast<size_t>(kImageWidth) * static_cast<size_t>(kTile) * 4, 200);
    auto* image = new GNImage();
    image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), GNImage::kFmtRawData,
                             static_cast<int>(kImageWidth), static_cast<int>(kTile), 8);
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addUIImage(image, kImageKey);
    image->release();
    return texture;
}

struct LayerParts {
    GNTMXMapInfo* map;
    GNTMXTilesetInfo* tileset;
    GNTMXLayerInfo* layer;
};

// The descriptions a map file of that layer would give, owned by the caller.
LayerParts layerParts() {
    auto* map = new GNTMXMapInfo();
    map->setTileSize(GNSize(kTile, kTile));
    map->setOrientation(GNTMXOrientationOrtho);
    auto* tileset = new GNTMXTilesetInfo();
    tileset->mFirstGid = 1;
    tileset->mTileSize = GNSize(kTile, kTile);
    tileset->mSourceImage = kImageKey;
    auto* layer = new GNTMXLayerInfo();
    layer->mName = "sea";
    layer->mLayerSize = GNSize(kSide, kSide);
    auto* tiles = new uint32_t[kSide * kSide]();
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            tiles[x + y * kSide] = isFilled(x, y) ? gidAt(x, y) : 0;
        }
    }
    layer->setTiles(tiles, kSide * kSide);
    return {map, tileset, layer};
}

void release(const LayerParts& parts) {
    parts.map->release();
    parts.tileset->release();
    parts.layer->release();
}

// The quad of a cell as the floor writes it: placed as the layer places it, cut from the tile of the gid.
gnV3F_C4B_T2F_Quad floorQuad(uint32_t x, uint32_t y, uint32_t gid) {
    const float x1 = static_cast<float>(x) * kTile;
    const float y1 = static_cast<float>(kSide - y - 1) * kTile;
    const float left = static_cast<float>(gid - 1) * kTile / kImageWidth;
    const float right = left + kTile / kImageWidth;
    const gnColor4B white = {255, 255, 255, 255};
    gnV3F_C4B_T2F_Quad quad;
    quad.bl = {{x1, y1, 0}, white, {left, 1}};
    quad.br = {{x1 + kTile, y1, 0}, white, {right, 1}};
    quad.tl = {{x1, y1 + kTile, 0}, white, {left, 0}};
    quad.tr = {{x1 + kTile, y1 + kTile, 0}, white, {right, 0}};
    return quad;
}

// The quads of every filled cell, in cell order.
std::vector<gnV3F_C4B_T2F_Quad> layerQuads() {
    std::vector<gnV3F_C4B_T2F_Quad> quads;
    quads.reserve(kFilled);
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            if (isFilled(x, y)) {
                quads.push_back(floorQuad(x, y, gidAt(x, y)));
            }
        }
    }
    return quads;
}

struct Change {
    uint32_t x, y, gid;
};

// The i-th change of a round: another gid for a filled cell.
Change changeOf(int i, uint32_t round) {
    const auto cell = static_cast<uint32_t>(i) * 16;
    const uint32_t x = (cell % (kSide / 2)) * 2;
    const uint32_t y = (cell / (kSide / 2)) * 2;
    return {x, y, 1 + (gidAt(x, y) + round) % 8};
}

void drop() {
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::sharedPoolManager()->push();
}

} // namespace

static void BM_Floor_WriteLayerQuadsAndDraw(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    GNTexture2D* texture = tileImage();
    kmbench::FlatQuads buffer(kFilled);
    for (auto _ : state) {
        // A new array each time, as each layer makes its atlas anew.
        const std::vector<gnV3F_C4B_T2F_Quad> quads = layerQuads();
        buffer.replace(quads);
        buffer.draw(texture->getName());
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kFilled);
}
BENCHMARK(BM_Floor_WriteLayerQuadsAndDraw)->Unit(benchmark::kMicrosecond);

static void BM_LayerSetupTilesAndDraw(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    tileImage();
    for (auto _ : state) {
        state.PauseTiming();
        const LayerParts parts = layerParts();
        GNTMXLayer* layer = GNTMXLayer::create(parts.tileset, parts.layer, parts.map);
        state.ResumeTiming();
        layer->setupTiles();
        mxGLLoadIdentity();
        layer->visit();
        glFinish();
        state.PauseTiming();
        release(parts);
        drop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFilled);
}
BENCHMARK(BM_LayerSetupTilesAndDraw)->Unit(benchmark::kMicrosecond);

static void BM_Floor_ChangeQuadsAndDraw(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    GNTexture2D* texture = tileImage();
    kmbench::FlatQuads buffer(kFilled);
    std::vector<gnV3F_C4B_T2F_Quad> quads = layerQuads();
    uint32_t round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kChanges; ++i) {
            const Change change = changeOf(i, round);
            quads[(change.y / 2) * (kSide / 2) + change.x / 2] = floorQuad(change.x, change.y, change.gid);
        }
        buffer.replace(quads);
        buffer.draw(texture->getName());
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_Floor_ChangeQuadsAndDraw)->Unit(benchmark::kMicrosecond);

static void BM_LayerSetTileGIDsAndDraw(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    tileImage();
    const LayerParts parts = layerParts();
    GNTMXLayer* layer = GNTMXLayer::create(parts.tileset, parts.layer, parts.map);
    layer->retain();
    layer->setupTiles();
    uint32_t round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kChanges; ++i) {
            const Change change = changeOf(i, round);
            layer->setTileGID(change.gid, GNPoint(static_cast<float>(change.x), static_cast<float>(change.y)));
        }
        mxGLLoadIdentity();
        layer->visit();
        glFinish();
    }
    layer->release();
    release(parts);
    drop();
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_LayerSetTileGIDsAndDraw)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        if (name == "BM_LayerSetupTilesAndDraw") {
            return std::string("BM_Floor_WriteLayerQuadsAndDraw");
        }
        if (name == "BM_LayerSetTileGIDsAndDraw") {
            return std::string("BM_Floor_ChangeQuadsAndDraw");
        }
        return std::string();
    });
}
