// One frame of N moving sprites in one batch node, drawn in the real headless GL context: every sprite moves,
// the batch node writes their quads and uploads and draws them. The floors are a plain loop that writes the
// same N quads into a buffer and sends it to GL with one glBufferSubData, without and with the one draw
// call. Every frame waits for GL at its end. After the runs it prints each batch time next to the drawing
// floor and their ratio.
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNTypes.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"

#include "support/FloorRatio.h"
#include "support/QuadFloor.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace gannet;

namespace {

// Small sprites keep the software rasteriser's share of the frame small: the subject is the CPU work.
constexpr float kSpriteSize = 2.0f;

GNTexture2D* whiteTexture() {
    const std::vector<unsigned char> pixels(static_cast<size_t>(kSpriteSize * kSpriteSize * 4), 255);
    auto* texture = new GNTexture2D();
    texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 2, 2,
                          GNSize(kSpriteSize, kSpriteSize));
    return texture;
}

GNPoint placeOf(int64_t i) {
    return GNPoint(static_cast<float>((i * 37) % 470 + 5), static_cast<float>((i * 53) % 310 + 5));
}

} // namespace

namespace {

// The floor's frame: a plain loop writes the N quads of the moved places, one glBufferSubData sends them
// and, when asked, one draw call of the same program draws them as the batch node does.
void floorFrames(benchmark::State& state, bool draw) {
    kmbench::headlessDrawingContext();
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<GNPoint> places(count);
    for (size_t i = 0; i < count; ++i) {
        places[i] = placeOf(static_cast<int64_t>(i));
    }
    std::vector<gnV3F_C4B_T2F_Quad> quads(count);
    kmbench::FlatQuads buffer(count);
    GNTexture2D* texture = whiteTexture();

    const gnColor4B white = {255, 255, 255, 255};
    float step = 0.0f;
    for (auto _ : state) {
        step = step > 1.0f ? 0.0f : step + 0.25f;
        for (size_t i = 0; i < count; ++i) {
            const float x1 = places[i].x + step - kSpriteSize / 2;
            const float y1 = places[i].y - kSpriteSize / 2;
            const float x2 = x1 + kSpriteSize;
            const float y2 = y1 + kSpriteSize;
            gnV3F_C4B_T2F_Quad& quad = quads[i];
            quad.bl = {{x1, y1, 0}, white, {0, 1}};
            quad.br = {{x2, y1, 0}, white, {1, 1}};
            quad.tl = {{x1, y2, 0}, white, {0, 0}};
            quad.tr = {{x2, y2, 0}, white, {1, 0}};
        }
        buffer.update(quads);
        if (draw) {
            buffer.draw(texture->getName());
        }
        glFinish();
    }
    texture->release();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

static void BM_Floor_WriteQuadsAndUpload(benchmark::State& state) {
    floorFrames(state, false);
}
BENCHMARK(BM_Floor_WriteQuadsAndUpload)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// On the software rasteriser the draw call costs far more than writing the quads, so the ratio that judges
// the batch node is taken against the floor that draws the same quads with one call.
static void BM_Floor_WriteQuadsUploadAndDraw(benchmark::State& state) {
    floorFrames(state, true);
}
BENCHMARK(BM_Floor_WriteQuadsUploadAndDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_BatchMoveAllSprites(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    GNTexture2D* texture = whiteTexture();
    auto* batch = new GNSpriteBatchNode();
    batch->initWithTexture(texture, static_cast<uint32_t>(state.range(0)));
    std::vector<GNSprite*> sprites;
    std::vector<GNPoint> places;
    for (int64_t i = 0; i < state.range(0); ++i) {
        GNSprite* sprite = GNSprite::createWithTexture(texture);
        places.push_back(placeOf(i));
        sprite->setPosition(places.back());
        batch->addChild(sprite);
        sprites.push_back(sprite);
    }
    // The first visit sorts the children; the runs measure frames in which everything moves.
    batch->visit();
    glFinish();

    float step = 0.0f;
    for (auto _ : state) {
        step = step > 1.0f ? 0.0f : step + 0.25f;
        for (size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->setPosition(GNPoint(places[i].x + step, places[i].y));
        }
        mxGLLoadIdentity();
        batch->visit();
        glFinish();
    }
    batch->release();
    texture->release();
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::sharedPoolManager()->push();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BatchMoveAllSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name.rfind("BM_BatchMoveAllSprites/", 0) == 0
                   ? "BM_Floor_WriteQuadsUploadAndDraw/" + kmbench::argumentsOf(name)
                   : std::string();
    });
}
