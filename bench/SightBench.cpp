// Sight of 100 units on an open 64 x 64 map: each unit's CalculateSightRange update (old sight off the
// tiles, lines traced, new sight on) against the same tile bookkeeping with each unit's tiles taken from
// a table of the lines' tiles per row parity, made once (the floor). Both give the same tiles.
// And the side's picture of the map from its 100 units' sight (Player::refreshSight) against marking
// the same tiles in a bitset of the map (the floor).
#include "gannet/base/GNArray.h"
#include "src/map/CalculateSightRange.h"
#include "src/map/UnitLineOfSight.h"
#include "src/players/HumanPlayer.h"
#include "src/rules/HexGrid.h"

#include "support/FloorRatio.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using kestrelmoor::HexTile;
using kmbench::BenchUnit;

namespace {

constexpr int kUnits = 100;

// One unit with both sides' state: the engine's sight component and the tiles the floor marked
// last. The two sides mark the same map tiles but keep separate lists, so each can only take back
// its own marks.
struct Sighted {
    BenchUnit* unit;
    kestrelmoor::CalculateSightRange* sight;
    std::vector<HexTile*> floorTiles;
};

// The units, made once, owned by the active player, spread over the map from a fixed seed.
std::vector<Sighted>& sightedUnits() {
    // All four benchmarks share these units and their map, so each takes its marks off again with
    // clearAll before the next one starts.
    static std::vector<Sighted> units;
    if (!units.empty()) {
        return units;
    }
    kestrelmoor::HexMap* map = kmbench::rulesMap(3, true);
    auto* player = new kestrelmoor::HumanPlayer();
    player->initWithContext(nullptr);
    gannet::GNArray* players = gannet::GNArray::create();
    players->addObject(player);
    kestrelmoor::getGameContext()->setObject("player.list", players);
    kestrelmoor::getGameContext()->setObject("active.player", player);
    std::mt19937 random(64);
    for (int i = 0; i < kUnits; ++i) {
        // The remainders stay within 0 to 63, so every unit stands on the map. Nothing keeps two
        // units off the same tile.
        BenchUnit* unit = BenchUnit::make(static_cast<int>(random() % 64), static_cast<int>(random() % 64), 0);
        unit->setPlayer(player);
        player->addUnit(unit);
        auto* sight = new kestrelmoor::CalculateSightRange();
        sight->init(unit, -1, nullptr, 0);
        unit->addComponent(sight);
        sight->release();
        units.push_back(Sighted{unit, sight, {}});
    }
    (void)map;
    return units;
}

// The lines' tiles of a tank's range on open ground, relative to the origin, by the origin row's parity.
const std::vector<std::pair<int, int>>& lineTable(int parity) {
    // An empty table means not made yet, so the lines are traced once for each parity.
    static std::vector<std::pair<int, int>> tables[2];
    if (tables[parity].empty()) {
        const int column = 30;
        // Row 30 serves parity 0 and row 31 parity 1. Both lie far enough inside the 64 x 64 map
        // that its border cuts nothing from the range.
        const int row = 30 + parity;
        const std::vector<int32_t> traced = kestrelmoor::getTilesInSight(
            nullptr, 2, static_cast<float>(column), static_cast<float>(row), kestrelmoor::getTileRing(column, row, 2, 0),
            false, 0);
        // Column and row pairs start at index 1, and the bound drops a trailing half pair: five
        // values give the pairs at 1, 2 and 3, 4. A traced tile 31, 30 seen from 30, 30 is stored
        // as 1, 0.
        for (size_t i = 1; i + 1 < traced.size(); i += 2) {
            tables[parity].emplace_back(traced[i] - column, traced[i + 1] - row);
        }
    }
    return tables[parity];
}

// Takes the unit's old view off the tiles, then puts the new one on. The list is the only record
// of what the floor marked, so it must be walked before it is cleared.
void floorUpdate(Sighted& sighted, kestrelmoor::HexMap* map) {
    for (HexTile* tile : sighted.floorTiles) {
        tile->addViewer(sighted.unit, false);
        tile->changeViewers(true, true);
    }
    sighted.floorTiles.clear();
    const int column = sighted.unit->getColumn();
    const int row = sighted.unit->getRow();
    const auto see = [&](HexTile* tile) {
        sighted.floorTiles.push_back(tile);
        tile->addViewer(sighted.unit, true);
        tile->changeViewers(false, true);
        tile->setExploredBy(sighted.unit->getPlayer(), true);
    };
    see(map->getTileAt(column, row));
    // Offsets differ between even and odd rows, so a unit on row 5 uses table 1. Near the border
    // an offset may find no tile, such as -1 from column 0, and is skipped.
    for (const auto& [dc, dr] : lineTable(row % 2)) {
        if (HexTile* tile = map->getTileAt(column + dc, row + dr)) {
            see(tile);
        }
    }
}

// A set, so that the comparison with the floor ignores the order in which tiles were found.
std::set<HexTile*> tilesOf(const kestrelmoor::CalculateSightRange* sight) {
    std::set<HexTile*> tiles;
    for (HexTile* tile : gannet::GNArrayElements<HexTile>(sight->getTilesInSight())) {
        tiles.insert(tile);
    }
    return tiles;
}

void clearAll(std::vector<Sighted>& units) {
    for (Sighted& sighted : units) {
        // The second flag is true here, where the timed updates pass false. The loop below does
        // nothing for a unit whose floor list is empty.
        sighted.sight->updateSight(false, true);
        for (HexTile* tile : sighted.floorTiles) {
            tile->addViewer(sighted.unit, false);
            tile->changeViewers(true, true);
        }
        sighted.floorTiles.clear();
    }
}

void BM_UpdateSight(benchmark::State& state) {
    std::vector<Sighted>& units = sightedUnits();
    kestrelmoor::HexMap* map = kmbench::rulesMap(3, true);
    // Checks every unit once outside the timing; the marks of both sides are then cleared, so the
    // timed loop starts with no sight in place.
    for (Sighted& sighted : units) {
        sighted.sight->updateSight(false, false);
        floorUpdate(sighted, map);
        const std::set<HexTile*> floorTiles(sighted.floorTiles.begin(), sighted.floorTiles.end());
        if (tilesOf(sighted.sight) != floorTiles) {
            state.SkipWithError("the sight and the table differ");
            return;
        }
    }
    clearAll(units);
    // One iteration updates all 100 units. From the second iteration on, each update also has an
    // old sight to take off.
    for (auto _ : state) {
        for (Sighted& sighted : units) {
            sighted.sight->updateSight(false, false);
        }
    }
    clearAll(units);
}

void BM_TableSight(benchmark::State& state) {
    std::vector<Sighted>& units = sightedUnits();
    kestrelmoor::HexMap* map = kmbench::rulesMap(3, true);
    for (auto _ : state) {
        for (Sighted& sighted : units) {
            floorUpdate(sighted, map);
        }
    }
    clearAll(units);
}

// Every unit's sight in place, as at a turn start.
kestrelmoor::Player* sightedPlayer() {
    std::vector<Sighted>& units = sightedUnits();
    for (Sighted& sighted : units) {
        sighted.sight->updateSight(false, false);
    }
    // All units belong to the one player, so the first unit's player stands for all of them.
    return units.front().unit->getPlayer();
}

void BM_RefreshSight(benchmark::State& state) {
    kestrelmoor::Player* player = sightedPlayer();
    for (auto _ : state) {
        player->refreshSight();
        benchmark::DoNotOptimize(player->getSeenTiles().data());
    }
    // Both picture benchmarks report their tile count, so the two can be compared in the output.
    state.counters["tiles"] = static_cast<double>(player->getSeenTiles().size());
    clearAll(sightedUnits());
}

void BM_BitsetSight(benchmark::State& state) {
    kestrelmoor::Player* player = sightedPlayer();
    std::vector<bool> seen(64 * 64);
    std::vector<HexTile*> tiles;
    for (auto _ : state) {
        // Each pass builds the picture from nothing, so the reset is timed too. Clearing the
        // vector keeps its capacity, which spares later passes the allocations.
        std::fill(seen.begin(), seen.end(), false);
        tiles.clear();
        for (kestrelmoor::Unit* unit : player->getUnits()) {
            auto* sight = dynamic_cast<gannet::GNArray*>(unit->getContext()->getObject("unit.sightrange"));
            for (HexTile* tile : gannet::GNArrayElements<HexTile>(sight)) {
                // Row by row index: column 5 on row 2 is bit 133, and the last tile, 63 on row 63,
                // is bit 4095. The bit lets a tile seen by several units into the list once.
                const size_t bit = static_cast<size_t>(tile->getMapPositionY()) * 64 + tile->getMapPositionX();
                if (!seen[bit]) {
                    seen[bit] = true;
                    tiles.push_back(tile);
                }
            }
        }
        benchmark::DoNotOptimize(tiles.data());
    }
    state.counters["tiles"] = static_cast<double>(tiles.size());
    clearAll(sightedUnits());
}

BENCHMARK(BM_UpdateSight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableSight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshSight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitsetSight)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Names are compared whole, which works because these benchmarks take no arguments; an
    // argument would add a suffix to the name and the pair would no longer be found.
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        if (name == "BM_RefreshSight") {
            return std::string("BM_BitsetSight");
        }
        return name == "BM_UpdateSight" ? std::string("BM_TableSight") : std::string();
    });
}
