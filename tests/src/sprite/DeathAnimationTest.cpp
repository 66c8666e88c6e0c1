// A unit's death drawn as frames or on its socket skeleton: when it starts, what it draws, the effect
// skeletons on the socket's bones, and the input block it holds.
#include "src/sprite/DeathAnimation.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "service/skeleton/SkeletonFixture.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"
#include "src/util/ResourceManager.h"
#include "support/ComponentTaskLog.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/UnitViewFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kestrelmoor::DeathAnimation;
using kestrelmoor::TaskData;
using kestrelmoor::Unit;
using testing::ElementsAre;

// Bones for the first and second tile of a three-tile unit facing 0, none for the third; the death
// animation asks for the second bone again at 0.25 s and says it is over at 0.5 s.
constexpr const char* kHulkJson = R"({
  "bones": [ { "name": "root" }, { "name": "DP_1_1", "parent": "root" }, { "name": "DP_1_2", "parent": "root" } ],
  "events": { "death": {} },
  "animations": {
    "Hulk": {
      "bones": { "DP_1_1": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 10 } ] } },
      "events": [ { "time": 0.25, "name": "death", "int": 2, "float": 3.7, "string": "DeathBone" },
                  { "time": 0.5, "name": "death", "string": "DeathFinished" } ]
    }
  }
})";

// Each test runs against a fresh resource folder that holds the hulk's skeleton and atlas. Units
// made by deathOnly stay referenced by the fixture until TearDown, so the tests can work with raw
// pointers.
class DeathAnimationTest : public kmtest::UnitViewFixture {
protected:
    void SetUp() override {
        UnitViewFixture::SetUp();
        // The input block and the shared resource manager live outside the fixture. Both are reset
        // here so that a block or resource left by an earlier test cannot change the outcome of
        // this one.
        kestrelmoor::resetInputBlock();
        kestrelmoor::ResourceManager::purgeSharedInstance();
        folders = std::make_unique<kmtest::ResourceFolders>();
        kmtest::writeSkeletonFixture(*folders, "gfx");
        folders->addResource("gfx/Hulk.json", kHulkJson);
        folders->addResource("gfx/Hulk.txt", kmtest::kSkeletonAtlas);
    }

    // The order matters: the units go first, then the resource manager, then the folders, and the
    // base fixture comes last.
    void TearDown() override {
        // While the director that their nodes' actions and updates live in still exists.
        units.clear();
        kestrelmoor::ResourceManager::purgeSharedInstance();
        folders.reset();
        UnitViewFixture::TearDown();
    }

    // The task is a local that is gone when send returns, so checks on its effect must read the
    // unit, its components or a ComponentTaskLog, never the task itself.
    static void send(Unit* unit, int32_t taskId) {
        TaskData task(taskId, 0, 0);
        unit->sendTask(&task);
    }

    // A unit of the template, running, with only its death animation (and its socket when it has one).
    Unit* deathOnly(int32_t templateId) {
        kmtest::TestUnit* unit = kmtest::TestUnit::create(templateId, nullptr, kGroundLayer);
        // The list takes its own reference before anything else happens, which keeps the returned
        // raw pointer valid for the rest of the test.
        units.emplace_back(unit);
        // The socket is added and registered on the unit before the death animation is created,
        // because the tests read hasStarted, isSpine and getDuration without any step in between
        // that would pick up a later socket.
        if (templateId == kViewHulk) {
            auto* socket = kestrelmoor::SpineSocketComponent::create(unit, 3, "spineSocket", "Hulk.json");
            EXPECT_NE(socket, nullptr);
            unit->addComponent(socket);
            unit->setSpineSocketComponent(socket);
        }
        DeathAnimation* death = DeathAnimation::create(unit, 2, "DeathAnimation");
        EXPECT_NE(death, nullptr);
        unit->addComponent(death);
        // The unit is entered by hand, since this helper puts it into no scene. The tests that use
        // it call onExit themselves when they are done.
        unit->onEnter();
        return unit;
    }

