// The level button: its look by lock, medal and campaign, the levels it refuses, and its unlock animation.
#include "src/menus/LevelButton.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/input/InputManager.h"
#include "src/util/Resolution.h"
#include "src/profile/PlayerProfile.h"
#include "support/FreshProfile.h"
#include "support/LogCapture.h"
#include "support/InputPads.h"
#include "support/MapFixture.h"
#include "support/PlaceholderMapFrames.h"
#include "support/TouchFingers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Campaign 1 of faction 1 ("US"), the multiplayer campaign 2, and level 13 without players.
constexpr const char* kLevels = R"({
  "factions": [{"id": 1, "name": "US"}, {"id": 2, "name": "JP"}],
  "campaigns": [
    {"id": 1, "levels": [
      {"id": 11, "width": 1, "height": 1, "players": [{"factionId": 1}, {"factionId": 2}]},
      {"id": 12, "width": 1, "height": 1, "players": [{"factionId": 1}]},
      {"id": 13, "width": 1, "height": 1}]},
    {"id": 2, "multiplayer": true, "levels": [{"id": 21, "width": 1, "height": 1, "players": [{"factionId": 2}]}]}]})";

// Creates LevelButtons from a small level table and made-up sprite frames, then checks the look,
// the touches and the animations. SetUp has to load the table and register the frames and the
// number texture before a button is created, since the button takes its campaign, plate and digits
// from them. buttonFor() makes a button whose presses are counted, and running() puts it into a
// running scene, which touches and timed actions need. Medals are stored in the shared profile,
// which TearDown purges.
class LevelButtonTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        loadDescription(kLevels);
        for (const char* name : {"LSMissionUS", "LSMissionMP", "LSMissionSelectUS"}) {
            kmtest::addSizedFrame(name, 64.0f, 64.0f);
        }
        kmtest::addSizedFrame("Lock", 20.0f, 32.0f);
        kmtest::addSizedFrame("Medal", 32.0f, 40.0f);
        // The number texture is a strip of ten cells, each 34 x 46 before the atlas scale. Its
        // size follows that scale, so the cells keep their proportions at each resolution.
        const int width = 34 * 10 * atlasScaleFactor;
        const int height = 46 * atlasScaleFactor;
        // Four bytes per pixel, all 255, give opaque white; only the size of the texture matters
        // to these tests.
        std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 255);
        auto* image = new gannet::GNImage();
        ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                             gannet::GNImage::kFmtRawData, width, height, 8));
        // Stored under the path of the digits, so that a lookup in the cache finds this texture.
        // The release afterwards drops the reference from new.
        gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, "gfx/numbersBig.PNG");
        image->release();
    }
    void TearDown() override {
        // The profile is shared by the whole process, so medals set in one test would otherwise
        // show up in the next.
        kmtest::purgeProfile();
        MapFixture::TearDown();
    }

    LevelButton* buttonFor(int levelId, bool locked) {
        // The callback captures the fixture, so the button must not be pressed after the test has
        // ended.
        return LevelButton::create(levelId, 3, 1, locked, [this](MenuButton*) { ++pressed; });
    }
    // In a running scene, so that its actions run.
    LevelButton* running(LevelButton* button) {
        // Takes the former button out of its scene first, so that only the newest one gets touches
        // and time. The former button must not be used afterwards.
        if (scene) {
            scene->onExit();
            scene->removeAllChildrenWithCleanup(true);
        }
        scene = gannet::GNScene::create();
        scene->addChild(button);
        scene->onEnter();
        return button;
    }
    static bool shows(gannet::GNSprite* sprite, const char* name) {
        // Compares with the frame in the cache, so the name must have been registered in SetUp.
        return sprite->isFrameDisplayed(gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
    }

    int pressed = 0;
};

