// The level selection. Building the single-player selection of 10 campaigns of 5 levels against creating
// the same sprites and labels raw (goal: at most 2x). The pager's per-frame step over 20 plates against 20
// world-position conversions in a loop (goal: at most 1.5x), with the allocations per step (goal: 0).
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/menus/AbstractLevelSelectionScene.h"
#include "src/menus/AbstractLevelSelectorNode.h"
#include "src/menus/CampaignBox.h"
#include "src/menus/LevelSelectorSP.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/FontTable.h"
#include "src/util/Resolution.h"

#include "support/AllocationCounter.h"
#include "support/DescribedLevels.h"
#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"
#include "support/WhiteTexture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Times the selection code and its floors on one shared set of frames, levels and a scene.
// selectionKit makes that set on its first call, and each benchmark calls it before its timed
// loop, so no setup reaches the figures. The two building benchmarks create their nodes anew in
// each iteration and drop them with the clock paused. The two pager benchmarks build one pager,
// time only the work on it, and release it at the end. main then names the floor each measured
// benchmark is compared with.
constexpr int kCampaigns = 10;
constexpr int kLevels = 5;
constexpr int kPagerPlates = 20;
constexpr float kHeight = 258.0f;

class BenchScene : public kestrelmoor::AbstractLevelSelectionScene {};

// The frames, the digit sheet, 10 US campaigns of 5 levels and 10 JP ones of 1 level, once; the scene the
// plates belong to.
kestrelmoor::AbstractLevelSelectionScene* selectionKit() {
    // The lambda runs once, on the first call, and later calls return the same pointer. The scene
    // is kept until the process ends, because every benchmark and each of its repetitions builds
    // on it.
    static kestrelmoor::AbstractLevelSelectionScene* scene = [] {
        kmbench::headlessDrawingContext();
        gannet::GNTexture2D* texture = kmbench::whiteTexture("bench_frames", 64, 64);
        const std::pair<const char*, gannet::GNSize> frames[] = {
            {"LSmenuPlate", {300.0f, 250.0f}}, {"LSCampainUS", {260.0f, 40.0f}}, {"LSCampainJP", {260.0f, 40.0f}}, {"LSMissionUS", {64.0f, 64.0f}},
            {"Lock", {32.0f, 40.0f}},          {"LSmenuIndicatorOff", {15.0f, 15.0f}},
            {"LSmenuIndicatorOn", {15.0f, 15.0f}}};
        for (const auto& [name, size] : frames) {
            kmbench::addWhiteFrame(texture, name, size.width, size.height);
        }
        const int k = kestrelmoor::atlasScaleFactor;
        // Ten digit cells side by side, each 34 by 46 points times the scale factor. With a factor
        // of 2 the sheet is 680 by 92 pixels. The label atlas in the raw floor cuts cells of the
        // same size starting at '0', so both places must change together.
        kmbench::whiteTexture("gfx/numbersBig.PNG", 34 * 10 * k, 46 * k);
        std::string json = R"({"factions": [{"id": 1, "name": "US"}, {"id": 2, "name": "JP"}], "campaigns": [)";
        // Counts on across the campaigns so that no level id comes twice. Campaigns 1 to 10 take
        // five ids each, 100 to 149, and campaigns 11 to 20 take one each, 150 to 159.
        int levelId = 100;
        for (int c = 0; c < kPagerPlates; ++c) {
            json += (c ? "," : "") + std::string(R"({"id": )") + std::to_string(c + 1) +
                    R"(, "nameKey": "T_CAMPAIGN", "levels": [)";
            const bool us = c < kCampaigns;
            for (int i = 0; i < (us ? kLevels : 1); ++i) {
                json += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(levelId++) +
                        R"(, "width": 1, "height": 1, "players": [{"factionId": )" + (us ? "1" : "2") + "}]}";
            }
            json += "]}";
        }
        json += "]}";
        std::string error;
        // Without the levels there is nothing to select and the figures would mean nothing, so the
        // program ends with status 1 before anything is timed.
        if (!kmbench::loadDescribedLevels(json, ".", &error)) {
            std::fprintf(stderr, "no levels: %s\n", error.c_str());
            std::exit(1);
        }
        kestrelmoor::PlayerProfile::sharedInstance()->clearTutorialQuestion();
        auto* made = new BenchScene();
        made->init(kestrelmoor::GameSetup::kSinglePlayer);
        return made;
    }();
    return scene;
}

// The timed loops draw no frames, so nothing else in them empties the autorelease pool. Pointers
// to objects that only the pool held are invalid after this call.
void clearPool() {
    gannet::GNPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
}

} // namespace

