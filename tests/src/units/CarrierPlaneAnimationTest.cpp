// A carrier's deck animation with a real plane skeleton: a take-off whose animation ends starts the unload,
// a landing fades away, each giving input back; in fast playback nothing is animated and the unload waits
// for task 90.
#include "src/units/CarrierComponent.h"

#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/Animation.h"
#include "service/skeleton/AnimationState.h"
#include "service/skeleton/SkeletonFixture.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/players/RecordedAction.h"
#include "src/units/GameQueries.h"
#include "src/units/TransportComponent.h"
#include "src/util/PauseCounters.h"
#include "src/util/ResourceManager.h"
#include "support/CarrierFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrelmoor::Unit;
using kmtest::TestUnit;

// Every facing's "takeoff" and "landing", 0.3 s each.
std::string planeSkeleton() {
    std::string json = R"({"skeleton": {"width": 8, "height": 8}, "bones": [{"name": "root"}], "animations": {)";
    for (int32_t facing = 1; facing <= 6; ++facing) {
        for (const char* kind : {"takeoff", "landing"}) {
            // The text ends in an opening brace only before the first entry, so that one gets no
            // comma and the other eleven do. The names run from takeoff1 and landing1 to takeoff6
            // and landing6.
            json += std::string(json.back() == '{' ? "\"" : ", \"") + kind + std::to_string(facing) +
                    R"(": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.3, "angle": 5}]}}})";
        }
    }
    // The two braces close the animations object and the document itself.
    return json + "}}";
}

class CarrierPlaneAnimationTest : public kmtest::CarrierFixture {
protected:
    void SetUp() override {
        CarrierFixture::SetUp();
        // Starts from a fresh resource manager, before the skeleton files are written and the
        // carrier is placed, so nothing it held earlier can stand in for them.
        kestrelmoor::ResourceManager::purgeSharedInstance();
        kmtest::writeSkeletonFixture(folders, "gfx");
        makeCarrierMap();
        // The file names begin with the faction of the player who owns the carrier. The skeleton
        // and its atlas share one base name and differ only in the extension.
        const std::string faction = kestrelmoor::getFactionNameOfPlayer(me);
        writeText("gfx/" + faction + "_CarrierPlanes.json", planeSkeleton());
        writeText("gfx/" + faction + "_CarrierPlanes.txt", kmtest::kSkeletonAtlas);
        ship = carrierAt(me, 3, 2);
        plane = planeAboard(ship, me, 3);
    }
    static std::string playing(spine::GNSpineSkeletonNode* node) {
        // Looks at the take-off track first and at the landing track only if that is empty. With
        // no node or nothing playing the result is an empty string, so a comparison fails cleanly
        // instead of crashing.
        const mvskeleton::TrackEntry* entry =
            node ? node->getAnimationState()->getCurrent(CarrierComponent::kTakeOffTrack) : nullptr;
        entry = entry ? entry : (node ? node->getAnimationState()->getCurrent(CarrierComponent::kLandingTrack) : nullptr);
        return entry ? entry->animation->name : std::string();
    }
    using CarrierComponent = kestrelmoor::CarrierComponent;

    TestUnit* ship = nullptr;
    TestUnit* plane = nullptr;
};