TEST_F(LevelButtonTest, TheLookFollowsTheLockTheMedalAndTheCampaign) {
    PlayerProfile::sharedInstance()->setLevelMedal(11, true);
    // This records level 12 as finished but without a medal, which must look the same as no medal
    // at all.
    PlayerProfile::sharedInstance()->setLevelMedal(12, false);
    PlayerProfile::sharedInstance()->setLevelMedal(21, true);
    struct Case {
        int levelId;
        bool locked;
        const char* code;
        bool medal;
    };
    // Level 21 has a player of faction JP, yet its code is MP: a multiplayer campaign overrides
    // the faction. Levels 11 and 12 take US from their player of faction 1.
    const Case cases[] = {
        {11, false, "US", true},   // unlocked and recorded
        {11, true, "US", false},   // recorded, but locked
        {12, false, "US", false},  // finished without the medal
        {21, false, "MP", true},   // a multiplayer campaign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelId);
        LevelButton* button = buttonFor(c.levelId, c.locked);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getLevelId(), c.levelId);
        EXPECT_EQ(button->getFactionCode(), c.code);
        EXPECT_TRUE(shows(button->getPlateSprite(), (std::string("LSMission") + c.code).c_str()));
        EXPECT_FLOAT_EQ(button->getContentSize().width, 64.0f) << "the plate's size";
        EXPECT_EQ(button->isLocked(), c.locked);
        EXPECT_EQ(button->isEnabled(), !c.locked);
        EXPECT_EQ(button->getLockSprite()->isVisible(), c.locked);
        EXPECT_EQ(button->getNumberLabel()->isVisible(), !c.locked);
        // Without a medal to show there is no sprite at all, so getMedalSprite() can be null and
        // has to be checked.
        EXPECT_EQ(button->getMedalSprite() != nullptr, c.medal);
    }
    LevelButton* button = buttonFor(12, true);
    // The lock is scaled to seven tenths of the 64-point plate, measured by its own height of 32:
    // 0.7 * 64 / 32 = 1.4, or 44.8 points high.
    EXPECT_FLOAT_EQ(button->getLockSprite()->getScale(), 0.7f * 64.0f / 32.0f);
    EXPECT_FLOAT_EQ(button->getLockSprite()->getRotation(), -3.0f) << "an odd tilt";
    button->setLocked(false, true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->getLockSprite()->isVisible());
    EXPECT_TRUE(button->getNumberLabel()->isVisible());
}

TEST_F(LevelButtonTest, UnknownLevelsAndCampaignsAndLevelsWithoutPlayersGiveNull) {
    // create() answers a level that it can't show with null, so a caller has to check the result
    // before adding it to a scene.
    EXPECT_EQ(buttonFor(99, false), nullptr);
    {
        // The capture covers only this one call, so the message must come from level 13, whose
        // entry has no players.
        kmtest::LogCapture log;
        EXPECT_EQ(buttonFor(13, false), nullptr);
        EXPECT_THAT(log.take(), testing::HasSubstr("No players setup!?"));
    }
    // A later table without campaign 1 leaves its levels without a campaign.
    loadDescription(R"({"campaigns": [{"id": 5, "levels": [{"id": 51, "width": 1, "height": 1}]}]})");
    EXPECT_EQ(buttonFor(11, false), nullptr);
}

TEST_F(LevelButtonTest, ALockedButtonIgnoresTouches) {
    LevelButton* button = running(buttonFor(11, true));
    // With its corner at the origin the plate covers 0 to 64 on both axes, so the tap at (30, 30)
    // lands close to its middle.
    button->setAnchorPoint(gannet::GNPointZero);
    button->setPosition(gannet::GNPoint(0.0f, 0.0f));
    kmtest::TouchFingers fingers(
        static_cast<gannet::EGLTouchDelegate*>(gannet::GNDirector::sharedDirector()->getTouchDispatcher()));
    const float bottom = gannet::GNDirector::sharedDirector()->getWinSize().height;
    fingers.down({{0, 30.0f, bottom - 30.0f}});
    fingers.up({0});
    EXPECT_EQ(pressed, 0);
    button->setLocked(false, true);
    // The same tap as before now counts, which proves that the lock stopped the first one and not
    // a missed position.
    fingers.down({{0, 30.0f, bottom - 30.0f}});
    fingers.up({0});
    EXPECT_EQ(pressed, 1);
}

