// One frame of N polygon-batch index nodes of 4 vertices, all moved: the nodes rewrite their ranges and
// the batch uploads its arrays, with and without its one draw call. The floors write the same vertices into
// a flat array from the same transforms and send them with one glBufferData, without and with the same draw
// call. After the runs it prints each batch time next to its floor and the ratio.
#include "gannet/base/GNAffineTransform.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/graphics/PolygonBatchIndexNode.h"
#include "service/graphics/PolygonBatchNode.h"

#include "support/FloorDraw.h"
#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

using namespace gannet;
using mvutil::PolygonBatchIndexNode;
using mvutil::PolygonBatchNode;

namespace {

constexpr float kSize = 2.0f;

GNTexture2D* whiteTexture() {
    const std::vector<unsigned char> pixels(2 * 2 * 4, 255);
    auto* texture = new GNTexture2D();
    texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 2, 2, GNSize(kSize, kSize));
    return texture;
}

GNPoint placeOf(size_t i) {
    return GNPoint(static_cast<float>((i * 37) % 470 + 5), static_cast<float>((i * 53) % 310 + 5));
}

// The floor: each node's translation applied to its four corners, written to one array and sent whole.
void floorFrames(benchmark::State& state, bool draw) {
    kmbench::headlessDrawingContext();
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<gnV3F_C4B_T2F> vertices(count * 4);
    std::vector<uint16_t> indices(count * 6);
    for (size_t i = 0; i < count; ++i) {
        const auto first = static_cast<uint16_t>(i * 4);
        const uint16_t quad[6] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                  static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 3),
                                  static_cast<uint16_t>(first + 2)};
        std::copy(quad, quad + 6, &indices[i * 6]);
    }
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    GNTexture2D* texture = whiteTexture();
    GNGLProgram* program = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor);
    const gnColor4B white = {255, 255, 255, 255};
    const float corners[4][4] = {{0, 0, 0, 1}, {kSize, 0, 1, 1}, {0, kSize, 0, 0}, {kSize, kSize, 1, 0}};

    float step = 0.0f;
    for (auto _ : state) {
        step = step > 1.0f ? 0.0f : step + 0.25f;
        for (size_t i = 0; i < count; ++i) {
            const GNPoint place = placeOf(i);
            const GNAffineTransform t = GNAffineTransformMake(1, 0, 0, 1, place.x + step, place.y);
            for (size_t k = 0; k < 4; ++k) {
                const float x = corners[k][0];
                const float y = corners[k][1];
                vertices[i * 4 + k] = {{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, 0},
                                       white,
                                       {corners[k][2], corners[k][3]}};
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(gnV3F_C4B_T2F)),
                     vertices.data(), GL_STATIC_DRAW);
        if (draw) {
            kmbench::drawBoundTriangles(program, texture->getName(), buffers[1], static_cast<GLsizei>(indices.size()), 2);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glFinish();
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    texture->release();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

static void BM_Floor_WriteVerticesAndUpload(benchmark::State& state) {
    floorFrames(state, false);
}
BENCHMARK(BM_Floor_WriteVerticesAndUpload)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_Floor_WriteVerticesUploadAndDraw(benchmark::State& state) {
    floorFrames(state, true);
}
BENCHMARK(BM_Floor_WriteVerticesUploadAndDraw)->Arg(10000)->Unit(benchmark::kMicrosecond);

namespace {

// Index nodes of one rectangle frame in a batch under a root, entered and drawn once.
struct IndexNodeScene {
    explicit IndexNodeScene(size_t count) {
        texture = whiteTexture();
        root = GNNode::create();
        root->retain();
        batch = PolygonBatchNode::create(texture);
        root->addChild(batch);
        GNSpriteFrame* frame = GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, kSize, kSize), false,
                                                                GNPoint(0, 0), GNSize(kSize, kSize));
        for (size_t i = 0; i < count; ++i) {
            PolygonBatchIndexNode* node = PolygonBatchIndexNode::create(batch, frame);
            node->setPosition(placeOf(i));
            batch->addChild(node);
            nodes.push_back(node);
        }
        root->onEnter();
        root->visit();
        glFinish();
    }

    ~IndexNodeScene() {
        root->onExit();
        root->cleanup();
        root->release();
        texture->release();
        GNPoolManager::sharedPoolManager()->pop();
        GNPoolManager::sharedPoolManager()->push();
    }

    void moveAll(float step) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            const GNPoint place = placeOf(i);
            nodes[i]->setPosition(GNPoint(place.x + step, place.y));
        }
    }

    GNTexture2D* texture = nullptr;
    GNNode* root = nullptr;
    PolygonBatchNode* batch = nullptr;
    std::vector<PolygonBatchIndexNode*> nodes;
};

} // namespace

// Moves every node each frame, then runs the frame's work and waits for GL.
template <typename Frame> void indexNodeFrames(benchmark::State& state, Frame frame) {
    kmbench::headlessDrawingContext();
    IndexNodeScene scene(static_cast<size_t>(state.range(0)));
    float step = 0.0f;
    for (auto _ : state) {
        step = step > 1.0f ? 0.0f : step + 0.25f;
        scene.moveAll(step);
        frame(scene);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What the batch's visit does for its children, then the upload its draw starts with: no draw call.
static void BM_IndexNodesMoveAndUpload(benchmark::State& state) {
    indexNodeFrames(state, [](IndexNodeScene& scene) {
        for (PolygonBatchIndexNode* node : scene.nodes) {
            node->visit();
        }
        scene.batch->uploadBuffers();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    });
}
BENCHMARK(BM_IndexNodesMoveAndUpload)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The whole frame as the scene graph runs it, with the batch's draw call.
static void BM_IndexNodesMoveAndDraw(benchmark::State& state) {
    indexNodeFrames(state, [](IndexNodeScene& scene) {
        mxGLLoadIdentity();
        scene.root->visit();
    });
}
BENCHMARK(BM_IndexNodesMoveAndDraw)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        if (name.rfind("BM_IndexNodesMoveAndUpload/", 0) == 0) {
            return "BM_Floor_WriteVerticesAndUpload/" + kmbench::argumentsOf(name);
        }
        if (name.rfind("BM_IndexNodesMoveAndDraw/", 0) == 0) {
            return "BM_Floor_WriteVerticesUploadAndDraw/" + kmbench::argumentsOf(name);
        }
        return std::string();
    });
}
