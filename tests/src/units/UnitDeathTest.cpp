// When a dead unit leaves the map: in combat at task 54 or at the end of its death animation, outside
// combat through the timed sequence (task 58 to task 59 and message 43), at once on task 90, with its cargo;
// the ground sprite a template shows on death.
#include "src/units/UnitDeath.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/map/HexTile.h"
#include "src/sprite/DeathAnimation.h"
#include "src/units/Unit.h"
#include "support/UnitDoubles.h"
#include "support/UnitViewFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::Unit;

namespace {

// Task 59 reaching the unit and messages 42 and 43 going out, in one list.
class DeathSteps : public kestrelmoor::Component, public kestrelmoor::IGameEventReceiver {
public:
    // The returned pointer is not owned by the caller. The unit's component list holds the object,
    // so a test that reads it after the unit has died has to retain it.
    static DeathSteps* addTo(Unit* unit) {
        auto* steps = new DeathSteps();
        steps->init(unit, 10, nullptr, 0);
        unit->subscribeTask(kestrelmoor::kTimedDeathEndTask, steps);
        unit->addComponent(steps);
        // Gives up the reference from new; the one taken by addComponent is what keeps the object
        // alive.
        steps->release();
        for (const int32_t id : {kestrelmoor::kDeathStartsEvent, kestrelmoor::kDeathEndsEvent}) {
            kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(steps, id, 0);
        }
        return steps;
    }
    ~DeathSteps() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    void handleTask(kestrelmoor::TaskData* task) override {
        if (task->getId() == kestrelmoor::kTimedDeathEndTask) {
            seen.emplace_back("task 59");
        }
    }
    void onGameEvent(kestrelmoor::Message* message) override {
        seen.push_back("message " + std::to_string(message->getId()));
    }
    std::vector<std::string> seen;
};

class UnitDeathTest : public kmtest::UnitViewFixture {
protected:
    void SetUp() override {
        UnitViewFixture::SetUp();
        addTestDeathAnimation();
        // The waits in these tests are given in seconds at normal speed, so the speed is fixed at
        // 1 before a unit is spawned.
        kestrelmoor::getGameContext()->setFloat("animation.speed", 1.0f);
    }

