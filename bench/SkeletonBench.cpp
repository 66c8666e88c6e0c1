// One frame of N skeletons of 20 bones in a chain, each bone showing a small region and every bone turned
// by the animation: the nodes advance and pose their skeletons, then draw them (one draw call each). The
// floor does the same matrix products (a rotation per bone times its parent's world matrix) and quad
// writes in a flat loop and sends each skeleton's quads with the same draw call. After the runs it prints
// the skeleton time next to the floor and the ratio.
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNTypes.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNImage.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "service/graphics/GNSpineAtlas.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/Atlas.h"

#include "support/FlatSkeleton.h"
#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace gannet;

namespace {

constexpr int kBones = 20;
constexpr float kBoneLength = 6.0f;
constexpr float kTurn = 20.0f;
constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

// Each bone turns from 0 to 20 degrees and back in a second.
float angleAt(float time) {
    const float t = std::fmod(time, 1.0f);
    return t < 0.5f ? kTurn * t * 2 : kTurn * (1 - t) * 2;
}

std::string skeletonJson() {
    std::string bones = R"({ "name": "b0" })";
    std::string slots;
    std::string skin;
    std::string timelines;
    for (int i = 0; i < kBones; ++i) {
        const std::string name = "b" + std::to_string(i);
        if (i > 0) {
            bones += R"(, { "name": ")" + name + R"(", "parent": "b)" + std::to_string(i - 1) + R"(", "x": 6 })";
            slots += ", ";
            skin += ", ";
            timelines += ", ";
        }
        slots += R"({ "name": ")" + name + R"(", "bone": ")" + name + R"(", "attachment": "box" })";
        skin += "\"" + name + R"(": { "box": { "x": 3, "width": 4, "height": 4 } })";
        timelines += "\"" + name +
                     R"(": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 20 }, { "time": 1, "angle": 0 } ] })";
    }
    return R"({ "bones": [ )" + bones + R"( ], "slots": [ )" + slots + R"( ], "skins": { "default": { )" + skin +
           R"( } }, "animations": { "wave": { "bones": { )" + timelines + " } } } }";
}

// The skeleton files in a fresh folder; the data is made once.
spine::GNSpineSkeletonData* skeletonData() {
    static spine::GNSpineSkeletonData* data = nullptr;
    if (data) {
        return data;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "km-bench-XXXXXX").string();
    if (!mkdtemp(&folder[0])) {
        std::abort();
    }
    std::ofstream(folder + "/bench.json") << skeletonJson();
    std::ofstream(folder + "/bench.atlas") << "bench.png\nformat: RGBA8888\nbox\n  xy: 0, 0\n  size: 4, 4\n";
    const std::vector<unsigned char> pixels(8 * 8 * 4, 255);
    auto* image = new GNImage();
    image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), GNImage::kFmtRawData, 8, 8, 8);
    image->saveToFile((folder + "/bench.png").c_str(), false);
    image->release();
    spine::GNSpineAtlas* atlas = spine::GNSpineAtlas::create((folder + "/bench.atlas").c_str());
    data = atlas ? spine::GNSpineSkeletonData::create((folder + "/bench.json").c_str(), atlas) : nullptr;
    if (!data || !atlas->getAtlas()->getPages()[0]->texture) {
        std::abort();
    }
    data->retain();
    std::filesystem::remove_all(folder);
    return data;
}

GNPoint placeOf(int64_t i) {
    return GNPoint(static_cast<float>((i * 37) % 400 + 20), static_cast<float>((i * 53) % 240 + 20));
}

} // namespace

static void BM_Floor_PoseAndWriteQuads(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    auto* texture = static_cast<GNTexture2D*>(skeletonData()->getAtlas()->getAtlas()->getPages()[0]->texture);
    GNTextureAtlas* atlas = GNTextureAtlas::createWithTexture(texture, kBones);
    atlas->retain();
    GNGLProgram* program = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor);
    const gnColor4B white = {255, 255, 255, 255};
    // A bone's box in its own space: 4 x 4, centred 3 along the bone; top left, bottom left, top right,
    // bottom right.
    const float corners[8] = {1, 2, 1, -2, 5, 2, 5, -2};
    const float uv[8] = {};
    float time = 0.0f;
    for (auto _ : state) {
        time += 1.0f / 60;
        for (int64_t s = 0; s < state.range(0); ++s) {
            const GNPoint place = placeOf(s);
            mxGLPushMatrix();
            mxGLTranslatef(place.x, place.y, 0);
            kmbench::FlatBoneWorld bone;
            gnV3F_C4B_T2F_Quad* quads = atlas->getQuads();
            for (int i = 0; i < kBones; ++i) {
                const float radians = angleAt(time) * kRadiansPerDegree;
                bone = kmbench::poseBone(i == 0 ? nullptr : &bone, i == 0 ? 0.0f : kBoneLength, 0.0f,
                                         std::cos(radians), std::sin(radians), 1.0f, 1.0f);
                quads[i] = kmbench::regionQuad(bone, corners, uv, white);
            }
            kmbench::drawWrittenQuads(atlas, program, kBones, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            mxGLPopMatrix();
        }
        glFinish();
    }
    atlas->release();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Floor_PoseAndWriteQuads)->Arg(100)->Unit(benchmark::kMicrosecond);

static void BM_SkeletonsPoseAndDraw(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    std::vector<spine::GNSpineSkeletonNode*> nodes;
    for (int64_t s = 0; s < state.range(0); ++s) {
        spine::GNSpineSkeletonNode* node = spine::GNSpineSkeletonNode::create(skeletonData());
        node->retain();
        node->setPosition(placeOf(s));
        node->setAnimation("wave", true);
        nodes.push_back(node);
    }
    const uint32_t drawsBefore = g_uNumberOfDraws;
    for (auto _ : state) {
        mxGLLoadIdentity();
        for (spine::GNSpineSkeletonNode* node : nodes) {
            node->update(1.0f / 60);
            node->visit();
        }
        glFinish();
    }
    state.counters["draws"] = static_cast<double>(g_uNumberOfDraws - drawsBefore) / static_cast<double>(state.iterations());
    for (spine::GNSpineSkeletonNode* node : nodes) {
        node->release();
    }
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::sharedPoolManager()->push();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SkeletonsPoseAndDraw)->Arg(100)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name.rfind("BM_SkeletonsPoseAndDraw/", 0) == 0
                   ? "BM_Floor_PoseAndWriteQuads/" + kmbench::argumentsOf(name)
                   : std::string();
    });
}