TEST_F(LevelButtonTest, TheUnlockAnimationEndsAfterThreeSecondsEnabledAndPulsing) {
    LevelButton* button = running(buttonFor(11, true));
    // Finishing without a running animation must do nothing; otherwise it would unlock a level
    // that is still locked.
    button->finishUnlockAnimation();
    EXPECT_TRUE(button->isLocked()) << "nothing runs: nothing to finish";

    button->playUnlockAnimation();
    EXPECT_TRUE(button->isUnlockAnimating());
    EXPECT_TRUE(button->getLockSprite()->isVisible());
    // The number starts fully transparent, with the lock still shown in front of the change.
    EXPECT_EQ(button->getNumberLabel()->getOpacity(), 0);
    // 2.9 s is just before the end and 3.1 s just after it, which pins the length to three
    // seconds. The button must stay disabled until then.
    runFor(2.9f);
    EXPECT_TRUE(button->isUnlockAnimating());
    EXPECT_FALSE(button->isEnabled());
    runFor(0.2f);
    EXPECT_FALSE(button->isUnlockAnimating());
    EXPECT_FALSE(button->isLocked());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->getLockSprite()->isVisible());
    EXPECT_EQ(button->getNumberLabel()->getOpacity(), 255);
    EXPECT_TRUE(button->isPulsing());
    // The pulse: up to 1.07 over a second, back over the next.
    float largest = 1.0f;
    // 130 frames are about 2.17 s, a little more than one full pulse. The scale is read in each
    // frame because the peak lasts only a moment.
    for (int i = 0; i < 130; ++i) {
        runFor(1.0f / 60.0f);
        largest = std::max(largest, button->getScale());
    }
    EXPECT_NEAR(largest, LevelButton::kPulseScale, 0.002f);

    // Skipped half-way, it ends at once in the same state.
    LevelButton* skipped = running(buttonFor(12, true));
    skipped->playUnlockAnimation();
    runFor(1.0f);
    // One second in, the number may still be partly transparent and the lock visible, so finishing
    // has to set the end values itself instead of just stopping the actions.
    skipped->finishUnlockAnimation();
    EXPECT_FALSE(skipped->isUnlockAnimating());
    EXPECT_TRUE(skipped->isEnabled());
    EXPECT_FALSE(skipped->getLockSprite()->isVisible());
    EXPECT_TRUE(skipped->getNumberLabel()->isVisible());
    EXPECT_EQ(skipped->getNumberLabel()->getOpacity(), 255);
    EXPECT_TRUE(skipped->isPulsing());
}

TEST_F(LevelButtonTest, WithAControllerConnectedAReleaseLeavesThePulseOffUntilTheFocusGoes) {
    LevelButton* button = running(buttonFor(11, false));
    button->startPulsing();
    // The pad is connected after the pulse has started, so it is the release that must leave the
    // pulse off.
    kmtest::connectPad();
    button->onPressed();
    button->onReleased(true);
    runFor(1.0f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << "back from the press, not pulsing";
    button->onControllerSelect();
    EXPECT_TRUE(shows(button->getPlateSprite(), "LSMissionSelectUS"));
    // Losing the focus does two things: it puts the normal plate back and starts the pulse again.
    button->onControllerUnselect();
    EXPECT_TRUE(shows(button->getPlateSprite(), "LSMissionUS"));
    float largest = 1.0f;
    // 90 frames are 1.5 s and include the peak of 1.07 after one second, so 1.03 is passed clearly
    // without depending on the exact start of the pulse.
    for (int i = 0; i < 90; ++i) {
        runFor(1.0f / 60.0f);
        largest = std::max(largest, button->getScale());
    }
    EXPECT_GT(largest, 1.03f) << "pulsing again";

    kmtest::disconnectPad();
    button->onPressed();
    button->onReleased(true);
    // Starts again from 1, so that the peak measured with the pad can't satisfy the check below.
    largest = 1.0f;
    for (int i = 0; i < 90; ++i) {
        runFor(1.0f / 60.0f);
        largest = std::max(largest, button->getScale());
    }
    EXPECT_GT(largest, 1.03f) << "without a controller the release pulses again";
}

} // namespace