    static void send(Unit* unit, int32_t taskId) {
        kestrelmoor::TaskData task(taskId, 0, 0);
        unit->sendTask(&task);
    }
    // What the attackable sends when combat kills the unit.
    static void killInCombat(Unit* unit) {
        // The health has to be 0 before the tasks go out. The unit stands in for both sides of the
        // combat, which is enough because only its own death is tested.
        unit->setHealth(0);
        send(unit, kestrelmoor::kDestroyedTask);
        kestrelmoor::CombatTaskData visuals(kestrelmoor::kCombatDeathTask, unit, unit, false, false);
        unit->sendTask(&visuals);
    }
    static void endCombat(Unit* unit) {
        kestrelmoor::CombatTaskData over(kestrelmoor::kCombatOverTask, unit, unit, false, false);
        unit->sendTask(&over);
    }
    // Out of play: its id stays taken without a unit, its tile has let it go.
    static bool removed(int32_t id, kestrelmoor::HexTile* tile) {
        return Unit::getUnitRegistry().count(id) == 1 && Unit::getUnitById(id) == nullptr && !tile->isOccupied();
    }
};

TEST_F(UnitDeathTest, CombatDeathsLeaveAtTheClosingStepOrWhenTheirAnimationEnds) {
    Unit* tank = spawn(kViewTank, 1, 1);
    // Taken while the unit is alive; once it may have been removed, the tests ask by id and tile
    // and leave the pointer alone.
    const int32_t tankId = tank->getId();
    killInCombat(tank);
    endCombat(tank);
    // The end of combat alone does not remove the unit; that is left to the closing step that
    // follows.
    EXPECT_FALSE(removed(tankId, map->getTileAt(1, 1)));
    send(tank, kestrelmoor::kCombatClosingTask);
    EXPECT_TRUE(removed(tankId, map->getTileAt(1, 1))) << "no death animation: removed at task 54";

    Unit* wreck = spawn(kViewWreck, 1, 2);
    const int32_t wreckId = wreck->getId();
    ASSERT_NE(wreck->getComponentByName("DeathAnimation"), nullptr);
    killInCombat(wreck);
    endCombat(wreck);
    send(wreck, kestrelmoor::kCombatClosingTask);
    EXPECT_FALSE(removed(wreckId, map->getTileAt(1, 2))) << "the animation still runs at task 54";
    // Runs a tenth of a second past the animation, so that its end is certain to have been
    // handled.
    runFor(kTestDeathSeconds + 0.1f);
    EXPECT_TRUE(removed(wreckId, map->getTileAt(1, 2))) << "removed at task 20";
}

TEST_F(UnitDeathTest, TimedDeaths) {
    const struct {
        const char* what;
        int32_t templateId;
        bool hiddenByFog;
        bool finishAtOnce;
        float impactSeconds;
        // Chosen to lie just past the impact: 0.6 against 0.5 and 0.15 against 0.1. It is 0 where
        // everything has to have happened without a frame.
        float waited;
        bool removedAfterStart;
        // What has been seen right after the death task, before time moves. For an invisible unit
        // this is already the whole sequence.
        std::vector<std::string> seenAfterStart;
    } cases[] = {
        {"visible: after the impact", kViewTank, false, false, 0.5f, 0.6f, false, {"message 42"}},
        {"invisible: at once", kViewTank, true, false, 0.5f, 0.0f, true, {"message 42", "task 59", "message 43"}},
        {"task 90 in the delay", kViewTank, false, true, 0.5f, 0.0f, false, {"message 42"}},
        // The animation outlasts the impact: task 59 leaves the removal to its end.
        {"a running death animation is waited for", kViewWreck, false, false, 0.1f, 0.15f, false, {"message 42"}},
    };
    for (const auto& entry : cases) {
        Unit* unit = spawn(entry.templateId, 1, 1);
        const int32_t id = unit->getId();
        unit->getContext()->setFloat(kestrelmoor::Context::kImpactDuration, entry.impactSeconds);
        // Has to come before the death task, because visibility decides there whether the sequence
        // waits for the impact.
        unit->setHiddenByFog(entry.hiddenByFog, 0.0f);
        DeathSteps* steps = DeathSteps::addTo(unit);
        // The unit may be gone after the task and its components with it; this keeps the list
        // readable until the end of the pass.
        const gannet::GNRetained<DeathSteps> keep(steps);
        send(unit, kestrelmoor::kTimedDeathTask);
        // Nothing has set the health here, unlike in the combat helper: the timed death task
        // brings it to 0 itself.
        EXPECT_EQ(unit->getHealth(), 0) << entry.what;
        EXPECT_EQ(steps->seen, entry.seenAfterStart) << entry.what;
        EXPECT_EQ(removed(id, map->getTileAt(1, 1)), entry.removedAfterStart) << entry.what;
        if (entry.finishAtOnce) {
            send(unit, kestrelmoor::kFinishNowTask);
        }
        // With task 90 the wait is 0, so the rest of the sequence must have followed from that
        // task and not from passing time.
        runFor(entry.waited);
        EXPECT_EQ(steps->seen, (std::vector<std::string>{"message 42", "task 59", "message 43"})) << entry.what;
        if (entry.templateId == kViewWreck) {
            EXPECT_FALSE(removed(id, map->getTileAt(1, 1))) << entry.what << ": the animation still runs";
            runFor(kTestDeathSeconds);
        }
        EXPECT_TRUE(removed(id, map->getTileAt(1, 1))) << entry.what;
        // Stops the recording at the end of the pass, whoever else still holds the object, so it
        // does not pick up the next case's messages.
        kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(steps);
    }
}

TEST_F(UnitDeathTest, TheGroundSpriteShowsAfterTheImpactOrAtOnceOnTask90) {
    for (const bool finishAtOnce : {false, true}) {
        Unit* ruin = spawn(kViewRuin, 1, 1);
        gannet::GNSprite* ground = ruin->getDrawable()->getGroundSprite();
        ASSERT_NE(ground, nullptr);
        EXPECT_FALSE(ground->isVisible()) << "hidden while the unit lives";
        ruin->getContext()->setFloat(kestrelmoor::Context::kImpactDuration, 0.5f);
        killInCombat(ruin);
        // 0.3 seconds is inside the impact of 0.5, so the sprite is still hidden. Another 0.3
        // makes 0.6 and passes it, while task 90 needs no more time.
        runFor(0.3f);
        EXPECT_FALSE(ground->isVisible()) << finishAtOnce;
        if (finishAtOnce) {
            send(ruin, kestrelmoor::kFinishNowTask);
        } else {
            runFor(0.3f);
        }
        EXPECT_TRUE(ground->isVisible()) << finishAtOnce;
        // Brings the combat to its end, so that the first ruin can leave tile (1, 1) before the
        // second is spawned there.
        endCombat(ruin);
        send(ruin, kestrelmoor::kCombatClosingTask);
    }
}

TEST_F(UnitDeathTest, CargoDiesWithItsTransporter) {
    Unit* transporter = spawn(kViewTank, 1, 1);
    Unit* cargo = spawn(kViewTank, -1, -1);
    const int32_t cargoId = cargo->getId();
    kmtest::TestTransport::addTo(transporter, 1, {kViewTank})->load(cargo);
    // Dying with the transporter may drop the last reference to the cargo, and its health is read
    // afterwards.
    const gannet::GNRetained<Unit> keepCargo(cargo);
    killInCombat(transporter);
    endCombat(transporter);
    // The death tasks go to the transporter only; the cargo's end has to follow from that.
    send(transporter, kestrelmoor::kCombatClosingTask);
    EXPECT_EQ(cargo->getHealth(), 0);
    EXPECT_EQ(Unit::getUnitById(cargoId), nullptr);
}

} // namespace
