// One frame of N moving sprites in batch nodes of up to 16,000 sprites, drawn in the real headless GL
// context, against a plain loop writing the same N quads into a flat buffer. Two comparisons, each run
// side by side: the CPU work alone (the sprites move and write their quads into the atlas; the floor
// writes the quads, no GL) and the whole frame (the batch nodes also upload and draw; the floor sends its
// buffer with one glBufferSubData and draws it with the same program, and both wait for GL). After the
// runs both sides must hold the same quads.
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNTypes.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"

#include "support/AllocationCounter.h"
#include "support/FloorRatio.h"
#include "support/QuadFloor.h"
#include "support/SideBySide.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace gannet;

namespace {

// Small sprites keep the software rasteriser's share of the frame small: the subject is the CPU work.
constexpr float kSpriteSize = 2.0f;
// Sprites a batch node holds; larger counts take several batch nodes, as a game must.
constexpr size_t kSpritesPerBatch = 16000;

GNTexture2D* whiteTexture() {
    const std::vector<unsigned char> pixels(static_cast<size_t>(kSpriteSize * kSpriteSize * 4), 255);
    auto* texture = new GNTexture2D();
    texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 2, 2, GNSize(kSpriteSize, kSpriteSize));
    texture->autorelease();
    return texture;
}

GNPoint placeOf(size_t i) {
    return GNPoint(static_cast<float>((i * 37) % 470 + 5), static_cast<float>((i * 53) % 310 + 5));
}

// Every frame moves each thing a little further along x, round a short loop.
float nextStep(float step) {
    return step > 1.0f ? 0.0f : step + 0.25f;
}

// The engine's side: sprites of one white texture in batch nodes under nothing.
class SpriteScene {
public:
    explicit SpriteScene(size_t count) : mPlaces(count) {
        GNTexture2D* texture = whiteTexture();
        for (size_t first = 0; first < count; first += kSpritesPerBatch) {
            const size_t size = std::min(kSpritesPerBatch, count - first);
            GNSpriteBatchNode* batch = GNSpriteBatchNode::createWithTexture(texture, static_cast<uint32_t>(size));
            for (size_t i = first; i < first + size; ++i) {
                mPlaces[i] = placeOf(i);
                GNSprite* sprite = GNSprite::createWithTexture(texture);
                sprite->setPosition(mPlaces[i]);
                batch->addChild(sprite);
                mSprites.push_back(sprite);
            }
            mBatches.emplace_back(batch);
        }
        // The first visit sorts the children; the runs measure frames in which everything moves.
        drawFrame();
        glFinish();
        GNPoolManager::sharedPoolManager()->pop();
        GNPoolManager::sharedPoolManager()->push();
    }

    void move() {
        mStep = nextStep(mStep);
        for (size_t i = 0; i < mSprites.size(); ++i) {
            mSprites[i]->setPosition(GNPoint(mPlaces[i].x + mStep, mPlaces[i].y));
        }
    }
    // What the batch nodes' draw does before GL: each sprite writes its quad into the atlas.
    void writeQuads() {
        for (const GNRetained<GNSpriteBatchNode>& batch : mBatches) {
            batch->updateTransform();
        }
    }
    void drawFrame() {
        for (const GNRetained<GNSpriteBatchNode>& batch : mBatches) {
            mxGLLoadIdentity();
            batch->visit();
        }
    }

    // The quads in the atlases, batch after batch.
    std::vector<gnV3F_C4B_T2F_Quad> quads() const {
        std::vector<gnV3F_C4B_T2F_Quad> all;
        for (const GNRetained<GNSpriteBatchNode>& batch : mBatches) {
            GNTextureAtlas* atlas = batch->getTextureAtlas();
            all.insert(all.end(), atlas->getQuads(), atlas->getQuads() + atlas->getTotalQuads());
        }
        return all;
    }
    GNTexture2D* texture() const { return mBatches.front()->getTexture(); }

private:
    std::vector<GNPoint> mPlaces;
    std::vector<GNSprite*> mSprites;
    std::vector<GNRetained<GNSpriteBatchNode>> mBatches;
    float mStep = 0.0f;
};

// The floor's side: the quads of the moved places written by a plain loop into one array, and one GL
// buffer a batch's worth for the drawing comparison.
class FlatScene {
public:
    explicit FlatScene(size_t count) : mPlaces(count), mQuads(count) {
        for (size_t i = 0; i < count; ++i) {
            mPlaces[i] = placeOf(i);
        }
    }

