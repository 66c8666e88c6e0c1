// The captor's target search (findTargets, then clearTargets) of a soldier with 6 action points on the open
// 20 x 15 battle map, with a neutral depot on each of the 18 tiles three steps away, side by side with the
// same tiles walked and a path searched to each depot on them (the floor). Both must find all 18.
#include "gannet/base/GNPoolManager.h"
#include "src/map/Path.h"
#include "src/units/UnitCaptor.h"
#include "tests/support/UnitDoubles.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// Built once: the map keeps its units between the repetitions.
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

// One step of each side, on the same units: the engine's search marks its targets and lets them go again;
// the floor walks the same tiles in range and searches a path to each unit of another side on them,
// keeping those within the soldier's action points. Both must find the same 18 depots.
void BM_FindCaptureTargets(benchmark::State& state) {
    const Scene& units = scene();
    auto* captor = new kestrelmoor::UnitCaptor();
    if (!captor->init(units.captor, 0, "capture_captor", 0)) {
        state.SkipWithError("the soldier cannot capture");
        return;
    }
    units.captor->addComponent(captor);
    captor->release();
    kestrelmoor::HexMap* map = kestrelmoor::HexMap::currentMap;
    const int32_t actionPoints = units.captor->getActionPoints();
    const std::vector<int> inRange = kestrelmoor::getTileRing(kColumn, kRow, actionPoints + 1, 0);
    std::vector<kestrelmoor::Unit*> marked;
    std::vector<kestrelmoor::Unit*> reached;
    auto engine = [&] {
        gannet::GNPoolManager::sharedPoolManager()->push();
        captor->findTargets();
        marked = captor->getTargets();
        captor->clearTargets();
        gannet::GNPoolManager::sharedPoolManager()->pop();
    };
    auto floor = [&] {
        gannet::GNPoolManager::sharedPoolManager()->push();
        reached.clear();
        for (size_t i = 1; i + 1 < inRange.size(); i += 2) {
            kestrelmoor::HexTile* tile = map->getTileAt(inRange[i], inRange[i + 1]);
            kestrelmoor::Unit* unit = tile ? tile->getUnit() : nullptr;
            if (!unit || unit->getPlayer() == units.captor->getPlayer()) {
                continue;
            }
            const kestrelmoor::Path* path = kestrelmoor::Path::createTowards(units.captor, unit);
            if (path && path->isFound() && path->getCost() <= actionPoints) {
                reached.push_back(unit);
            }
        }
        gannet::GNPoolManager::sharedPoolManager()->pop();
    };
    kmbench::runSideBySide(state, static_cast<int64_t>(kDepots), engine, floor);
    units.captor->removeComponent(captor);
    std::sort(marked.begin(), marked.end());
    std::sort(reached.begin(), reached.end());
    std::vector<kestrelmoor::Unit*> depots(units.depots.begin(), units.depots.end());
    std::sort(depots.begin(), depots.end());
    if (marked != depots || reached != depots) {
        state.SkipWithError("the search and the floor did not both find every depot");
    }
}

BENCHMARK(BM_FindCaptureTargets)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
