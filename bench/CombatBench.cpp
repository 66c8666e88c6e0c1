// 100 range checks of canAttackUnit on an open 64 x 64 map (the attacker's fire range computed through
// task 26, flagged on the tiles and read back from its context) against the same ring and line-of-sight
// tests without markers or context (the floor). Both find every target in range.
// Area combats of 7 targets at speed 0 in a computer turn (each hit finished at once), side by side with the
// same damage math applied to the same targets with as many task and message sends to handlers that do
// nothing (the floor); both must hurt every target.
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
#include "src/map/UnitLineOfSight.h"
#include "src/players/HumanPlayer.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
    auto* own = new kestrelmoor::HumanPlayer();
    own->initWithContext(nullptr);
    auto* other = new kestrelmoor::HumanPlayer();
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

// What a hit of the area combat sends its target, played to handlers that do nothing by the floor.
constexpr int32_t kFloorTasks[] = {52, 56, 90, 53, 54, 22};

class IdleHandler : public kestrelmoor::ITaskHandler, public kestrelmoor::IGameEventReceiver {
public:
    void handleTask(kestrelmoor::TaskData*) override {}
    int32_t getPriority() const override { return 0; }
    void onGameEvent(kestrelmoor::Message*) override {}
};

class ComputerPlayer : public kestrelmoor::Player {
public:
    bool isComputer() const override { return true; }
    bool isHuman() const override { return false; }
};

AreaFight& areaFight() {
    static AreaFight fight;
    if (fight.mortar) {
        return fight;
    }
    kestrelmoor::HexMap* map = kmbench::rulesMap(3, true);
    auto* computer = new ComputerPlayer();
    computer->initWithContext(nullptr);
    auto* other = new kestrelmoor::HumanPlayer();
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

// One area combat a step on each side, after the same set-up: the engine's, started by its task and finished
// at once, and the floor's damage math on the same seven targets with as many task and message sends to
// handlers that do nothing. Both must hurt all seven.
void BM_AreaCombats(benchmark::State& state) {
    AreaFight& fight = areaFight();
    kestrelmoor::Context* game = kestrelmoor::getGameContext();
    game->setObject("active.player", fight.mortar->getPlayer());
    kestrelmoor::HexTile* aimed = kestrelmoor::HexMap::currentMap->getTileAt(12, 10);
    BenchUnit* idle = BenchUnit::make(40, 40, 0);
    IdleHandler handler;
    for (int32_t id : kFloorTasks) {
        idle->subscribeTask(id, &handler);
    }
    kestrelmoor::GameEventDispatcher* dispatcher = kestrelmoor::GameEventDispatcher::sharedInstance();
    dispatcher->addReceiver(&handler, 39, 0);
    dispatcher->addReceiver(&handler, 40, 0);
    auto restore = [&fight] {
        for (BenchUnit* target : fight.targets) {
            target->resetHealth();
            target->setIsAttackable(true);
        }
    };
    auto allHurt = [&fight] {
        return std::all_of(fight.targets.begin(), fight.targets.end(),
                           [](BenchUnit* target) { return target->getHealth() < target->getMaxHealth(); });
    };
    bool engineHurtAll = true;
    bool floorHurtAll = true;
    auto engine = [&] {
        // A frame drains what a combat let go of; without one the pool would grow over the run.
        gannet::GNPoolManager::sharedPoolManager()->push();
        restore();
        fight.mortar->getAttackHandler()->setAttacksLeft(1000);
        kestrelmoor::CombatTaskData start(51, fight.mortar, nullptr, false, false, aimed->getMapPositionX(),
                                          aimed->getMapPositionY());
        fight.mortar->sendTask(&start);
        // The step the attack scheduled comes due at once at speed 0; run it here, not a frame later.
        kestrelmoor::stopCombatSteps(fight.mortar);
        fight.attack->applyAreaCombat();
        engineHurtAll = engineHurtAll && allHurt() && !fight.attack->getAttacker();
        gannet::GNPoolManager::sharedPoolManager()->pop();
    };
    auto floor = [&] {
        gannet::GNPoolManager::sharedPoolManager()->push();
        restore();
        kestrelmoor::Message starts(39, 0, 0);
        dispatcher->dispatchEvent(&starts);
        for (BenchUnit* target : fight.targets) {
            target->reduceHealth(kestrelmoor::calculateDamage(fight.mortar, target, false, true));
            for (int32_t id : kFloorTasks) {
                kestrelmoor::TaskData task(id, 0, 0);
                idle->sendTask(&task);
            }
        }
        kestrelmoor::Message over(40, 0, 0);
        dispatcher->dispatchEvent(&over);
        floorHurtAll = floorHurtAll && allHurt();
        gannet::GNPoolManager::sharedPoolManager()->pop();
    };
    kmbench::runSideBySide(state, static_cast<int64_t>(fight.targets.size()), engine, floor);
    dispatcher->removeReceiver(&handler);
    idle->removeTaskHandler(&handler);
    if (!engineHurtAll || !floorHurtAll) {
        state.SkipWithError(engineHurtAll ? "the floor missed a target" : "an area combat did not hurt all seven");
    }
}

BENCHMARK(BM_AreaCombats)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_CanAttackUnitInRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingAndSightInRange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_CanAttackUnitInRange" ? std::string("BM_RingAndSightInRange") : std::string();
    });
}
