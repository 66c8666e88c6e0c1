// One frame of 100 units as their visual components draw them: 75 standing units, 25 hovering aircraft
// with their shadows, 10 highlight borders and 3 smoke spawners of 20 puffs, visited and advanced by a
// sixtieth of a second. The floor draws as many quads with as many draw calls, straight from one buffer
// with the engine's sprite program: what the frame costs beyond its draw calls is the components' and
// the nodes' share. The goal is a ratio of at most 1.5.
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/GNTexture2D.h"
#include "src/hud/SingleSpriteComponent.h"
#include "src/object/Context.h"
#include "src/sprite/AirplaneAnimation.h"
#include "src/sprite/HighlightShaderSprite.h"
#include "src/sprite/SmokeSpawner.h"
#include "src/units/Unit.h"

#include "support/FloorDraw.h"
#include "support/FloorRatio.h"
#include "support/MapFrames.h"
#include "support/SideBySide.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace kestrelmoor;

namespace {

constexpr int kUnits = 100;
constexpr int kAircraft = 25;
constexpr int kHighlighted = 10;
constexpr int kSpawners = 3;
constexpr uint32_t kPuffs = 20;
constexpr float kFrame = 1.0f / 60.0f;

// A standing unit and a hovering aircraft of the placeholder frames.
constexpr const char* kTypes = R"({
  "tiles": [{"key": "grass", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND"],
    "stacking": [[false]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "spriteName": "TankWreck"},
      {"key": "flyer", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "spriteName": "ShipWreck3",
       "components": [{"kind": "airplane"}]}
    ]
  },
  "campaigns": []
})";

class UnitVisuals {
public:
    UnitVisuals() {
        kmbench::preparePlaceholderMapFrames();
        kmtest::addSizedFrame("ShipWreck3Shadow", 24.0f, 24.0f);
        kmtest::addSizedFrame("artworkSmoke1", 16.0f, 16.0f);
        kmbench::loadLevelDescriptionOrExit(kTypes);
        // The kit's highlight shaders.
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_BUILD_RESOURCES_PATH);
        mRoot = gannet::GNNode::create();
        for (int i = 0; i < kUnits; ++i) {
            const bool aircraft = i < kAircraft;
            auto* unit = new Unit();
            unit->initWithContext(nullptr);
            unit->setTemplateId(aircraft ? 1 : 0);
            unit->getContext()->setFloat("animation.speed", 1.0f);
            unit->setPosition(20.0f + static_cast<float>(i % 20) * 44.0f, 30.0f + static_cast<float>(i / 20) * 60.0f);
            SingleSpriteComponent* drawable =
                SingleSpriteComponent::create(unit, aircraft ? "ShipWreck3" : "TankWreck", "");
            unit->addComponent(drawable);
            unit->setDrawable(drawable);
            if (aircraft) {
                AirplaneAnimation* animation =
                    AirplaneAnimation::create(unit, "ShipWreck3", "", "", 0, 0, 2, "airplane_animation");
                unit->addComponent(animation);
                animation->setLandedImmediately(false);
            }
            if (i >= kUnits - kHighlighted) {
                gannet::GNSprite* highlight = drawable->getHighlightSprite();
                highlight->setColor({255, 0, 0});
                highlight->setPosition(unit->getPosition());
                mRoot->addChild(highlight, 1);
                highlight->scheduleUpdate();
            }
            mRoot->addChild(unit);
            mUnits.emplace_back(unit);
            unit->release();
        }
        for (int i = 0; i < kSpawners; ++i) {
            SmokeSpawner* spawner = SmokeSpawner::create(kPuffs, 0.05f);
            spawner->setPosition(100.0f + 300.0f * static_cast<float>(i), 200.0f);
            mRoot->addChild(spawner, 2);
        }
        mRoot->onEnter();
        // Every puff out once.
        for (uint32_t i = 0; i < kPuffs * 4; ++i) {
            step();
        }
    }
    void step() {
        mRoot->visit();
        gannet::GNDirector::sharedDirector()->getScheduler()->update(kFrame);
        glFlush();
    }

    // Draw calls and quads of one frame.
    uint32_t drawCalls() {
        const uint32_t before = gannet::g_uNumberOfDraws;
        mRoot->visit();
        return gannet::g_uNumberOfDraws - before;
    }

private:
    gannet::GNRetained<gannet::GNNode> mRoot;
    std::vector<gannet::GNRetained<Unit>> mUnits;
};

// The same number of quads, each its own draw call, from one buffer with the engine's sprite program.
class SeparateQuads {
public:
    explicit SeparateQuads(size_t count) : mCount(count) {
        std::vector<gannet::gnV3F_C4B_T2F_Quad> quads(count);
        std::vector<GLushort> indices;
        for (size_t i = 0; i < count; ++i) {
            const float x = 20.0f + static_cast<float>(i % 20) * 44.0f;
            const float y = 30.0f + static_cast<float>(i / 20 % 10) * 60.0f;
            const gannet::gnColor4B white{255, 255, 255, 255};
            quads[i].bl = {{x, y, 0}, white, {0, 1}};
            quads[i].br = {{x + 24, y, 0}, white, {1, 1}};
            quads[i].tl = {{x, y + 24, 0}, white, {0, 0}};
            quads[i].tr = {{x + 24, y + 24, 0}, white, {1, 0}};
            const auto first = static_cast<GLushort>(i * 4);
            indices.insert(indices.end(), {first, static_cast<GLushort>(first + 1), static_cast<GLushort>(first + 2),
                                           static_cast<GLushort>(first + 3), static_cast<GLushort>(first + 2),
                                           static_cast<GLushort>(first + 1)});
        }
        glGenBuffers(2, mBuffers);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(gannet::gnV3F_C4B_T2F_Quad) * count),
                     quads.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * indices.size()),
                     indices.data(), GL_STATIC_DRAW);
        mTexture = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("TankWreck")->getTexture();
    }
    ~SeparateQuads() {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDeleteBuffers(2, mBuffers);
    }
    SeparateQuads(const SeparateQuads&) = delete;
    SeparateQuads& operator=(const SeparateQuads&) = delete;

    void step() {
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        // The first quad through the shared floor draw sets the program, blend, texture and pointers.
        kmbench::drawBoundTriangles(mProgram, mTexture->getName(), mBuffers[1], 6, 3);
        for (size_t i = 1; i < mCount; ++i) {
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<void*>(i * 6 * sizeof(GLushort)));
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFlush();
    }

private:
    size_t mCount;
    GLuint mBuffers[2] = {0, 0};
    gannet::GNTexture2D* mTexture = nullptr;
    gannet::GNGLProgram* mProgram =
        gannet::GNShaderCache::sharedShaderCache()->programForKey(gannet::kGNShader_PositionTextureColor);
};

} // namespace

static void BM_UnitVisualsFrame(benchmark::State& state) {
    // Made once and kept to the end of the run, past the last repetition.
    static UnitVisuals& visuals = *new UnitVisuals();
    const uint32_t calls = visuals.drawCalls();
    SeparateQuads floor(calls);
    kmbench::runSideBySide(state, calls, [&] { visuals.step(); }, [&] { floor.step(); });
    state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_UnitVisualsFrame)->Repetitions(5);

int main(int argc, char** argv) {
    const int result = kmbench::runWithFloorRatios(argc, argv);
    gannet::GNPoolManager::purgePoolManager();
    return result;
}
