/*
 * Checks how MenuBackground schedules and freezes its aircraft, ships, waves and clouds, by
 * reading back timers, time scales, opacities and the animations on the skeletons' tracks. Several
 * tests put the background on a running scene through shown and let frames pass, so that timers,
 * skeleton events and actions advance together; others call update or the setters directly,
 * without a scene. Two timers drive the aircraft, and a flight starts when a timer lands in the
 * window from 3.7 up to 4.0. The fixture has artwork frames and sound files in place before a
 * background is created.
 */
#include "src/menus/MenuBackground.h"

#include "gannet/actions/GNActionManager.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/audio/AudioPlayer.h"
#include "service/audio/SoundEngine.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/Animation.h"
#include "service/skeleton/AnimationState.h"
#include "src/audio/SoundSystem.h"
#include "src/util/ResourceManager.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"
#include "support/PlaceholderMapFrames.h"
#include "support/ScopedEnvironment.h"
#include "support/SoundFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrelmoor;
using spine::GNSpineSkeletonNode;

namespace {

class MenuBackgroundTest : public kmtest::BattleFixture {
protected:
    // The base set-up comes first, since the loop below writes into its resource folders.
    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::addSizedFrame("artworkBackground1", 360.0f, 320.0f);
        kmtest::addSizedFrame("artworkBackground2", 360.0f, 320.0f);
        for (const char* sound : {"sfx_water_splash", "sfx_planes_left", "sfx_planes_right", "sfx_ship_fire_front",
                                  "sfx_ship_fire_back"}) {
            // The five files hold the same tone, so a test can tell the sounds apart by name but
            // not by content.
            const std::vector<unsigned char> bytes = kmtest::toneBytes(22050, 1, 22050);
            folders->addResource(std::string("sounds/") + sound + ".ogg", std::string(bytes.begin(), bytes.end()));
        }
    }

    // The background on a running scene, so that its update and its skeletons' run.
    MenuBackground* shown(bool animated) {
        gannet::GNScene* scene = gannet::GNScene::create();
        MenuBackground* background = MenuBackground::create(false, animated);
        // EXPECT and not ASSERT: gtest's fatal assertions need a function that returns void, and
        // this one returns the background.
        EXPECT_NE(background, nullptr);
        scene->addChild(background);
        gannet::GNDirector::sharedDirector()->runWithScene(scene);
        // This frame belongs to the running time, so a test's clock is one frame ahead of the sum
        // of its own runFor calls.
        runFrames(1);
        return background;
    }

    // The name of the animation on the node's track, "" for none.
    static std::string animationOn(GNSpineSkeletonNode* node, int track) {
        // A track without an animation gives "" here, which lets a test compare names without
        // checking for null first.
        const mvskeleton::TrackEntry* entry = node->getAnimationState()->getCurrent(track);
        return entry && entry->animation ? entry->animation->name : "";
    }

    static bool isPlaying(const std::string& sound) {
        const auto& players = mvutil::SoundEngine::sharedInstance()->getActivePlayers();
        // Name and state must both match: a player that is still listed but not in the playing
        // state does not count.
        return std::any_of(players.begin(), players.end(), [&](mvutil::AudioPlayer* player) {
            return player->getSoundName() == sound && player->getState() == mvutil::AudioPlayer::kStatePlaying;
        });
    }
};