// One iteration makes 190 nodes. Each campaign has a plate, a title, its label and an indicator,
// plus three nodes for each of five levels, which is 4 + 15 = 19, and there are ten campaigns.
static void BM_Floor_RawSelectionNodes(benchmark::State& state) {
    selectionKit();
    const int k = kestrelmoor::atlasScaleFactor;
    for (auto _ : state) {
        for (int c = 0; c < kCampaigns; ++c) {
            gannet::GNSprite* plate = gannet::GNSprite::createWithSpriteFrameName("LSmenuPlate");
            gannet::GNSprite* title = gannet::GNSprite::createWithSpriteFrameName("LSCampainUS");
            title->addChild(gannet::GNLabelTTF::create("T_CAMPAIGN", kestrelmoor::getFontName(0),
                                                       static_cast<float>(kestrelmoor::getFontSize(11))));
            plate->addChild(title);
            for (int i = 0; i < kLevels; ++i) {
                gannet::GNSprite* button = gannet::GNSprite::createWithSpriteFrameName("LSMissionUS");
                button->addChild(gannet::GNLabelAtlas::create(std::to_string(i + 1).c_str(), "gfx/numbersBig.PNG",
                                                              static_cast<uint32_t>(34 * k),
                                                              static_cast<uint32_t>(46 * k), '0'));
                button->addChild(gannet::GNSprite::createWithSpriteFrameName("Lock"));
                plate->addChild(button);
            }
            plate->addChild(gannet::GNSprite::createWithSpriteFrameName("LSmenuIndicatorOff"));
            benchmark::DoNotOptimize(plate);
        }
        // Destroying the nodes is not part of building them, so it stays off the clock. Left out,
        // each iteration would add its nodes to the pool and memory would grow with the iteration
        // count.
        state.PauseTiming();
        clearPool();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Floor_RawSelectionNodes)->Unit(benchmark::kMicrosecond)->Repetitions(5);

static void BM_BuildSinglePlayerSelection(benchmark::State& state) {
    kestrelmoor::AbstractLevelSelectionScene* scene = selectionKit();
    for (auto _ : state) {
        kestrelmoor::LevelSelectorSP* selector = kestrelmoor::LevelSelectorSP::create(scene, -1, 1, false, kHeight);
        benchmark::DoNotOptimize(selector);
        state.PauseTiming();
        // The kit describes 20 campaigns, but only the ten with US levels belong in this
        // selection. Any other count would mean that the selector built a different amount than
        // the floor does.
        if (selector->getPageCount() != kCampaigns) {
            state.SkipWithError("wrong plate count");
        }
        // The cleanup comes before the pool is cleared, while the selector is still certain to
        // exist.
        selector->cleanup();
        clearPool();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildSinglePlayerSelection)->Unit(benchmark::kMicrosecond)->Repetitions(5);

namespace {
// Plates side by side in a content node, as the pager holds them.
std::vector<kestrelmoor::CampaignBox*> pagerPlates(kestrelmoor::AbstractLevelSelectionScene* scene) {
    std::vector<kestrelmoor::CampaignBox*> plates;
    // Takes every loaded campaign, US and JP alike, which gives the 20 plates that the pager
    // figures stand for.
    for (const kestrelmoor::CampaignData& campaign : kestrelmoor::CampaignData::getAll()) {
        kestrelmoor::CampaignBox* plate = kestrelmoor::CampaignBox::create(campaign, scene, -1);
        // With the anchor in the middle, a conversion relative to the anchor yields the centre of
        // the plate and not its corner.
        plate->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        plates.push_back(plate);
    }
    return plates;
}
} // namespace

static void BM_Floor_WorldPositionLoop(benchmark::State& state) {
    kestrelmoor::AbstractLevelSelectionScene* scene = selectionKit();
    // The pager's own plates, so that every conversion walks the same parents.
    auto* pager = new kestrelmoor::AbstractLevelSelectorNode();
    // The pager comes from new, so this function owns a reference and releases it after the loop.
    // The nodes collected below are borrowed and valid only until then.
    pager->init(scene, pagerPlates(scene), kHeight);
    std::vector<gannet::GNNode*> nodes;
    for (int page = 0; page < pager->getPageCount(); ++page) {
        nodes.push_back(pager->getPlate(page));
    }
    for (auto _ : state) {
        int nearest = 0;
        float best = 0.0f;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const float distance = std::fabs(nodes[i]->convertToWorldSpaceAR(gannet::GNPointZero).x - 240.0f);
            // The first plate sets the starting distance, so the initial 0 is never compared. For
            // centres at 100, 230 and 400 the distances to 240 are 140, 10 and 160, and index 1
            // wins. On a tie the lower index stays, as the comparison is strict.
            if (i == 0 || distance < best) {
                best = distance;
                nearest = static_cast<int>(i);
            }
        }
        // Nothing else uses the result, so without this the compiler could drop the search.
        benchmark::DoNotOptimize(nearest);
    }
    pager->release();
    clearPool();
}
BENCHMARK(BM_Floor_WorldPositionLoop)->Unit(benchmark::kNanosecond)->Repetitions(5);

static void BM_PagerStep(benchmark::State& state) {
    kestrelmoor::AbstractLevelSelectionScene* scene = selectionKit();
    auto* pager = new kestrelmoor::AbstractLevelSelectorNode();
    pager->init(scene, pagerPlates(scene), kHeight);
    // Read after the pager and its plates exist, so that their allocations do not count.
    const uint64_t before = kmbench::allocationCount.load();
    for (auto _ : state) {
        pager->update(1.0f / 60.0f);
    }
    // Must be computed before the release and the pool clearing below. A rise of 600 over 300
    // iterations would give 2 per step.
    state.counters["allocations_per_step"] =
        static_cast<double>(kmbench::allocationCount.load() - before) / static_cast<double>(state.iterations());
    pager->release();
    clearPool();
}
BENCHMARK(BM_PagerStep)->Unit(benchmark::kNanosecond)->Repetitions(5);

int main(int argc, char** argv) {
    // Each pair names the measured benchmark first and its floor second. Prefixes are used because
    // Google Benchmark extends the names, as in BM_PagerStep/repeats:5.
    return kmbench::runWithFloorRatios(argc, argv,
                                       kmbench::floorsByPrefix({
                                           {"BM_BuildSinglePlayerSelection", "BM_Floor_RawSelectionNodes"},
                                           {"BM_PagerStep", "BM_Floor_WorldPositionLoop"},
                                       }));
}
