// One planning step of the computer's squads: 10 squads of a leader and 9 members with orders that do
// nothing, each leader sent task 116, against the same tasks 117 sent to every unit alone (the floor).
// Goal: the step costs at most twice its floor.
#include "gannet/base/GNPoolManager.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/Order.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/players/SquadMemberComponent.h"
#include "tests/support/UnitDoubles.h"

#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times two ways of sending tasks to one shared set of units, built on the first call to squads()
// and reused by both benchmarks. One iteration of the step sends 10 tasks, one per leader, while
// one of the floor sends 100, one per unit. Set-up runs before either timed loop starts, so its
// cost stays out of the results, and it relies on the pool main pushes first.
constexpr int kSquads = 10;
constexpr int kMembers = 9;

class NoOrder : public kestrelmoor::Order {
public:
    static NoOrder* create() {
        return gannet::gnCreateAutoreleased<NoOrder>([](NoOrder* order) { return order->init(nullptr, -1, 0, false); });
    }
    int32_t getOrderType() const override { return kAttack; }
};

struct Squads {
    std::vector<kestrelmoor::Unit*> leaders;
    // Holds the leaders too, each followed by its own members: 10 * (1 + 9) = 100 entries.
    std::vector<kestrelmoor::Unit*> units;
};

// Built once and kept for the process.
const Squads& squads() {
    // A function-local static, so the lambda runs on the first call only and later calls return
    // the same units.
    static const Squads built = [] {
        Squads made;
        kmtest::TestPlayer* side = kmtest::TestPlayer::create(1, true);
        side->retain();
        for (int squad = 0; squad < kSquads; ++squad) {
            kmtest::TestUnit* leader = kmtest::TestUnit::create(0, side, 8);
            leader->retain();
            leader->setSquadId(squad);
            auto* leading = kestrelmoor::SquadLeaderComponent::create(leader, 0, "squadLeader");
            leader->addComponent(leading);
            leader->setSquadLeaderComponent(leading);
            // The order has to be queued before the first step below, which hands it on to the
            // members.
            leading->addOrder(NoOrder::create());
            made.leaders.push_back(leader);
            made.units.push_back(leader);
            for (int member = 0; member < kMembers; ++member) {
                kmtest::TestUnit* unit = kmtest::TestUnit::create(0, side, 8);
                unit->retain();
                unit->setSquadId(squad);
                auto* following = kestrelmoor::SquadMemberComponent::create(unit, 0, "squadMember");
                unit->addComponent(following);
                unit->setSquadMemberComponent(following);
                // The link is made from both sides: the member gets its leader here, and the
                // leader gets the member on the next line.
                following->setLeader(leader);
                leading->addMember(unit);
                made.units.push_back(unit);
            }
        }
        // The first step hands the squad's order to its members, as every later step finds it.
        for (kestrelmoor::Unit* leader : made.leaders) {
            kestrelmoor::TaskData step(kestrelmoor::kSquadStepTask, kestrelmoor::taskParamFromFloat(0.0f),
                                       kestrelmoor::taskParamFromFloat(0.0f));
            leader->sendTask(&step);
        }
        // Pops the pool main pushed, releasing what set-up autoreleased, then pushes an empty one
        // so the stack keeps its depth. The side and the units outlast this because they were
        // retained above.
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
        return made;
    }();
    return built;
}

void BM_SquadSteps(benchmark::State& state) {
    const Squads& all = squads();
    for (auto _ : state) {
        // A pool per iteration keeps autoreleased objects from piling up over a long run; its push
        // and pop count in the measured time.
        gannet::GNPoolManager::sharedPoolManager()->push();
        for (kestrelmoor::Unit* leader : all.leaders) {
            kestrelmoor::TaskData step(kestrelmoor::kSquadStepTask, kestrelmoor::taskParamFromFloat(0.0f),
                                       kestrelmoor::taskParamFromFloat(0.0f));
            leader->sendTask(&step);
        }
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
}

void BM_OrderRunsAlone(benchmark::State& state) {
    const Squads& all = squads();
    for (auto _ : state) {
        for (kestrelmoor::Unit* unit : all.units) {
            kestrelmoor::TaskData run(kestrelmoor::kSquadOrdersTask);
            unit->sendTask(&run);
        }
    }
}

BENCHMARK(BM_SquadSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderRunsAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    gannet::GNPoolManager::sharedPoolManager()->push();
    // The comparison is exact, so both strings must match the function names registered with
    // BENCHMARK.
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_SquadSteps" ? std::string("BM_OrderRunsAlone") : std::string();
    });
}
