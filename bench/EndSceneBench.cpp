// The single-player end scene on the build's kit. Creating it, result and presentation, and letting it go,
// side by side with creating its sprites raw and letting them go (goal: at most 2x). The frames of its XP count, its gold count and its shake, driven by
// the scheduler as the running scene's timers, with the allocations per frame (goal: 0; frames that fill a
// bullet, reach a star, start or end a shake, bring in a plate or start the XP count again after a pause
// make their sprites, actions and sounds and are left out).
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/menus/EndScene.h"
#include "src/menus/FrameSprite.h"
#include "src/menus/NumberLabel.h"
#include "src/menus/SpriteSheets.h"
#include "src/hud/MissionManager.h"
#include "src/hud/MissionSaveRecord.h"

#include "support/AllocationCounter.h"
#include "support/FloorRatio.h"
#include "support/SideBySide.h"
#include "support/HeadlessDirector.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kProgram = "EndSceneBench";
constexpr float kFrame = 1.0f / 60.0f;

// The director on the kit with the start-up and menu sheets, and three completed missions.
void endSceneKit() {
    static const bool made = [] {
        kmbench::prepareHeadlessDirector(kProgram, 480, 320, KM_BUILD_RESOURCES_PATH);
        for (const kestrelmoor::SpriteSheetEntry& sheet : kestrelmoor::getStartupSpriteSheets(2)) {
            kestrelmoor::loadSpriteSheetEntry(sheet);
        }
        kestrelmoor::MissionSaveRecord record;
        for (int32_t id = 0; id < 3; ++id) {
            record.missions.emplace_back();
            record.missions.back().id = id;
            record.missions.back().primary = id == 0;
            record.missions.back().status = 3;
            record.missions.back().xp = 400000;
            record.missions.back().text = "Objective";
        }
        kestrelmoor::MissionManager::sharedInstance()->applySaveData(record);
        return true;
    }();
    (void)made;
}

void drainPool() {
    gannet::GNPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
}

// The sprites under a node, itself included.
int countSprites(gannet::GNNode* node) {
    int count = dynamic_cast<gannet::GNSprite*>(node) ? 1 : 0;
    if (gannet::GNArray* children = node->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            count += countSprites(static_cast<gannet::GNNode*>(children->objectAtIndex(i)));
        }
    }
    return count;
}

// The floor: the scene's panels, frames, bullets and numbers made raw under a bare scene.
gannet::GNScene* rawEndSceneSprites() {
    static const char* const frames[] = {
        "menuBackgroundMiddleUpper", "menuBackgroundMiddleLower", "menuBackgroundright", "menuBackgroundright",
        "menuGradient", "menuGradient", "menuGradient", "menuGradient", "Corporal", "RanksStar1",
        "numberBackground", "CurrencyInfoMiddle", "CurrencyInfoEdge", "CurrencyInfoEdge", "GoldIcon",
        "ButtonRight1", "ButtonRight1", "ButtonLeft1", "IconSkip", "IconEndturn", "IconMenu"};
    gannet::GNScene* scene = gannet::GNScene::create();
    for (int panel = 0; panel < 4; ++panel) {
        scene->addChild(gannet::GNNode::create());
    }
    for (const char* frame : frames) {
        scene->addChild(kestrelmoor::frameSprite(frame));
    }
    for (int bullet = 0; bullet < kestrelmoor::EndScene::kBulletCount; ++bullet) {
        scene->addChild(kestrelmoor::frameSprite("xpBulletEmpty"));
    }
    // The XP, gold and earned numbers. The plates are made later, as each comes in.
    for (const char* sheet : {"gfx/numbers4.PNG", "gfx/numbers.PNG", "gfx/numbers.PNG"}) {
        scene->addChild(kestrelmoor::NumberLabel::create(sheet, ""));
    }
    return scene;
}

} // namespace

// Creating the scene and letting it go, side by side with its sprites made raw and let go; both trees must
// hold as many sprites.
static void BM_CreateEndScene(benchmark::State& state) {
    endSceneKit();
    int sceneSprites = -1;
    int rawSprites = -2;
    kmbench::runSideBySide(
        state, 1,
        [&] {
            kestrelmoor::EndScene* scene = kestrelmoor::EndScene::create(nullptr, false);
            benchmark::DoNotOptimize(scene);
            sceneSprites = countSprites(scene);
            drainPool();
        },
        [&] {
            gannet::GNScene* scene = rawEndSceneSprites();
            rawSprites = countSprites(scene);
            drainPool();
        });
    state.counters["sprites"] = sceneSprites;
    if (sceneSprites != rawSprites) {
        state.SkipWithError(("the scene holds " + std::to_string(sceneSprites) + " sprites, the floor " +
                             std::to_string(rawSprites)).c_str());
    }
}
BENCHMARK(BM_CreateEndScene)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Frames of the running scene's timers and actions while it counts: the XP of 1.2 million up the
// ranks, then the gold; allocations are counted over the frames that add no bullet and reach no star.
static void BM_EndSceneCountingFrame(benchmark::State& state) {
    endSceneKit();
    gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
    uint64_t counted = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kestrelmoor::EndScene* scene = kestrelmoor::EndScene::create(nullptr, false);
        scene->retain();
        gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        kmbench::nextFixedFrame();
        // The panels close and the first plate comes in.
        for (float time = 0.0f; time < 2.5f; time += kFrame) {
            scheduler->update(kFrame);
        }
        state.ResumeTiming();
        bool xpCounted = false;
        for (int frame = 0; frame < 600; ++frame) {
            const int32_t bullets = scene->getBulletsShown();
            const int32_t star = scene->getShownRank().star;
            const bool shaking = scene->isShaking();
            const size_t plates = scene->getPendingPlateCount();
            const int32_t xp = scene->getShownXp();
            const uint64_t before = kmbench::allocationCount.load();
            scheduler->update(kFrame);
            const uint64_t made = kmbench::allocationCount.load() - before;
            const bool xpCountedNow = scene->getShownXp() != xp;
            if (scene->getBulletsShown() <= bullets && scene->getShownRank().star == star &&
                shaking == scene->isShaking() && plates == scene->getPendingPlateCount() &&
                (xpCounted || !xpCountedNow)) {
                allocations += made;
                ++counted;
            }
            xpCounted = xpCountedNow;
        }
        state.PauseTiming();
        director->replaceScene(gannet::GNScene::create());
        kmbench::nextFixedFrame();
        scene->release();
        drainPool();
        state.ResumeTiming();
    }
    state.counters["allocations_per_frame"] =
        counted ? static_cast<double>(allocations) / static_cast<double>(counted) : 0.0;
    state.counters["frames_counted"] = static_cast<double>(counted);
}
BENCHMARK(BM_EndSceneCountingFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
