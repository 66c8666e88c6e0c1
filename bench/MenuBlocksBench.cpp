// The menus' building blocks. The per-frame step of a gliding 50-item scroll layer and of a running
// ticker, each against a flat loop of the same arithmetic on plain floats (goal: at most 2x), with the
// allocations per step (goal: 0). Creating 50 level buttons against creating their plate, number and lock
// sprites raw (goal: at most 1.5x).
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/input/GNTouch.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "src/util/Resolution.h"
#include "src/level/LevelData.h"
#include "src/menus/AutoScrollNode.h"
#include "src/menus/GNScrollLayer.h"
#include "src/menus/LevelButton.h"

#include "support/AllocationCounter.h"
#include "support/DescribedLevels.h"
#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"
#include "support/WhiteTexture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Shared by the layer, its glide floor, the level table and both creation loops, so a changed
// count moves each benchmark together with its floor.
constexpr int kItems = 50;
constexpr float kItemWidth = 40.0f;
constexpr float kView = 200.0f;
constexpr float kDt = 1.0f / 60.0f;
// A flick is given again this often, so that the layer always glides.
constexpr int kFramesPerFlick = 120;

// The frames, the digit sheet and 50 levels of one faction, once.
void menuKit() {
    // The static initialiser runs this setup once per process, so benchmarks and their repetitions
    // can each call menuKit() first and only the first call pays.
    static const bool made = [] {
        kmbench::headlessDrawingContext();
        gannet::GNTexture2D* texture = kmbench::whiteTexture("bench_frames", 64, 64);
        for (const char* name : {"LSMissionUS", "Lock", "Medal"}) {
            kmbench::addWhiteFrame(texture, name, 64.0f, 64.0f);
        }
        const int k = kestrelmoor::atlasScaleFactor;
        // Ten digit cells in one row, each 34 by 46 times the scale factor. The raw floor cuts its
        // labels from this same name with the same cell size, starting at '0', so the sizes here
        // and there must change together.
        kmbench::whiteTexture("gfx/numbersBig.PNG", 34 * 10 * k, 46 * k);
        std::string json = R"({"factions": [{"id": 1, "name": "US"}], "campaigns": [{"id": 1, "levels": [)";
        // Ids run from 100 to 149, the ones BM_CreateLevelButtons asks for. The comma goes before
        // every entry but the first, which keeps the JSON valid.
        for (int i = 0; i < kItems; ++i) {
            json += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(100 + i) +
                    R"(, "width": 1, "height": 1, "players": [{"factionId": 1}]})";
        }
        json += "]}]}";
        std::string error;
        if (!kmbench::loadDescribedLevels(json, ".", &error)) {
            std::fprintf(stderr, "no levels: %s\n", error.c_str());
            return false;
        }
        // A table that loads but does not hold exactly 50 levels counts as a failed setup too.
        return kestrelmoor::LevelData::getLevelCount() == kItems;
    }();
    if (!made) {
        std::exit(1);
    }
}

// A drag of 150 points to the left and back again every other flick, started and released at once.
void flick(kestrelmoor::GNScrollLayer* layer, gannet::GNTouch* touch, bool left) {
    // The finger travels 160 points, the same amount the glide floor adds to pending for a flick.
    const float from = left ? 180.0f : 20.0f;
    const float to = left ? 20.0f : 180.0f;
    touch->setTouchInfo(0, from, 20.0f);
    layer->gnTouchBegan(touch, nullptr);
    touch->setTouchInfo(0, to, 20.0f);
    layer->gnTouchMoved(touch, nullptr);
    layer->gnTouchEnded(touch, nullptr);
}

} // namespace

// The floor keeps a position and the distance still to glide. Each step moves by half of pending,
// clamps the position and then shrinks pending, so one step costs a few float operations and two
// branches.
static void BM_Floor_GlideArithmetic(benchmark::State& state) {
    const float contentWidth = kItems * kItemWidth;
    float x = 0.0f;
    float pending = 0.0f;
    int frame = 0;
    bool left = true;
    for (auto _ : state) {
        // The post-increment makes frame 0 give the first flick inside the loop; the layer's
        // benchmark gives its first one before the loop and so counts with a pre-increment.
        if (frame++ % kFramesPerFlick == 0) {
            pending += left ? -160.0f : 160.0f;
            left = !left;
        }
        if (pending != 0.0f) {
            x += pending * 0.5f;
            // The content is 50 * 40 = 2000 wide in a view of 200, so x stays between -1800 and 0.
            x = std::min(0.0f, std::max(x, kView - contentWidth));
            // At 1/60 s the factor is 1000 / 1050, about 0.952: a flick of -160 moves x by -80 and
            // leaves about -152.4 for the next step.
            pending *= 1000.0f / (kDt * 3000.0f + 1000.0f);
            // A decaying product would never reach zero by itself in a useful time. From 160 it
            // comes within 2 after 90 steps, when x has moved about 1659, so a flick has run out
            // before the next one at 120 frames.
            if (pending >= -2.0f && pending <= 2.0f) {
                pending = 0.0f;
            }
        }
        // Keeps the compiler from dropping arithmetic whose result is otherwise unused.
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(pending);
    }
}
BENCHMARK(BM_Floor_GlideArithmetic)->Unit(benchmark::kNanosecond)->Repetitions(5);

