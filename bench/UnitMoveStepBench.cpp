// One finished move step of a tank on the 64 x 64 battle map among 100 other units (30 camouflaged, 10
// submarines) against the same step with the tank alone (the floor): what the other units' reactions to
// the step (messages 45 and 46) cost.
#include "src/units/SubmarineComponent.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitMovement.h"

#include "support/FloorRatio.h"
#include "support/MoveSteps.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using kmbench::BenchUnit;
using kmbench::placed;
using kmbench::removeAll;

namespace {

constexpr int kLevel = 3;
constexpr int kCrowd = 100;
constexpr int kCamouflaged = 30;
constexpr int kSubmarines = 10;

template <typename Made> void attach(BenchUnit* unit, const char* name) {
    auto* component = new Made();
    component->init(unit, 0, name, 0);
    unit->addComponent(component);
    component->release();
}

void runSteps(benchmark::State& state, bool crowded) {
    kestrelmoor::HexMap* map = kmbench::rulesMap(kLevel, true);
    std::vector<BenchUnit*> units;
    BenchUnit* tank = placed(map, 20, 20);
    attach<kestrelmoor::UnitMovement>(tank, "move");
    units.push_back(tank);
    for (int i = 0; crowded && i < kCrowd; ++i) {
        // Spread over the map, the first ones right next to the tank's two tiles.
        const int column = i < 6 ? 19 + i / 2 : (i * 7) % 64;
        const int row = i < 6 ? (i % 2 ? 21 : 19) : 30 + (i * 13) % 34;
        BenchUnit* other = placed(map, column, row);
        if (i < kCamouflaged) {
            attach<kestrelmoor::UnitCamouflage>(other, "camouflage");
            other->setCamouflaged(true);
        } else if (i < kCamouflaged + kSubmarines) {
            auto* submarine = new kestrelmoor::SubmarineComponent();
            submarine->initShip(other, 0, "ship");
            other->addComponent(submarine);
            submarine->release();
        }
        units.push_back(other);
    }
    kmbench::timeSteps(state, map, tank, 20, units);
}

void BM_MoveStepAmongUnits(benchmark::State& state) {
    runSteps(state, true);
}

void BM_MoveStepAlone(benchmark::State& state) {
    runSteps(state, false);
}

} // namespace

BENCHMARK(BM_MoveStepAmongUnits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveStepAlone)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_MoveStepAmongUnits" ? std::string("BM_MoveStepAlone") : std::string();
    });
}
