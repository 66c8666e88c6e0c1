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
#include "src/object/Context.h"
#include "src/sprite/AirplaneAnimation.h"
#include "src/sprite/HighlightShaderSprite.h"
#include "src/sprite/SingleSpriteComponent.h"
#include "src/sprite/SmokeSpawner.h"
#include "src/units/Unit.h"

#include "support/FloorDraw.h"
#include "support/FloorRatio.h"
#include "support/MapFrames.h"
#include "support/SeparateQuads.h"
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

} // namespace

static void BM_UnitVisualsFrame(benchmark::State& state) {
    // Made once and kept to the end of the run, past the last repetition.
    static UnitVisuals& visuals = *new UnitVisuals();
    const uint32_t calls = visuals.drawCalls();
    kmbench::SeparateQuads floor(
        calls, gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("TankWreck")->getTexture());
    kmbench::runSideBySide(state, calls, [&] { visuals.step(); }, [&] { floor.step(); });
    state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_UnitVisualsFrame)->Repetitions(5);

int main(int argc, char** argv) {
    const int result = kmbench::runWithFloorRatios(argc, argv);
    gannet::GNPoolManager::purgePoolManager();
    return result;
}