TEST_F(MenuBackgroundTest, AStillBackgroundShowsEveryLayerAtRestAndNeverLaunchesAnAircraft) {
    MenuBackground* background = shown(false);
    // Six rows of three waves; the opacity loop below relies on that grouping.
    ASSERT_EQ(background->getWaterNodes().size(), 18u);
    ASSERT_EQ(background->getAmbientNodes().size(), 3u);
    for (GNSpineSkeletonNode* node : {background->getClouds(), background->getShip1(), background->getShip2()}) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getTimeScale(), 0.0f);
        EXPECT_FLOAT_EQ(node->getScale(), 0.5f);
    }
    // Rows 1 to 6 from nearly opaque to clear, three nodes a row.
    for (size_t i = 0; i < background->getWaterNodes().size(); ++i) {
        GNSpineSkeletonNode* wave = background->getWaterNodes()[i];
        // Integer division gives the row: nodes 0 to 2 expect 5 * 42 = 210, nodes 3 to 5 expect
        // 168, and nodes 15 to 17 expect 0.
        EXPECT_EQ(wave->getOpacity(), (5 - static_cast<int>(i / 3)) * 42) << i;
        EXPECT_EQ(wave->getTimeScale(), 0.0f) << i;
    }
    EXPECT_EQ(animationOn(background->getWaterNodes()[4], MenuBackground::kTrackWaves), "WavesLeft");
    // 12 s lies well past both launch times of an animated background, 3.7 s and 5.7 s, so hidden
    // aircraft here mean that no launch happened and not that it is still to come.
    runFor(12.0f);
    EXPECT_FALSE(background->getPlanes1()->isVisible());
    EXPECT_FALSE(background->getPlanes2()->isVisible());
    // The timer still counts in a still background, but it starts from the idle value instead of
    // -2. The tolerance covers the extra frame from shown and the rounding to whole frames.
    EXPECT_NEAR(background->getPlanes1Timer(), MenuBackground::kTimerIdle + 12.0f, 0.05f);
    EXPECT_EQ(animationOn(background->getShip1(), MenuBackground::kTrackFire1), "") << "the ship never fires";
    // A request to hide has no effect on this node: isVisible stays true afterwards.
    background->setVisible(false);
    EXPECT_TRUE(background->isVisible());
}

TEST_F(MenuBackgroundTest, AnimatedTheSecondAircraftFliesFirstAndTheFirstOnesFlightEndsInASplash) {
    MenuBackground* background = shown(true);
    GNSpineSkeletonNode* planes1 = background->getPlanes1();
    GNSpineSkeletonNode* planes2 = background->getPlanes2();
    // The second aircraft's timer starts at 0 and the first one's at -2, so they enter the window
    // after 3.7 s and 5.7 s. The waits bracket both moments: 3.6 and 3.75 s, then 5.65 and 5.8 s,
    // plus the one frame from shown.
    runFor(3.6f);
    EXPECT_FALSE(planes2->isVisible());
    runFor(0.15f);
    EXPECT_TRUE(planes2->isVisible()) << "3.7 s after creation";
    EXPECT_EQ(animationOn(planes2, MenuBackground::kTrackPlanes2), "Planes2");
    EXPECT_FLOAT_EQ(planes2->getTimeScale(), 0.25f);
    EXPECT_FALSE(planes1->isVisible());
    runFor(1.9f);
    EXPECT_FALSE(planes1->isVisible());
    runFor(0.15f);
    EXPECT_TRUE(planes1->isVisible()) << "5.7 s after creation";
    EXPECT_EQ(animationOn(planes1, MenuBackground::kTrackPlanes1), "Planes1");
    // A launch moves the timer to the idle value, from where it goes on counting up. That keeps it
    // out of the window, so the same flight is not launched again in the next frame.
    EXPECT_GE(background->getPlanes1Timer(), MenuBackground::kTimerIdle);

    // The first aircraft's event (12 s into its flight) sets its timer back; its next launch replaces the
    // flight, which ends it. That end raises the splash with its sound and lights the second artwork.
    GNSpineSkeletonNode* splash = background->getWaterImpact();
    float waited = 0.0f;
    // Short steps catch the splash soon after it appears, before it hides itself and its sound
    // ends. The 40 s limit turns a splash that never comes into a failed assertion instead of an
    // endless loop.
    while (!splash->isVisible() && waited < 40.0f) {
        runFor(0.05f);
        waited += 0.05f;
    }
    ASSERT_TRUE(splash->isVisible());
    EXPECT_TRUE(isPlaying("sfx_water_splash"));
    EXPECT_EQ(animationOn(splash, MenuBackground::kTrackWaterImpact), "WaterImpact");
    EXPECT_FLOAT_EQ(splash->getTimeScale(), 0.4f);
    // The flash is an action on its own layer, so a running action there is the sign that it was
    // started.
    EXPECT_GT(gannet::GNDirector::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(
                  background->getFlashLayer()),
              0u);
    // Its own event hides it again.
    runFor(4.0f);
    // At a time scale of 0.4 the 4 s wait is about 1.6 s of animation time, within which the
    // hiding event must fall.
    EXPECT_FALSE(splash->isVisible());
}

