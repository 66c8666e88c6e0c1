// One frame of 100 unit overlays: every full group bobbing, every tenth frame each unit's status refreshed
// (bars, digits, panel layout), visited and advanced by a sixtieth of a second. The overlays hang on one
// quad batch layer, as on the map. The floor draws as many quads (one a drawn piece) in as many draw calls,
// straight from one buffer with the engine's sprite program: what the frame costs beyond its draw calls is
// the overlay's share. The goal is a ratio of at most 2.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNQuadBatchNode.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/hud/HUDComponent.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/NodeContainer.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"

#include "support/FloorRatio.h"
#include "support/MapFrames.h"
#include "support/SeparateQuads.h"
#include "support/SideBySide.h"
#include "tests/support/PlaceholderHudFrames.h"
#include "tests/support/UnitDoubles.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace kestrelmoor;

namespace {

constexpr int kUnits = 100;
constexpr int kRefreshEvery = 10;
constexpr float kFrame = 1.0f / 60.0f;

// Fuel and an attack: the wide panel with two bars.
constexpr const char* kTypes = R"({
  "tiles": [{"key": "grass", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND"],
    "stacking": [[false]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "actionPoints": 3,
       "spriteName": "TankWreck",
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 10, "costs": [["grass", 1]]},
                      {"kind": "attack", "baseDamage": 3, "maxRange": 1, "minRange": 1, "attackValue2": 9,
                       "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]}
    ]
  },
  "campaigns": []
})";

class HudOverlays {
public:
    HudOverlays() {
        kmbench::preparePlaceholderMapFrames();
        if (!kmtest::registerPlaceholderHudFrames()) {
            std::fprintf(stderr, "no overlay frames\n");
            std::exit(1);
        }
        kmbench::loadLevelDescriptionOrExit(kTypes);
        mPlayer = kmtest::TestPlayer::create(0);
        getGameContext()->setObject("active.player", mPlayer);
        mRoot = gannet::GNNode::create();
        mOverlays = gannet::GNQuadBatchNode::create();
        mRoot->addChild(mOverlays, 1);
        for (int i = 0; i < kUnits; ++i) {
            auto* unit = new Unit();
            unit->initWithContext(nullptr);
            unit->setTemplateId(0);
            unit->setPlayer(mPlayer);
            unit->resetHealth();
            unit->setContentSize(gannet::GNSize(24.0f, 24.0f));
            unit->setPosition(20.0f + static_cast<float>(i % 20) * 44.0f, 30.0f + static_cast<float>(i / 20) * 60.0f);
            HUDComponent* hud = HUDComponent::create(unit, 0, "hud");
            unit->addComponent(hud);
            // No battle map here: the overlay stands beside its unit, as on the map.
            mRoot->addChild(unit);
            mOverlays->addChild(hud->getContainer());
            hud->showOverlay(0.0f);
            TaskData created(kUnitCreatedTask, 0, 0);
            unit->sendTask(&created);
            mUnits.emplace_back(unit);
            unit->release();
        }
        mRoot->onEnter();
    }

    void step() {
        if (++mFrame % kRefreshEvery == 0) {
            for (Unit* unit : mUnits) {
                unit->setHealth(1 + mFrame / kRefreshEvery % 10);
                TaskData refresh(kUnitPlacedTask, 0, 0);
                unit->sendTask(&refresh);
            }
        }
        mRoot->visit();
        gannet::GNDirector::sharedDirector()->getScheduler()->update(kFrame);
        glFlush();
    }

    // Draw calls of one frame.
    uint32_t drawCalls() {
        const uint32_t before = gannet::g_uNumberOfDraws;
        mRoot->visit();
        return gannet::g_uNumberOfDraws - before;
    }

    // The pieces one frame draws: its draw calls with every overlay drawn on its own.
    uint32_t drawnPieces() {
        const uint32_t before = gannet::g_uNumberOfDraws;
        gannet::GNArray* containers = mOverlays->getChildren();
        for (uint32_t i = 0; containers && i < containers->count(); ++i) {
            static_cast<gannet::GNNode*>(containers->objectAtIndex(i))->visit();
        }
        return gannet::g_uNumberOfDraws - before;
    }

private:
    gannet::GNRetained<kmtest::TestPlayer> mPlayer;
    gannet::GNRetained<gannet::GNNode> mRoot;
    gannet::GNRetained<gannet::GNNode> mOverlays;
    std::vector<gannet::GNRetained<Unit>> mUnits;
    int mFrame = 0;
};

} // namespace

static void BM_HudOverlayFrame(benchmark::State& state) {
    // Made once and kept to the end of the run, past the last repetition.
    static HudOverlays& overlays = *new HudOverlays();
    const uint32_t calls = overlays.drawCalls();
    const uint32_t pieces = overlays.drawnPieces();
    kmbench::SeparateQuads floor(
        pieces, gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("triangle")->getTexture(),
        (pieces + calls - 1) / std::max(calls, 1u));
    kmbench::runSideBySide(state, pieces, [&] { overlays.step(); }, [&] { floor.step(); });
    state.counters["draw_calls"] = calls;
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_HudOverlayFrame)->Repetitions(5);

int main(int argc, char** argv) {
    const int result = kmbench::runWithFloorRatios(argc, argv);
    gannet::GNPoolManager::purgePoolManager();
    return result;
}