    std::unique_ptr<kmtest::ResourceFolders> folders;
    // Cleared in TearDown, after which pointers handed out by deathOnly must not be used.
    std::vector<gannet::GNRetained<Unit>> units;
};

// The three samples fall at 0.5, 1.5 and 2.5 delays. Frames 0 and 2 share a colour and frame 1 has
// another, so a frame that is skipped or held too long shows up as the wrong colour.
TEST_F(DeathAnimationTest, DeathFrameKShowsAtKTimesTheDelay) {
    addTestDeathAnimation();
    Unit* wreck = spawn(kViewWreck);
    const std::array<uint8_t, 3> tankWreck{50, 40, 30};
    const std::array<uint8_t, 3> shipWreck{30, 40, 50};
    send(wreck, kestrelmoor::kCombatDeathTask);
    const float delay = kTestDeathSeconds / 3.0f;
    // Starting half a delay in keeps each sample in the middle of a frame, where a small timing
    // error cannot flip the result.
    runFor(delay * 0.5f);
    EXPECT_EQ(pixelAtTile(1, 1), tankWreck) << "frame 0";
    runFor(delay);
    EXPECT_EQ(pixelAtTile(1, 1), shipWreck) << "frame 1 at one delay";
    runFor(delay);
    EXPECT_EQ(pixelAtTile(1, 1), tankWreck) << "frame 2 at two delays";
}