    void writeQuads() {
        mStep = nextStep(mStep);
        const gnColor4B white = {255, 255, 255, 255};
        for (size_t i = 0; i < mQuads.size(); ++i) {
            const float x1 = mPlaces[i].x + mStep - kSpriteSize / 2;
            const float y1 = mPlaces[i].y - kSpriteSize / 2;
            const float x2 = x1 + kSpriteSize;
            const float y2 = y1 + kSpriteSize;
            gnV3F_C4B_T2F_Quad& quad = mQuads[i];
            quad.bl = {{x1, y1, 0}, white, {0, 1}};
            quad.br = {{x2, y1, 0}, white, {1, 1}};
            quad.tl = {{x1, y2, 0}, white, {0, 0}};
            quad.tr = {{x2, y2, 0}, white, {1, 0}};
        }
        benchmark::DoNotOptimize(mQuads.data());
        benchmark::ClobberMemory();
    }

    void makeBuffers() {
        for (size_t first = 0; first < mQuads.size(); first += kSpritesPerBatch) {
            mBuffers.push_back(std::make_unique<kmbench::FlatQuads>(std::min(kSpritesPerBatch, mQuads.size() - first)));
        }
    }
    void uploadAndDraw(GLuint texture) {
        for (size_t b = 0; b < mBuffers.size(); ++b) {
            const size_t first = b * kSpritesPerBatch;
            mBuffers[b]->update(&mQuads[first], std::min(kSpritesPerBatch, mQuads.size() - first));
            mxGLLoadIdentity();
            mBuffers[b]->draw(texture);
        }
    }

    const std::vector<gnV3F_C4B_T2F_Quad>& quads() const { return mQuads; }

private:
    std::vector<GNPoint> mPlaces;
    std::vector<gnV3F_C4B_T2F_Quad> mQuads;
    std::vector<std::unique_ptr<kmbench::FlatQuads>> mBuffers;
    float mStep = 0.0f;
};

// Both sides took as many steps: their quads must match byte for byte. The frames must allocate nothing;
// where they draw, the count is only shown.
template <typename Engine, typename Floor>
void runChecked(benchmark::State& state, SpriteScene& engine, FlatScene& floor, kmbench::Allocations rule,
                Engine&& engineStep, Floor&& floorStep) {
    kmbench::runSideBySideCountingAllocations(state, state.range(0), kmbench::allocationCount, rule, engineStep,
                                              floorStep);
    const std::vector<gnV3F_C4B_T2F_Quad> engineQuads = engine.quads();
    if (engineQuads.size() != floor.quads().size() ||
        std::memcmp(engineQuads.data(), floor.quads().data(), engineQuads.size() * sizeof engineQuads[0]) != 0) {
        state.SkipWithError("the engine's quads differ from the floor's");
    }
}

} // namespace

// The CPU work of a frame: move every sprite and write the quads, against writing the same quads.
static void BM_SpritesMoveAndWriteQuads(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    const auto count = static_cast<size_t>(state.range(0));
    SpriteScene engine(count);
    FlatScene floor(count);
    runChecked(
        state, engine, floor, kmbench::Allocations::MustBeNone,
        [&] {
            engine.move();
            engine.writeQuads();
        },
        [&] { floor.writeQuads(); });
}
BENCHMARK(BM_SpritesMoveAndWriteQuads)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Repetitions(5);

// The whole frame: the batch nodes also upload and draw, against the floor's one upload and draw call a
// batch's worth, each waiting for GL at its end.
static void BM_SpritesMoveAndDraw(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    const auto count = static_cast<size_t>(state.range(0));
    SpriteScene engine(count);
    FlatScene floor(count);
    floor.makeBuffers();
    const GLuint texture = engine.texture()->getName();
    runChecked(
        state, engine, floor, kmbench::Allocations::Shown,
        [&] {
            engine.move();
            engine.drawFrame();
            glFinish();
        },
        [&] {
            floor.writeQuads();
            floor.uploadAndDraw(texture);
            glFinish();
        });
}
BENCHMARK(BM_SpritesMoveAndDraw)->Arg(1000)->Arg(16000)->Arg(64000)->Repetitions(5)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    const int status = kmbench::runWithFloorRatios(argc, argv);
    GNPoolManager::sharedPoolManager()->pop();
    return status;
}