// Calls update by hand with chosen steps, because frames of normal length would not jump over a
// window 0.3 s wide.
TEST_F(MenuBackgroundTest, AFrameLongEnoughToJumpOverTheLaunchWindowSkipsThatFlight) {
    MenuBackground* background = MenuBackground::create(false, true);
    ASSERT_NE(background, nullptr);
    background->update(4.5f);
    EXPECT_FALSE(background->getPlanes2()->isVisible()) << "0 + 4.5 is past [3.7, 4.0)";
    EXPECT_FLOAT_EQ(background->getPlanes2Timer(), 4.5f);
    // The first aircraft's timer went from -2 to 2.5 with the first step and reaches 3.8 now,
    // inside the window. The second one's stands at 5.8, past it.
    background->update(1.3f);
    EXPECT_TRUE(background->getPlanes1()->isVisible()) << "-2 + 5.8 lies inside it";
    EXPECT_FALSE(background->getPlanes2()->isVisible()) << "until an aircraft event resets its timer";
    // Time alone does not bring the missed flight back, however long the step.
    background->update(100.0f);
    EXPECT_FALSE(background->getPlanes2()->isVisible());
    // The waves' fades wait for a scene that never comes.
    background->cleanup();
}

TEST_F(MenuBackgroundTest, AFrozenShipEndsItsStepThenStandsAndARestartResumesIt) {
    MenuBackground* background = shown(true);
    GNSpineSkeletonNode* ship = background->getShip1();
    // "Ship" runs 5 s at 0.4; its event starts "Fire1".
    runFor(5.2f);
    // The ship's cycle, as the checks below follow it, is "Ship", "Fire1", "Ship", "Fire2".
    // Stopping in the middle of "Fire1" shows that a step under way is finished first.
    ASSERT_EQ(animationOn(ship, MenuBackground::kTrackFire1), "Fire1");
    background->stopAnimations();
    EXPECT_TRUE(background->isFrozen());
    for (GNSpineSkeletonNode* node : background->getAmbientNodes()) {
        EXPECT_EQ(node->getTimeScale(), 0.0f);
    }
    // Read right after the stop, so that any further fading would show up as a difference two
    // seconds later.
    const uint8_t waveOpacity = background->getWaterNodes()[0]->getOpacity();
    EXPECT_FLOAT_EQ(ship->getTimeScale(), 0.4f) << "until its next event";
    runFor(2.0f);
    EXPECT_EQ(ship->getTimeScale(), 0.0f);
    // The event at the end of "Fire1" has already put the next "Ship" on its track, but at time
    // scale 0 it stands at its start until the restart.
    EXPECT_EQ(animationOn(ship, MenuBackground::kTrackShipAgain), "Ship");
    EXPECT_EQ(background->getWaterNodes()[0]->getOpacity(), waveOpacity) << "the fade stopped where it was";
    const float planes2Timer = background->getPlanes2Timer();
    runFor(1.0f);
    EXPECT_EQ(background->getPlanes2Timer(), planes2Timer) << "the schedule stopped";

    background->startAnimations();
    EXPECT_FALSE(background->isFrozen());
    EXPECT_FLOAT_EQ(ship->getTimeScale(), 0.4f);
    EXPECT_EQ(animationOn(ship, MenuBackground::kTrackShipAgain), "Ship") << "the cycle goes on, not again";
    // A restart puts both aircraft timers back to their starting values, 0 and -2, while the
    // ship's cycle keeps its place.
    EXPECT_FLOAT_EQ(background->getPlanes2Timer(), 0.0f);
    EXPECT_FLOAT_EQ(background->getPlanes1Timer(), -2.0f);
    runFor(5.2f);
    EXPECT_EQ(animationOn(ship, MenuBackground::kTrackShip), "Fire2");
}