TEST_F(CarrierPlaneAnimationTest, ATakeOffUnloadsWhenItsAnimationEndsAndALandingFadesAway) {
    kmtest::UnitEventLog log({54, 95});
    log.watch(ship, {87});
    log.watch(plane, {85});
    kestrelmoor::TargetedUnitInteractionTaskData launch(84, ship, plane, 4, 2);
    ship->sendTask(&launch);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries[0].id, 95) << "the take-off is announced first";
    spine::GNSpineSkeletonNode* node = carrier->getPlaneAnimationNode();
    ASSERT_NE(node, nullptr);
    // Facings count from 0 while the animation names count from 1.
    EXPECT_EQ(playing(node), "takeoff1") << "facing 0";
    EXPECT_TRUE(kestrelmoor::isInputBlocked());
    EXPECT_EQ(log.count('T', 87) + log.count('T', 85) + log.count('M', 54), 0u) << "the unload waits for the animation";

    // 0.3 s at the deck's time scale 0.6.
    runFor(0.45f);
    // The animation takes 0.3 / 0.6 = 0.5 s, so at 0.45 s it is still running and the unload must
    // not have begun.
    EXPECT_EQ(log.count('T', 87) + log.count('T', 85) + log.count('M', 54), 0u);
    runFor(0.1f);
    // At 0.55 s the animation is over, but the node is still held while it fades. The end of the
    // animation and the removal of the node are separate moments.
    EXPECT_EQ(carrier->getPlaneAnimationNode(), node) << "fading out";
    runFor(2.0f);
    // The unload must run exactly once, however many frames pass during the fade and after it.
    EXPECT_EQ(log.count('T', 87), 1u);
    EXPECT_EQ(log.count('T', 85), 1u);
    EXPECT_EQ(log.count('M', 54), 1u);
    EXPECT_EQ(carrier->getPlaneAnimationNode(), nullptr);
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
    EXPECT_TRUE(ship->getTransportComponent()->getLoadedUnits().empty());

    // Back aboard: the landing plays and its node goes after a short fade.
    ship->getTransportComponent()->addUnit(plane);
    // The ship's transport list and the plane's link to its transporter are set separately, and
    // both are in place before the carrier is told of the landing.
    plane->setTransporter(ship);
    carrier->onLoaded(true, plane);
    ASSERT_NE(carrier->getPlaneAnimationNode(), nullptr);
    EXPECT_EQ(playing(carrier->getPlaneAnimationNode()), "landing1");
    EXPECT_TRUE(kestrelmoor::isInputBlocked());
    // Leaves about 0.2 s for the fade after the 0.5 s of animation. By then input has to be free
    // again.
    runFor(0.7f);
    EXPECT_EQ(carrier->getPlaneAnimationNode(), nullptr);
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
}

TEST_F(CarrierPlaneAnimationTest, InFastPlaybackNothingIsAnimatedAndTheUnloadWaitsForTask90) {
    // The recorded unload of the plane to (4, 2), played back at once.
    kestrelmoor::ActionRecorder* recorder = kestrelmoor::ActionRecorder::sharedInstance();
    scene->addChild(recorder);
    kestrelmoor::RecordedAction unload;
    // Type 8 is the unload action. It names the ship and the plane by id, so both must exist when
    // playback looks them up.
    unload.type = 8;
    unload.unitId = ship->getId();
    unload.otherId = plane->getId();
    unload.column = 4;
    unload.row = 2;
    kestrelmoor::RecorderSaveRecord turn;
    turn.actions = {unload};
    recorder->applySaveData(turn);
    recorder->takeTurnSnapshot();
    kestrelmoor::TwoPlayerMessage replay(2, 0, 0, me, enemy);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&replay);
    // Playback has to run in replay mode for this test to mean anything, so the setup is verified
    // before the recorder is started.
    ASSERT_TRUE(recorder->isReplayMode());

    kmtest::UnitEventLog log({54, 95});
    log.watch(ship, {84, 87, 90});
    log.watch(plane, {85});
    // Sees task 90 before the carrier does: what had started by then.
    struct BeforeFinish : kestrelmoor::ITaskHandler {
        explicit BeforeFinish(const kmtest::UnitEventLog& log) : log(log) {}
        void handleTask(kestrelmoor::TaskData*) override {
            // Takes the counts at the moment task 90 arrives. Looking after playback could not
            // tell an unload started by task 84 from one started by task 90.
            startsBefore = static_cast<int32_t>(log.count('T', 87) + log.count('T', 85));
            announcedBefore = static_cast<int32_t>(log.count('M', 95));
        }
        // The very low priority value puts this handler ahead of the carrier's own for the same
        // task.
        int32_t getPriority() const override { return -1000; }
        const kmtest::UnitEventLog& log;
        // Both counts start at -1, which neither expected value matches, so the test also fails if
        // task 90 never arrives.
        int32_t startsBefore = -1;
        int32_t announcedBefore = -1;
    } beforeFinish(log);
    ship->subscribeTask(90, &beforeFinish);
    recorder->startPlayback();
    // The handler lives on the stack and has to be unsubscribed before it goes out of scope. Doing
    // so right after startPlayback works because the replayed tasks have been sent by the time
    // that call returns.
    ship->removeTaskHandlerForId(&beforeFinish, 90);
    EXPECT_EQ(log.count('T', 84), 1u);
    EXPECT_EQ(carrier->getPlaneAnimationNode(), nullptr) << "no deck animation in playback";
    EXPECT_EQ(beforeFinish.announcedBefore, 1) << "the take-off is announced with task 84";
    EXPECT_EQ(beforeFinish.startsBefore, 0) << "the unload waits for task 90";
    EXPECT_EQ(log.count('T', 87), 1u);
    EXPECT_EQ(log.count('T', 85), 1u);
    runFor(0.1f);
    EXPECT_TRUE(ship->getTransportComponent()->getLoadedUnits().empty());
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
}

} // namespace
