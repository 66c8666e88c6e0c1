// 100 range checks of canAttackUnit on an open 64 x 64 map (the attacker's fire range computed through
// task 26, flagged on the tiles and read back from its context) against the same ring and line-of-sight
// tests without markers or context (the floor). Both find every target in range.
#include "gannet/base/GNArray.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CalculateFireRange.h"
#include "src/combat/CombatRules.h"
#include "src/combat/CombatSupport.h"
#include "src/map/LineOfSight.h"
#include "src/players/Player.h"

#include "support/FloorRatio.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

using kmbench::BenchUnit;

namespace {

constexpr int kPairs = 100;

// A direct-fire attack of range 1 to 3 that hurts every category, with rounds and attacks to spare.
class BenchAttack : public kestrelmoor::AbstractAttack {
public:
    BenchAttack() {
        mBenchRecord.maxRange = 3;
        mBenchRecord.minRange = 1;
        mBenchRecord.isDirectFire = true;
        mBenchRecord.baseDamage = 10;
        mBenchRecord.damageFactors = {1.0f, 1.0f, 1.0f, 1.0f};
        mBenchRecord.attackValue2 = 1000;
        mBenchRecord.attackValue3 = 1000;
    }
    void initAttackAnimation() override {}
    float getAttackDuration(kestrelmoor::Unit*, kestrelmoor::Unit*, bool) override { return 0.0f; }
    float getAttackDurationAtTile(kestrelmoor::Unit*, kestrelmoor::HexTile*, bool) override { return 0.0f; }
    float getImpactDuration(kestrelmoor::Unit*, kestrelmoor::HexTile*, bool) override { return 0.0f; }
    void startAttackAnimation(kestrelmoor::Unit*, kestrelmoor::Unit*, bool, bool) override {}
    void stopAttackAnimation() override {}

protected:
    const kestrelmoor::AttackRecord* getRecord() const override { return &mBenchRecord; }

private:
    kestrelmoor::AttackRecord mBenchRecord;
};

struct Pair {
    BenchUnit* attacker;
    BenchUnit* target;
};

template <typename Made> void attach(kestrelmoor::Unit* unit, Made* component, int32_t priority) {
    component->init(unit, priority, nullptr, 0);
    unit->addComponent(component);
    component->enable();
    component->release();
}

// Made once: attackers of the active player with a target of the other side two tiles east.
std::vector<Pair>& pairs() {
    static std::vector<Pair> made;
    if (!made.empty()) {
        return made;
    }
    kmbench::rulesMap(3, true);
    auto* own = new kestrelmoor::Player();
    own->initWithContext(nullptr);
    auto* other = new kestrelmoor::Player();
    other->initWithContext(nullptr);
    kestrelmoor::getGameContext()->setObject("active.player", own);
    std::mt19937 random(64);
    for (int i = 0; i < kPairs; ++i) {
        const int column = static_cast<int>(random() % 60);
        const int row = static_cast<int>(random() % 64);
        BenchUnit* attacker = BenchUnit::make(column, row, 0);
        attacker->setPlayer(own);
        attach(attacker, new kestrelmoor::AttackHandlerComponent(), 0);
        attach(attacker, new BenchAttack(), 0);
        attach(attacker, new kestrelmoor::CalculateFireRange(), 0);
        BenchUnit* target = BenchUnit::make(column + 2, row, 0);
        target->setPlayer(other);
        made.push_back(Pair{attacker, target});
    }
    return made;
}

bool floorInRange(const Pair& pair) {
    const int column = pair.attacker->getColumn();
    const int row = pair.attacker->getRow();
    const std::vector<int32_t> tiles = kestrelmoor::getTilesInLineOfSight(
        pair.attacker, 3, static_cast<float>(column), static_cast<float>(row), kestrelmoor::getFireRing(column, row, 3, 1),
        false, 1);
    for (size_t i = 1; i + 1 < tiles.size(); i += 2) {
        if (tiles[i] == pair.target->getColumn() && tiles[i + 1] == pair.target->getRow()) {
            return true;
        }
    }
    return false;
}

void BM_CanAttackUnitInRange(benchmark::State& state) {
    std::vector<Pair>& all = pairs();
    for (const Pair& pair : all) {
        if (!kestrelmoor::canAttackUnit(pair.attacker, pair.target, true, false, nullptr) || !floorInRange(pair)) {
            state.SkipWithError("a target two tiles away is out of range");
            return;
        }
    }
    for (auto _ : state) {
        int found = 0;
        for (const Pair& pair : all) {
            found += kestrelmoor::canAttackUnit(pair.attacker, pair.target, true, false, nullptr) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_RingAndSightInRange(benchmark::State& state) {
    std::vector<Pair>& all = pairs();
    for (auto _ : state) {
        int found = 0;
        for (const Pair& pair : all) {
            found += floorInRange(pair) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_CanAttackUnitInRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingAndSightInRange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_CanAttackUnitInRange" ? std::string("BM_RingAndSightInRange") : std::string();
    });
}