TEST_F(MenuBackgroundTest, PausedForAHandOverEveryLayerStandsAndTheMainMenuMotionRestartsTheAircraft) {
    MenuBackground* background = shown(true);
    runFor(1.0f);
    // Unlike stopAnimations, which lets the first ship finish its step, this stops every layer at
    // once; the time scales are read without a frame in between.
    background->pauseMotion();
    EXPECT_TRUE(background->isFrozen());
    // A copy of the list, so the nodes added below do not end up among the background's own
    // ambient nodes.
    std::vector<GNSpineSkeletonNode*> elements = background->getAmbientNodes();
    elements.insert(elements.end(), background->getWaterNodes().begin(), background->getWaterNodes().end());
    for (GNSpineSkeletonNode* node : {background->getShip1(), background->getShip2(), background->getPlanes1(),
                                      background->getPlanes2(), background->getClouds()}) {
        ASSERT_NE(node, nullptr);
        elements.push_back(node);
    }
    for (GNSpineSkeletonNode* node : elements) {
        EXPECT_EQ(node->getTimeScale(), 0.0f);
        // A time scale of 0 does not stop actions such as the waves' fades, so they are checked
        // separately.
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
    const float planes2Timer = background->getPlanes2Timer();
    runFor(1.0f);
    EXPECT_EQ(background->getPlanes2Timer(), planes2Timer);

    // Handed to the next scene as the menus do: kept, taken off without cleanup, added there.
    gannet::GNRetained<MenuBackground> kept(background);
    background->removeFromParentAndCleanup(false);
    gannet::GNScene* next = gannet::GNScene::create();
    next->addChild(background, -100);
    gannet::GNDirector::sharedDirector()->replaceScene(next);
    runFrames(2);
    // Both aircraft get their animations at once here, without waiting for the launch window, and
    // the schedule starts over from 0.
    background->playMainMenuMotion();
    EXPECT_FALSE(background->isFrozen());
    EXPECT_EQ(animationOn(background->getPlanes1(), MenuBackground::kTrackPlanes1), "Planes1");
    EXPECT_EQ(animationOn(background->getPlanes2(), MenuBackground::kTrackPlanes2), "Planes2");
    EXPECT_FLOAT_EQ(background->getPlanes2Timer(), 0.0f);
    EXPECT_FLOAT_EQ(background->getShip1()->getTimeScale(), 0.4f);
    for (GNSpineSkeletonNode* node : background->getAmbientNodes()) {
        EXPECT_GT(node->getTimeScale(), 0.0f);
    }
    runFor(0.5f);
    EXPECT_GT(background->getPlanes2Timer(), 0.0f) << "the aircraft schedule runs";
}

TEST_F(MenuBackgroundTest, OpacityReachesEveryLayerAndTheirChildren) {
    MenuBackground* background = MenuBackground::create(false, false);
    gannet::GNSprite* star = gannet::GNSprite::create();
    // The sprite sits one level below a skeleton node, so it shows that the opacity is passed on
    // beyond the background's direct layers.
    background->getShip2()->addChild(star);
    background->setOpacity(77);
    EXPECT_EQ(background->getOpacity(), 77);
    EXPECT_EQ(background->getClouds()->getOpacity(), 77);
    // The last wave starts out clear, as its row has opacity 0, so 77 must replace the waves' own
    // graded values.
    EXPECT_EQ(background->getWaterNodes().back()->getOpacity(), 77);
    EXPECT_EQ(star->getOpacity(), 77);
}

TEST_F(MenuBackgroundTest, AMissingSkeletonIsReportedAndItsLayerLeftOut) {
    std::filesystem::remove(folders->resourcePath("gfx/Ship2.json"));
    // The shared manager is dropped after the file is removed, so that skeleton data it may
    // already hold cannot stand in for the missing file.
    ResourceManager::purgeSharedInstance();
    // Both this setting and the log capture must be in place before create, which is where the two
    // assertions are raised.
    const kmtest::ScopedEnvironment keepGoing("GANNET_ABORT_ON_ASSERT", "0");
    kmtest::LogCapture log;
    MenuBackground* background = MenuBackground::create(false, true);
    ASSERT_NE(background, nullptr);
    const std::string logged = log.take();
    EXPECT_NE(logged.find("Assert failed: Failed to load Spine Fire Animation Skeleton Data!"), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("Assert failed: fireAnimationNode must not be NULL here!"), std::string::npos) << logged;
    EXPECT_EQ(background->getShip2(), nullptr);
    // The second ship is one of the three ambient nodes, so leaving it out shortens that list; the
    // first ship is kept apart from it.
    EXPECT_EQ(background->getAmbientNodes().size(), 2u);
    EXPECT_NE(background->getShip1(), nullptr);
    // Stopping, starting, updating and cleaning up must each cope with the second ship's pointer
    // being null.
    background->stopAnimations();
    background->startAnimations();
    background->update(1.0f);
    background->cleanup();
}

} // namespace