static void BM_ScrollLayerGlideStep(benchmark::State& state) {
    menuKit();
    std::vector<gannet::GNNode*> items;
    for (int i = 0; i < kItems; ++i) {
        gannet::GNNode* item = gannet::GNNode::create();
        item->setContentSize(gannet::GNSize(kItemWidth, 40.0f));
        items.push_back(item);
    }
    kestrelmoor::GNScrollLayer* layer =
        kestrelmoor::GNScrollLayer::create(gannet::GNSize(kView, 40.0f), kestrelmoor::GNScrollLayer::kHorizontal,
                                           false, 0, kItems, items.data(), gannet::GNPointZero, gannet::GNSizeZero);
    layer->retain();
    layer->setAnchorPoint(gannet::GNPointZero);
    auto* touch = new gannet::GNTouch();
    int frame = 0;
    bool left = true;
    // The first flick comes before the counter is read, so what it allocates is not charged to the
    // steps.
    flick(layer, touch, left);
    const uint64_t before = kmbench::allocationCount.load();
    uint64_t flickAllocations = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerFlick == 0) {
            left = !left;
            // Flicks inside the loop are timed, but their allocations are summed apart and taken
            // off below, leaving those of update() alone.
            const uint64_t flickStart = kmbench::allocationCount.load();
            flick(layer, touch, left);
            flickAllocations += kmbench::allocationCount.load() - flickStart;
        }
        layer->update(kDt);
    }
    state.counters["allocations_per_step"] =
        static_cast<double>(kmbench::allocationCount.load() - before - flickAllocations) /
        static_cast<double>(state.iterations());
    touch->release();
    layer->release();
}
BENCHMARK(BM_ScrollLayerGlideStep)->Unit(benchmark::kNanosecond)->Repetitions(5);

static void BM_Floor_TickerArithmetic(benchmark::State& state) {
    const float width = 500.0f;
    float x = width * 0.5f;
    // Matches the three seconds the real ticker is given before its loop.
    float elapsed = 3.0f;
    for (auto _ : state) {
        elapsed += kDt;
        x -= 0.5f;
        if (x < -(width * 0.5f + 5.0f)) {
            x += width + 5.0f;
        }
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(elapsed);
    }
}
BENCHMARK(BM_Floor_TickerArithmetic)->Unit(benchmark::kNanosecond)->Repetitions(5);

static void BM_TickerStep(benchmark::State& state) {
    menuKit();
    gannet::GNNode* text = gannet::GNNode::create();
    text->setContentSize(gannet::GNSize(500.0f, 20.0f));
    kestrelmoor::AutoScrollNode* ticker = kestrelmoor::AutoScrollNode::create(
        gannet::GNSize(kView, 20.0f), true, text, gannet::GNPointZero, gannet::GNSizeZero);
    ticker->retain();
    // One long step spends the three seconds up front, before the allocation counter is read, so
    // the loop measures only later steps.
    ticker->update(3.0f);
    const uint64_t before = kmbench::allocationCount.load();
    for (auto _ : state) {
        ticker->update(kDt);
    }
    state.counters["allocations_per_step"] =
        static_cast<double>(kmbench::allocationCount.load() - before) / static_cast<double>(state.iterations());
    ticker->release();
}
BENCHMARK(BM_TickerStep)->Unit(benchmark::kNanosecond)->Repetitions(5);

// One iteration is the whole set of 50, so the reported time is for 50 plates with their children,
// not for one.
static void BM_Floor_RawPlateNumberAndLock(benchmark::State& state) {
    menuKit();
    const int k = kestrelmoor::atlasScaleFactor;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            gannet::GNSprite* plate = gannet::GNSprite::createWithSpriteFrameName("LSMissionUS");
            // The temporary string lives until the create call returns, so its c_str() stays valid
            // for the call. Making the string is part of the floor's time.
            gannet::GNLabelAtlas* number =
                gannet::GNLabelAtlas::create(std::to_string(i + 1).c_str(), "gfx/numbersBig.PNG",
                                             static_cast<uint32_t>(34 * k), static_cast<uint32_t>(46 * k), '0');
            gannet::GNSprite* lock = gannet::GNSprite::createWithSpriteFrameName("Lock");
            plate->addChild(number);
            plate->addChild(lock);
            benchmark::DoNotOptimize(plate);
        }
        // The sprites are left to the autorelease pool. Clearing it here keeps their destruction
        // out of the time and stops them piling up from one iteration to the next.
        state.PauseTiming();
        gannet::GNPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Floor_RawPlateNumberAndLock)->Unit(benchmark::kMicrosecond)->Repetitions(5);

static void BM_CreateLevelButtons(benchmark::State& state) {
    menuKit();
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            // The ids must exist in the table menuKit() loaded. The fourth argument is true for i
            // = 0, 3, up to 48, which is 17 of the 50, while the raw floor puts a lock on every
            // plate.
            kestrelmoor::LevelButton* button =
                kestrelmoor::LevelButton::create(100 + i, i + 1, i, i % 3 == 0, kestrelmoor::MenuButton::Callback());
            benchmark::DoNotOptimize(button);
        }
        // Same untimed clearing as in the floor, so both sides measure creation alone.
        state.PauseTiming();
        gannet::GNPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateLevelButtons)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv) {
    // Repetitions(5) adds a suffix to the reported names, so benchmarks are paired with their
    // floors by prefix rather than by the full name.
    return kmbench::runWithFloorRatios(argc, argv,
                                       kmbench::floorsByPrefix({
                                           {"BM_ScrollLayerGlideStep", "BM_Floor_GlideArithmetic"},
                                           {"BM_TickerStep", "BM_Floor_TickerArithmetic"},
                                           {"BM_CreateLevelButtons", "BM_Floor_RawPlateNumberAndLock"},
                                       }));
}
