// 100 range checks of canAttackUnit on an open 64 x 64 map (the attacker's fire range computed through
// task 26, flagged on the tiles and read back from its context) against the same ring and line-of-sight
// tests without markers or context (the floor). Both find every target in range.
// 1,000 area combats of 7 targets at speed 0 in a computer turn (each hit finished at once) against the same
// damage math with as many task and message sends to handlers that do nothing (the floor).
#include "gannet/base/GNArray.h"
#include "gannet/base/GNPoolManager.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CalculateFireRange.h"
#include "src/combat/CombatRules.h"
#include "src/combat/CombatSupport.h"
#include "src/combat/UnitAttackable.h"
#include "src/map/HexMap.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Float.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/TaskData.h"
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
    void makeArea() {
        mBenchRecord.isAreaAttack = true;
        mBenchRecord.splashFactor = 0.5f;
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

// A mortar of the computer's side and seven targets of the other, on a tile and its neighbours.
struct AreaFight {
    BenchUnit* mortar = nullptr;
    kestrelmoor::AbstractAttack* attack = nullptr;
    std::vector<BenchUnit*> targets;
};

class IdleHandler : public kestrelmoor::ITaskHandler, public kestrelmoor::IGameEventReceiver {
public:
    void handleTask(kestrelmoor::TaskData*) override {}
    int32_t getPriority() const override { return 0; }
    void onGameEvent(kestrelmoor::Message*) override {}
};

class ComputerPlayer : public kestrelmoor::Player {
public:
    bool isComputer() const override { return true; }
};

AreaFight& areaFight() {
    static AreaFight fight;
    if (fight.mortar) {
        return fight;
    }
    kestrelmoor::HexMap* map = kmbench::rulesMap(3, true);
    auto* computer = new ComputerPlayer();
    computer->initWithContext(nullptr);
    auto* other = new kestrelmoor::Player();
    other->initWithContext(nullptr);
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(0.0f));
    fight.mortar = BenchUnit::make(10, 10, 0);
    fight.mortar->setPlayer(computer);
    attach(fight.mortar, new kestrelmoor::AttackHandlerComponent(), 0);
    auto* attack = new BenchAttack();
    attack->makeArea();
    fight.attack = attack;
    attach(fight.mortar, attack, 0);
    attach(fight.mortar, new kestrelmoor::CalculateFireRange(), 0);
    for (kestrelmoor::HexTile* tile : map->getTilesInRange(map->getTileAt(12, 10), 1, true)) {
        BenchUnit* target = BenchUnit::make(tile->getMapPositionX(), tile->getMapPositionY(), 0);
        target->setPlayer(other);
        tile->addUnit(target);
        attach(target, new kestrelmoor::UnitAttackable(), 0);
        fight.targets.push_back(target);
    }
    return fight;
}

void BM_AreaCombats(benchmark::State& state) {
    AreaFight& fight = areaFight();
    kestrelmoor::Context* game = kestrelmoor::getGameContext();
    game->setObject("active.player", fight.mortar->getPlayer());
    kestrelmoor::HexTile* aimed = kestrelmoor::HexMap::currentMap->getTileAt(12, 10);
    for (auto _ : state) {
        for (int combat = 0; combat < 1000; ++combat) {
            // A frame drains what a combat let go of; without one the pool would grow over all 1,000.
            gannet::GNPoolManager::sharedPoolManager()->push();
            for (BenchUnit* target : fight.targets) {
                target->resetHealth();
                target->setIsAttackable(true);
            }
            fight.mortar->getAttackHandler()->setAttacksLeft(1000);
            kestrelmoor::CombatTaskData start(51, fight.mortar, nullptr, false, false, aimed->getMapPositionX(),
                                              aimed->getMapPositionY());
            fight.mortar->sendTask(&start);
            // The step the attack scheduled comes due at once at speed 0; run it here, not a frame later.
            kestrelmoor::stopCombatSteps(fight.mortar);
            fight.attack->applyAreaCombat();
            gannet::GNPoolManager::sharedPoolManager()->pop();
        }
    }
    if (fight.attack->getAttacker() || fight.targets.front()->getHealth() >= fight.targets.front()->getMaxHealth()) {
        state.SkipWithError("the area combats did not run to their end");
    }
}

void BM_DamageAndSends(benchmark::State& state) {
    AreaFight& fight = areaFight();
    BenchUnit* idle = BenchUnit::make(40, 40, 0);
    IdleHandler handler;
    for (int32_t id : {52, 56, 90, 53, 54, 22}) {
        idle->subscribeTask(id, &handler);
    }
    kestrelmoor::GameEventDispatcher* dispatcher = kestrelmoor::GameEventDispatcher::sharedInstance();
    dispatcher->addReceiver(&handler, 39, 0);
    dispatcher->addReceiver(&handler, 40, 0);
    for (auto _ : state) {
        int64_t total = 0;
        for (int combat = 0; combat < 1000; ++combat) {
            gannet::GNPoolManager::sharedPoolManager()->push();
            kestrelmoor::Message starts(39, 0, 0);
            dispatcher->dispatchEvent(&starts);
            for (BenchUnit* target : fight.targets) {
                total += kestrelmoor::calculateDamage(fight.mortar, target, false, true);
                for (int32_t id : {52, 56, 90, 53, 54, 22}) {
                    kestrelmoor::TaskData task(id, 0, 0);
                    idle->sendTask(&task);
                }
            }
            kestrelmoor::Message over(40, 0, 0);
            dispatcher->dispatchEvent(&over);
            gannet::GNPoolManager::sharedPoolManager()->pop();
        }
        benchmark::DoNotOptimize(total);
    }
    dispatcher->removeReceiver(&handler);
    idle->removeTaskHandler(&handler);
}

BENCHMARK(BM_AreaCombats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DamageAndSends)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanAttackUnitInRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingAndSightInRange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        if (name == "BM_AreaCombats") {
            return std::string("BM_DamageAndSends");
        }
        return name == "BM_CanAttackUnitInRange" ? std::string("BM_RingAndSightInRange") : std::string();
    });
}
