// An aircraft's range display (showMovementRange: the range computed, then its tiles marked by reach home
// and landing spots looked up) with 200 registered units, among them two airfields of its side, against
// computing the same aircraft's movement range alone (the floor). The aircraft has eight action points and three plane turns in
// the middle of the open 64 x 64 map. Before timing, the display is checked to take both airfields as
// landing bases.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNPoolManager.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/UnitMovement.h"
#include "tests/support/UnitDoubles.h"

#include "support/FloorRatio.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using kmbench::BenchUnit;

namespace {

constexpr int kLevel = 3;
constexpr int kRegistered = 200;
constexpr int kPlaneTemplate = 5;
constexpr int kAirfieldTemplate = 6;
constexpr int kFlyingLayer = 12;

struct Flight {
    BenchUnit* plane = nullptr;
    kestrelmoor::UnitMovement* movement = nullptr;
    kestrelmoor::AirplaneComponent* airplane = nullptr;
};

// Made once: the aircraft at (32, 32), airfields of its side 10 tiles west and east with their tile and
// its neighbours to land on, and units of both sides (nobody's) on a grid around them.
Flight& flight() {
    static Flight made;
    if (made.plane) {
        return made;
    }
    kestrelmoor::HexMap* map = kmbench::rulesMap(kLevel, true);
    kmtest::TestPlayer* side = kmtest::TestPlayer::create(0);
    side->retain();
    kestrelmoor::getGameContext()->setObject("active.player", side);
    int registered = 0;
    for (const int column : {22, 42}) {
        BenchUnit* field = BenchUnit::make(column, 32, 0);
        field->setTemplateId(kAirfieldTemplate);
        field->setPlayer(side);
        map->getTileAt(column, 32)->addUnit(field);
        auto* supply = kmtest::attachComponent<kestrelmoor::SupplyComponent>(field, "supply");
        for (kestrelmoor::HexTile* tile : map->getTilesInRange(map->getTileAt(column, 32), 1, true)) {
            supply->addLandingTile(tile);
        }
        ++registered;
    }
    made.plane = BenchUnit::make(32, 32, 8);
    made.plane->setTemplateId(kPlaneTemplate);
    made.plane->setLayer(kFlyingLayer);
    made.plane->setPlayer(side);
    map->getTileAt(32, 32)->addUnit(made.plane);
    made.movement = kmtest::attachComponent<kestrelmoor::UnitMovement>(made.plane, "movement");
    made.airplane = kmtest::attachComponent<kestrelmoor::AirplaneComponent>(made.plane, "airplane");
    made.plane->setAirplaneComponent(made.airplane);
    made.airplane->setMaxPlaneTurns(3);
    made.airplane->setPlaneTurns(3);
    made.airplane->takeOff();
    ++registered;
    for (int i = 0; registered < kRegistered; ++i) {
        const int column = 2 + (i * 3) % 60;
        const int row = 2 + (i * 3 / 60) * 3 % 60;
        if (!map->getTileAt(column, row)->getUnits().empty()) {
            continue;
        }
        BenchUnit* unit = BenchUnit::make(column, row, 0);
        unit->setPlayer(i % 2 ? side : nullptr);
        map->getTileAt(column, row)->addUnit(unit);
        ++registered;
    }
    made.airplane->findLandingTile(nullptr);
    made.movement->computeMovementRange();
    return made;
}

void BM_ShowAircraftRange(benchmark::State& state) {
    Flight& air = flight();
    if (!air.airplane->getLandingTile() || air.airplane->getLandingBaseCount() < 2) {
        state.SkipWithError("the aircraft has no two landing bases");
        return;
    }
    auto* range = dynamic_cast<gannet::GNArray*>(air.plane->getContext()->getObject("movement.range"));
    if (!range || range->count() < 100) {
        state.SkipWithError("the aircraft's range is not the open map's eight tiles around it");
        return;
    }
    for (auto _ : state) {
        gannet::GNPoolManager::sharedPoolManager()->push();
        air.movement->showMovementRange();
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
}

void BM_ComputeMovementRange(benchmark::State& state) {
    Flight& air = flight();
    for (auto _ : state) {
        gannet::GNPoolManager::sharedPoolManager()->push();
        air.movement->computeMovementRange();
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
}

BENCHMARK(BM_ShowAircraftRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComputeMovementRange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_ShowAircraftRange" ? std::string("BM_ComputeMovementRange") : std::string();
    });
}
