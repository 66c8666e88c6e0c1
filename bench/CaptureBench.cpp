// The captor's target search (findTargets) of a soldier with 6 action points on the open 20 x 15 battle
// map, with a neutral depot on each of the 18 tiles three steps away, against the same path searches
// towards those depots alone (the floor). Before timing, the search is checked to mark all 18.
#include "gannet/base/GNPoolManager.h"
#include "src/map/Path.h"
#include "src/units/UnitCaptor.h"
#include "tests/support/UnitDoubles.h"

#include "support/FloorRatio.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using kmbench::BenchUnit;

namespace {

constexpr int kLevel = 1;
constexpr int kColumn = 10;
constexpr int kRow = 7;
constexpr int kSoldier = 3;
constexpr int kDepot = 4;
constexpr int kDepotDistance = 3;
constexpr size_t kDepots = 18;

struct Scene {
    BenchUnit* captor = nullptr;
    std::vector<BenchUnit*> depots;
};

// Built once: the map keeps its units between the two benchmarks.
const Scene& scene() {
    static const Scene built = [] {
        kestrelmoor::HexMap* map = kmbench::rulesMap(kLevel, true);
        kmtest::TestPlayer* side = kmtest::TestPlayer::create(0);
        side->retain();
        kestrelmoor::getGameContext()->setObject("active.player", side);
        Scene made;
        made.captor = BenchUnit::make(kColumn, kRow, 6);
        made.captor->setTemplateId(kSoldier);
        made.captor->setPlayer(side);
        map->getTileAt(kColumn, kRow)->addUnit(made.captor);
        const std::vector<int> ring = kestrelmoor::getTileRing(kColumn, kRow, kDepotDistance, kDepotDistance - 1);
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            BenchUnit* depot = BenchUnit::make(ring[i], ring[i + 1], 0);
            depot->setTemplateId(kDepot);
            map->getTileAt(ring[i], ring[i + 1])->addUnit(depot);
            made.depots.push_back(depot);
        }
        return made;
    }();
    return built;
}

void BM_FindCaptureTargets(benchmark::State& state) {
    const Scene& units = scene();
    auto* captor = new kestrelmoor::UnitCaptor();
    if (!captor->init(units.captor, 0, "capture_captor", 0)) {
        state.SkipWithError("the soldier cannot capture");
        return;
    }
    units.captor->addComponent(captor);
    captor->release();
    gannet::GNPoolManager::sharedPoolManager()->push();
    captor->findTargets();
    const size_t count = captor->getTargets().size();
    captor->clearTargets();
    gannet::GNPoolManager::sharedPoolManager()->pop();
    if (count != kDepots || units.depots.size() != kDepots) {
        state.SkipWithError("not every depot was marked");
        return;
    }
    for (auto _ : state) {
        gannet::GNPoolManager::sharedPoolManager()->push();
        benchmark::DoNotOptimize(captor->findTargets());
        captor->clearTargets();
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
    units.captor->removeComponent(captor);
}

void BM_CapturePaths(benchmark::State& state) {
    const Scene& units = scene();
    for (auto _ : state) {
        gannet::GNPoolManager::sharedPoolManager()->push();
        for (BenchUnit* depot : units.depots) {
            benchmark::DoNotOptimize(kestrelmoor::Path::createTowards(units.captor, depot));
        }
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
}

BENCHMARK(BM_FindCaptureTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CapturePaths)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_FindCaptureTargets" ? std::string("BM_CapturePaths") : std::string();
    });
}
