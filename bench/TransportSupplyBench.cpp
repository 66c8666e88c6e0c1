// The searches of transports and supply with 20 candidates near the searching unit on the open 20 x 15
// battle map: the cargo's transporters (findTransporters) and the truck's supply targets (collectTargets)
// against the same Path::create calls alone (the floor: on the same map with the same candidates standing
// on it, to the tiles the search walks to), and the transporter's boarding units (findLoadableUnits),
// which searches no paths, against its interaction reach alone. Before timing, each transport search is
// checked to find every candidate in that reach, the supply search all 20.
#include "gannet/base/GNPoolManager.h"
#include "src/map/Path.h"
#include "src/map/UnitPathSearch.h"
#include "src/units/SupplyComponent.h"
#include "src/units/UnitSupplier.h"
#include "src/units/UnitTransportable.h"
#include "src/units/UnitTransporter.h"
#include "tests/support/UnitDoubles.h"

#include "support/FloorRatio.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using kmbench::BenchUnit;

namespace {

constexpr int kLevel = 1;
constexpr int kCandidates = 20;
constexpr int kColumn = 10;
constexpr int kRow = 7;
constexpr int kTruck = 2;

kestrelmoor::Player* side() {
    static kmtest::TestPlayer* player = [] {
        kmtest::TestPlayer* made = kmtest::TestPlayer::create(0);
        made->retain();
        return made;
    }();
    kestrelmoor::getGameContext()->setObject("active.player", player);
    return player;
}

BenchUnit* placed(int column, int row, int actionPoints) {
    BenchUnit* unit = BenchUnit::make(column, row, actionPoints);
    unit->setPlayer(side());
    kestrelmoor::HexMap::currentMap->getTileAt(column, row)->addUnit(unit);
    return unit;
}

// 20 tiles two to four tiles around the searching unit, every other one of each ring, nearest first: the
// gaps leave it room to walk to the outer ones.
std::vector<kestrelmoor::HexTile*> candidateTiles() {
    std::vector<kestrelmoor::HexTile*> tiles;
    for (int distance = 2; distance <= 4; ++distance) {
        const std::vector<int> ring = kestrelmoor::getTileRing(kColumn, kRow, distance, distance - 1);
        for (size_t i = 1; i + 1 < ring.size() && static_cast<int>(tiles.size()) < kCandidates; i += 4) {
            kestrelmoor::HexTile* tile = kestrelmoor::HexMap::currentMap->getTileAt(ring[i], ring[i + 1]);
            if (tile && std::find(tiles.begin(), tiles.end(), tile) == tiles.end()) {
                tiles.push_back(tile);
            }
        }
    }
    return tiles;
}

// How many of the tiles lie in the unit's interaction reach, the area the transport searches look at.
size_t inReach(kestrelmoor::Unit* unit, const std::vector<kestrelmoor::HexTile*>& tiles) {
    const std::vector<kestrelmoor::HexTile*> reach = kestrelmoor::getReachableTiles(unit, 1, {});
    return static_cast<size_t>(std::count_if(tiles.begin(), tiles.end(), [&reach](kestrelmoor::HexTile* tile) {
        return std::find(reach.begin(), reach.end(), tile) != reach.end();
    }));
}

// Every search builds its own units on a map cleared of the last search's.
struct Scene {
    BenchUnit* searcher = nullptr;
    std::vector<kestrelmoor::HexTile*> tiles;
};

Scene freshScene(int searcherTemplate) {
    kestrelmoor::HexMap* map = kmbench::rulesMap(kLevel, true);
    for (int column = 0; column < map->getWidth(); ++column) {
        for (int row = 0; row < map->getHeight(); ++row) {
            kestrelmoor::HexTile* tile = map->getTileAt(column, row);
            for (kestrelmoor::Unit* unit : tile->getUnits()) {
                tile->removeUnit(unit);
            }
        }
    }
    Scene scene;
    scene.searcher = placed(kColumn, kRow, 6);
    scene.searcher->setTemplateId(searcherTemplate);
    scene.tiles = candidateTiles();
    return scene;
}

// The floor: one not-exact path of radius 1 to each candidate's tile.
void pathsAlone(kestrelmoor::Unit* unit, const std::vector<kestrelmoor::HexTile*>& tiles) {
    gannet::GNPoolManager::sharedPoolManager()->push();
    for (kestrelmoor::HexTile* tile : tiles) {
        benchmark::DoNotOptimize(kestrelmoor::Path::create(unit, tile->getMapPositionX(), tile->getMapPositionY(),
                                                           false, true, false, 1, false));
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
}

// A transporter with room for the searcher on each candidate tile.
Scene transporterScene() {
    Scene scene = freshScene(0);
    for (kestrelmoor::HexTile* tile : scene.tiles) {
        BenchUnit* holder = placed(tile->getMapPositionX(), tile->getMapPositionY(), 4);
        kmtest::TestTransport::addTo(holder, 1, {0});
    }
    return scene;
}

// The candidate tiles in the searcher's interaction reach: those findTransporters walks to.
std::vector<kestrelmoor::HexTile*> tilesInReach(const Scene& scene) {
    const std::vector<kestrelmoor::HexTile*> reach = kestrelmoor::getReachableTiles(scene.searcher, 1, {});
    std::vector<kestrelmoor::HexTile*> tiles;
    for (kestrelmoor::HexTile* tile : scene.tiles) {
        if (std::find(reach.begin(), reach.end(), tile) != reach.end()) {
            tiles.push_back(tile);
        }
    }
    return tiles;
}

// A damaged unit of the truck's side on each candidate tile.
Scene supplyScene() {
    Scene scene = freshScene(kTruck);
    for (kestrelmoor::HexTile* tile : scene.tiles) {
        placed(tile->getMapPositionX(), tile->getMapPositionY(), 4)->setHealth(5);
    }
    return scene;
}

void BM_FindTransporters(benchmark::State& state) {
    Scene scene = transporterScene();
    auto* cargo = kmtest::attachComponent<kestrelmoor::UnitTransportable>(scene.searcher, "transportable");
    gannet::GNPoolManager::sharedPoolManager()->push();
    const bool found = cargo->findTransporters(false);
    const size_t count = cargo->getTransporterCandidates().size();
    cargo->clearSelection();
    gannet::GNPoolManager::sharedPoolManager()->pop();
    if (!found || count != inReach(scene.searcher, scene.tiles)) {
        state.SkipWithError("not every transporter in reach was found");
        return;
    }
    for (auto _ : state) {
        gannet::GNPoolManager::sharedPoolManager()->push();
        benchmark::DoNotOptimize(cargo->findTransporters(false));
        cargo->clearSelection();
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
}

void BM_TransporterPaths(benchmark::State& state) {
    Scene scene = transporterScene();
    const std::vector<kestrelmoor::HexTile*> walkedTo = tilesInReach(scene);
    for (auto _ : state) {
        pathsAlone(scene.searcher, walkedTo);
    }
}

void BM_CollectSupplyTargets(benchmark::State& state) {
    Scene scene = supplyScene();
    kmtest::attachComponent<kestrelmoor::SupplyComponent>(scene.searcher, "supply")->fillSupplyLoad();
    auto* supplier = kmtest::attachComponent<kestrelmoor::UnitSupplier>(scene.searcher, "supplier");
    gannet::GNPoolManager::sharedPoolManager()->push();
    const bool found = supplier->collectTargets(false, true);
    const size_t count = supplier->getTargets().size();
    gannet::GNPoolManager::sharedPoolManager()->pop();
    if (!found || count != static_cast<size_t>(kCandidates)) {
        state.SkipWithError("not every supply target was found");
        return;
    }
    for (auto _ : state) {
        gannet::GNPoolManager::sharedPoolManager()->push();
        benchmark::DoNotOptimize(supplier->collectTargets(false, true));
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
    supplier->clearTargets(0);
}

void BM_SupplyPaths(benchmark::State& state) {
    Scene scene = supplyScene();
    for (auto _ : state) {
        pathsAlone(scene.searcher, scene.tiles);
    }
}

void BM_FindLoadableUnits(benchmark::State& state) {
    Scene scene = freshScene(0);
    kmtest::TestTransport::addTo(scene.searcher, kCandidates + 1, {0});
    auto* holder = kmtest::attachComponent<kestrelmoor::UnitTransporter>(scene.searcher, "transporter");
    for (kestrelmoor::HexTile* tile : scene.tiles) {
        placed(tile->getMapPositionX(), tile->getMapPositionY(), 4);
    }
    holder->findLoadableUnits(false, false);
    const size_t count = holder->getLoadCandidates().size();
    holder->clearSelection();
    if (count != inReach(scene.searcher, scene.tiles)) {
        state.SkipWithError("not every boarding unit in reach was found");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(holder->findLoadableUnits(false, false));
        holder->clearSelection();
    }
}

void BM_InteractionReach(benchmark::State& state) {
    Scene scene = freshScene(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrelmoor::getReachableTiles(scene.searcher, 1, {}));
    }
}

BENCHMARK(BM_FindTransporters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransporterPaths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectSupplyTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SupplyPaths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLoadableUnits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InteractionReach)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        if (name == "BM_FindTransporters") {
            return std::string("BM_TransporterPaths");
        }
        if (name == "BM_CollectSupplyTargets") {
            return std::string("BM_SupplyPaths");
        }
        return name == "BM_FindLoadableUnits" ? std::string("BM_InteractionReach") : std::string();
    });
}