// The input block is a count, so the death must add exactly one when it really starts and remove
// exactly that one when it finishes. A foreign block is held throughout to reveal a death that
// gives back more than it took.
TEST_F(DeathAnimationTest, EachStartHoldsOneInputBlockAndEachFinishGivesOneBack) {
    addTestDeathAnimation();
    struct Case {
        const char* name;
        float impact;
        bool invisible;
        // Before the animation's own end: 0 none, 1 task 90 at once, 2 a second start, then task 90.
        int interruption;
        // Whether the death holds a block of its own straight after the task, measured while the
        // foreign block is lifted.
        bool blockedAfterStart;
    };
    // An impact of 1.0 puts the start off, so the first case holds no block yet. Invisibility or
    // an impact of 0.1 lets the death start within the task itself.
    const Case cases[] = {
        {"task 90 in the delay cancels the start", 1.0f, false, 1, false},
        {"an invisible unit starts at once", 1.0f, true, 1, true},
        {"impact shorter than the frames: at once", 0.1f, false, 0, true},
        {"a second start takes no second block", 0.0f, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Someone else's block, which no death may give back.
        kestrelmoor::resetInputBlock();
        // The count is 1 here. If the death starts at once, the task raises it to 2 and the
        // unblock below lowers it to 1, so input is still blocked. If the start is put off, the
        // same unblock reaches 0. The block is then taken again.
        kestrelmoor::blockInput();
        Unit* unit = deathOnly(kViewWreck);
        auto* death = unit->getDeathAnimation();
        kmtest::ComponentTaskLog* log = kmtest::ComponentTaskLog::addTo(unit, {kestrelmoor::kDeathAnimationFinishedTask});
        unit->getContext()->setFloat(kestrelmoor::Context::kImpactDuration, c.impact);
        static_cast<kmtest::TestUnit*>(unit)->setHiddenByCamouflage(c.invisible);
        send(unit, kestrelmoor::kCombatDeathTask);
        // True even in the first case, where the start is still waiting: the waiting time already
        // counts as playing.
        EXPECT_TRUE(death->isPlaying());
        kestrelmoor::unblockInput();
        EXPECT_EQ(kestrelmoor::isInputBlocked(), c.blockedAfterStart);
        kestrelmoor::blockInput();
        // Calls the animation directly while it is already playing. A second block taken here
        // would survive the single give-back and fail the last check of the loop.
        if (c.interruption == 2) {
            death->playAnimation();
        }
        if (c.interruption != 0) {
            send(unit, kestrelmoor::kFinishNowTask);
        } else {
            runFor(kTestDeathSeconds + 0.1f);
        }
        // Exactly one finish message is expected on each route, including the cancelled start and
        // the repeated one.
        EXPECT_THAT(log->ids(), ElementsAre(kestrelmoor::kDeathAnimationFinishedTask));
        EXPECT_FALSE(death->isPlaying());
        EXPECT_TRUE(kestrelmoor::isInputBlocked()) << "the other holder's block stays";
        kestrelmoor::unblockInput();
        EXPECT_FALSE(kestrelmoor::isInputBlocked()) << "nothing of the death's is left";
        unit->onExit();
    }
}

// The third tile has no bone of its own, so its effect goes to the root bone, which is why root is
// third in the list. The event at 0.25 s then adds a fourth effect on DP_1_2, a bone that already
// has one.
TEST_F(DeathAnimationTest, AThreeTileSkeletonUnitGetsAnEffectPerTileAndMoreAtItsEvents) {
    Unit* hulk = deathOnly(kViewHulk);
    DeathAnimation* death = hulk->getDeathAnimation();
    ASSERT_TRUE(death->hasStarted());
    EXPECT_TRUE(death->isSpine());
    // The bone rotation runs on to 1 s, so a duration taken from the timelines would be 1 and not
    // 0.5.
    EXPECT_FLOAT_EQ(death->getDuration(), 0.5f) << "the DeathFinished event's time";
    kmtest::ComponentTaskLog* log = kmtest::ComponentTaskLog::addTo(hulk, {kestrelmoor::kDeathAnimationFinishedTask});
    send(hulk, kestrelmoor::kCombatDeathTask);
    EXPECT_THAT(death->getEffectBones(), ElementsAre("DP_1_1", "DP_1_2", "root"));
    EXPECT_EQ(death->getEffectNodes().size(), 3u);
    EXPECT_TRUE(kestrelmoor::isInputBlocked());
    // 0.35 s lies between the two events: the extra effect must be there and the finish message
    // must not.
    runFor(0.35f);
    EXPECT_THAT(death->getEffectBones(), ElementsAre("DP_1_1", "DP_1_2", "root", "DP_1_2"));
    EXPECT_TRUE(log->received.empty());
    // This brings the clock to 1.15 s, past the event at 0.5 s and the end of the rotation at 1 s.
    // Exactly one finish message may have come by then, the effects are removed and the input
    // block is given back.
    runFor(0.8f);
    EXPECT_THAT(log->ids(), ElementsAre(kestrelmoor::kDeathAnimationFinishedTask)) << "at the animation's end";
    EXPECT_TRUE(death->getEffectNodes().empty());
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
    hulk->onExit();
}

// Creation still yields a component when the skeleton cannot be read. That component reports a
// duration of 0 and ignores the death task, so it neither plays nor blocks input.
TEST_F(DeathAnimationTest, WithoutTheSkeletonFileTheUnitHasNoDeathToWaitFor) {
    // Replaces the readable skeleton that SetUp stored under the same name. The purge that follows
    // makes the manager start afresh, so nothing loaded earlier can stand in for the broken file.
    folders->addResource("gfx/Hulk.json", "{ not json");
    kestrelmoor::ResourceManager::purgeSharedInstance();
    kmtest::LogCapture capture;
    kmtest::TestUnit* unit = kmtest::TestUnit::create(kViewHulk, nullptr, kGroundLayer);
    DeathAnimation* death = DeathAnimation::create(unit, 2, "DeathAnimation");
    ASSERT_NE(death, nullptr);
    EXPECT_FALSE(death->hasStarted());
    EXPECT_EQ(death->getDuration(), 0.0f);
    unit->addComponent(death);
    send(unit, kestrelmoor::kCombatDeathTask);
    EXPECT_FALSE(death->isPlaying());
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
}

} // namespace
