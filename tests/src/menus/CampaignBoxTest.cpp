// The campaign plate: its level buttons (count, row, locks, the pulse and the marked level), the level
// popup it opens once, the restart confirmation and the battle starts it asks the scene for, and the
// promotion plate's layout.
#include "src/menus/CampaignBox.h"

#include "gannet/base/GNDirector.h"
#include "service/input/InputManager.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/LevelButton.h"
#include "src/menus/LevelPopup.h"
#include "src/menus/PlayMoreButton.h"
#include "src/menus/Popup.h"
#include "src/menus/SharedData.h"
#include "src/profile/PlayerProfile.h"
#include "support/LevelSelectionKit.h"
#include "support/LevelSelectionLevels.h"
#include "support/LogCapture.h"
#include "support/MapFixture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrelmoor;

namespace {

// Builds plates against the fixture's scene owner, which records the battle starts and button
// states asked of it. Plates run in a real scene, because pulses, fades and the unlock need frames
// to pass.
class CampaignBoxTest : public kmtest::LevelSelectionFixture {
protected:
    // The plate of the campaign in a running scene of the mode.
    CampaignBox* plateOf(int campaignId, int mode = 0, int levelToMark = -1) {
        return running(CampaignBox::create(*CampaignData::getById(campaignId), sceneOf(mode), levelToMark));
    }
    // Swaps the running scene for a fresh one holding just this plate. The plate from an earlier
    // call is removed with cleanup, so don't use its pointer or its buttons afterwards. A null
    // plate is passed through for the caller to assert on.
    CampaignBox* running(CampaignBox* plate) {
        if (scene) {
            scene->onExit();
            scene->removeAllChildrenWithCleanup(true);
        }
        scene = gannet::GNScene::create();
        if (plate) {
            scene->addChild(plate);
        }
        scene->onEnter();
        return plate;
    }
    // Clears the pending tutorial question, which otherwise keeps the pulse on the first tutorial
    // level.
    static void unlockTutorialQuestion() { PlayerProfile::sharedInstance()->clearTutorialQuestion(); }

};

TEST_F(CampaignBoxTest, SevenLevelsShowFiveButtonsInTheLowRowTwoInTheHighRow) {
    PlayerProfile::sharedInstance()->unlockCampaign(3);
    struct Case {
        int campaign;
        size_t buttons;
        float y;
    } cases[] = {{3, 5, 25.0f}, {2, 2, 48.0f}};
    for (const Case& c : cases) {
        CampaignBox* plate = plateOf(c.campaign);
        ASSERT_NE(plate, nullptr);
        ASSERT_EQ(plate->getLevelButtons().size(), c.buttons);
        // Spread evenly over the title's width plus 9, centred on the plate.
        const auto n = static_cast<float>(c.buttons);
        // Buttons are 40 wide with a gap on both outer sides too, so n buttons share n + 1 gaps.
        // Five leave 59 / 6, about 9.83, and two leave 179 / 3, about 59.67.
        const float gap = (259.0f - n * 40.0f) / (n + 1.0f);
        // Positions are button centres, hence the extra 20, half a button, after the left edge of
        // the span.
        float x = (kmtest::kPlateWidth - 259.0f) * 0.5f + 20.0f + gap;
        for (LevelButton* button : plate->getLevelButtons()) {
            EXPECT_FLOAT_EQ(button->getPositionX(), x);
            EXPECT_FLOAT_EQ(button->getPositionY(), c.y);
            x += 40.0f + gap;
        }
    }
    // This is the count of the last plate, not the 7 that both plates would add up to.
    EXPECT_EQ(owner->getLevelButtonCount(), 2);
}

TEST_F(CampaignBoxTest, LocksFollowTheCampaignTheProfileAndTheFirstLevel) {
    // Campaign 3 is locked: every button is.
    for (LevelButton* button : plateOf(3)->getLevelButtons()) {
        EXPECT_TRUE(button->isLocked()) << button->getLevelId();
    }
    // Campaign 2 is open from the start: its first level is unlocked by default, the second by the profile.
    CampaignBox* plate = plateOf(2);
    EXPECT_FALSE(plate->getLevelButtons()[0]->isLocked());
    EXPECT_TRUE(plate->getLevelButtons()[1]->isLocked());
    // The lock is read when a plate is built, so the change is checked on a new plate.
    PlayerProfile::sharedInstance()->unlockLevel(202);
    EXPECT_FALSE(plateOf(2)->getLevelButtons()[1]->isLocked());
}

TEST_F(CampaignBoxTest, TheFirstTutorialButtonPulsesWhileTheQuestionIsPendingLaterTheUnfinishedOnes) {
    EXPECT_TRUE(plateOf(1)->getLevelButtons()[0]->isPulsing());
    EXPECT_FALSE(plateOf(2)->getLevelButtons()[0]->isPulsing());
    // With the question out of the way the pulse passes to levels without a medal. Storing one for
    // 201 ends its pulse, even with false as the second argument.
    unlockTutorialQuestion();
    EXPECT_TRUE(plateOf(2)->getLevelButtons()[0]->isPulsing());
    PlayerProfile::sharedInstance()->setLevelMedal(201, false);
    EXPECT_FALSE(plateOf(2)->getLevelButtons()[0]->isPulsing());
    EXPECT_FALSE(plateOf(6, 1)->getLevelButtons()[0]->isPulsing());
}

TEST_F(CampaignBoxTest, TheMarkedLevelUnlocksOnceWhenItsPlateIsActiveAndOpaque) {
    // The profile already has the level open. Marking it makes the plate show it locked all the
    // same, so that the unlocking can be played in front of the player.
    PlayerProfile::sharedInstance()->unlockLevel(202);
    CampaignBox* plate = plateOf(2, 0, 202);
    LevelButton* marked = plate->getLevelButtons()[1];
    EXPECT_TRUE(marked->isLocked());
    // An index into the buttons, not a level id.
    EXPECT_EQ(plate->getMarkedIndex(), 1);
    runFor(0.1f);
    EXPECT_FALSE(marked->isUnlockAnimating());
    // Each condition is tried without the other: first an opaque plate that isn't active, then an
    // active one at opacity 100. The unlock may start only when both hold.
    plate->activate(false);
    plate->setOpacity(100);
    runFor(0.1f);
    EXPECT_FALSE(marked->isUnlockAnimating());
    plate->setOpacity(255);
    runFor(0.05f);
    EXPECT_TRUE(marked->isUnlockAnimating());
    // The mark is dropped as the animation starts, so later frames can't start it again.
    EXPECT_EQ(plate->getMarkedIndex(), -1);
    runFor(LevelButton::kUnlockSeconds + 0.5f);
    EXPECT_FALSE(marked->isLocked());
    EXPECT_FALSE(marked->isUnlockAnimating());
}

TEST_F(CampaignBoxTest, AnUnknownLevelIsReportedAndLeftOut) {
    CampaignData broken = *CampaignData::getById(2);
    // A changed copy, so the shared campaign table stays whole for the other tests. The unknown id
    // comes first to show that the buttons after it close up and 201 takes index 0.
    broken.levelIds = {999, 201};
    kmtest::LogCapture log;
    CampaignBox* plate = running(CampaignBox::create(broken, sceneOf(0), -1));
    ASSERT_NE(plate, nullptr);
    EXPECT_NE(log.take().find("Assert failed: Broken game data?!?"), std::string::npos);
    ASSERT_EQ(plate->getLevelButtons().size(), 1u);
    EXPECT_EQ(plate->getLevelButtons()[0]->getLevelId(), 201);
}

TEST_F(CampaignBoxTest, ALevelButtonOpensOnePopupAndBackClosesIt) {
    CampaignBox* plate = plateOf(2);
    plate->activate(false);
    LevelButton* first = plate->getLevelButtons()[0];
    first->activate();
    LevelPopup* popup = plate->getLevelPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLevelId(), 201);
    EXPECT_TRUE(plate->isPopupOpen());
    EXPECT_FALSE(first->isEnabled());
    // A second button arriving while a popup is open must be ignored, or the first popup would
    // lose its owner.
    plate->onLevelButton(plate->getLevelButtons()[1]);
    EXPECT_EQ(plate->getLevelPopup(), popup);

    runFor(0.3f);
    EXPECT_EQ(first->getOpacity(), 0);
    plate->closePopup();
    // The plate forgets the popup at once, while the node itself stays in the scene until its fade
    // is over.
    EXPECT_EQ(plate->getLevelPopup(), nullptr);
    runFor(0.3f);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_TRUE(first->isEnabled());
    // Closing gives back only the buttons that may be used: level 202 is still locked and stays
    // disabled.
    EXPECT_FALSE(plate->getLevelButtons()[1]->isEnabled());
}

TEST_F(CampaignBoxTest, PlayContinuesTheSaveOrStartsNewAndKeepsThePopupWhenNeitherHappens) {
    CampaignBox* plate = plateOf(2);
    plate->activate(false);
    // With a save the owner is asked to continue it, and no new game is requested.
    owner->hasSave = true;
    plate->openFirstLevelPopup();
    plate->onPopupAction(LevelPopup::kActionPlay);
    EXPECT_EQ(owner->savedStarts, std::vector<int>{201});
    EXPECT_TRUE(owner->newStarts.empty());
    EXPECT_EQ(plate->getLevelPopup(), nullptr);

    owner->hasSave = false;
    // The owner now turns down both ways of starting. The new game is still asked for once, but
    // the popup stays, so the player isn't left without it.
    owner->startsNewGames = false;
    plate->openFirstLevelPopup();
    plate->onPopupAction(LevelPopup::kActionPlay);
    ASSERT_EQ(owner->newStarts.size(), 1u);
    EXPECT_EQ(owner->newStarts[0].first, 201);
    EXPECT_NE(plate->getLevelPopup(), nullptr);
}

TEST_F(CampaignBoxTest, NewGameOverASaveAsksFirstExceptOnline) {
    // The question depends on a save file for the level being there. Its content plays no part, so
    // one letter will do.
    folders.writable.write("level201-0.sav", "x");
    folders.writable.write("level601-0.sav", "x");
    struct Case {
        int campaign;
        int mode;
        bool asks;
    } cases[] = {{2, 0, true}, {6, 1, true}, {6, 2, false}};
    for (const Case& c : cases) {
        CampaignBox* plate = plateOf(c.campaign, c.mode);
        plate->activate(false);
        plate->openFirstLevelPopup();
        ASSERT_NE(plate->getLevelPopup(), nullptr);
        plate->onPopupAction(LevelPopup::kActionNewGame);
        // Mode 2 starts at once, even though the save for level 601 is there.
        if (!c.asks) {
            EXPECT_EQ(plate->getConfirmPopup(), nullptr);
            EXPECT_EQ(owner->newStarts.size(), 1u);
            continue;
        }
        Popup* confirm = plate->getConfirmPopup();
        ASSERT_NE(confirm, nullptr) << c.mode;
        // Until the player answers, nothing may start and the owner's buttons stay off.
        EXPECT_TRUE(owner->newStarts.empty());
        EXPECT_FALSE(owner->buttonsEnabled);
        // Cancel leaves the level popup open with its buttons enabled.
        confirm->cancel(nullptr);
        EXPECT_EQ(plate->getConfirmPopup(), nullptr);
        EXPECT_TRUE(owner->buttonsEnabled);
        ASSERT_NE(plate->getLevelPopup(), nullptr);
        EXPECT_TRUE(plate->getLevelPopup()->getBackButton()->isEnabled());
        // Confirm starts the new game and closes the popup.
        plate->onPopupAction(LevelPopup::kActionNewGame);
        // The cancelled question is gone, so the new one is fetched from the plate again instead
        // of reusing the earlier pointer.
        ASSERT_NE(plate->getConfirmPopup(), nullptr);
        plate->getConfirmPopup()->confirm(nullptr);
        ASSERT_EQ(owner->newStarts.size(), 1u);
        EXPECT_EQ(owner->newStarts[0].first, CampaignData::getById(c.campaign)->levelIds[0]);
        EXPECT_EQ(plate->getLevelPopup(), nullptr);
        // Lets the closing popups finish before the next case replaces the scene.
        runFor(0.5f);
    }
}

TEST_F(CampaignBoxTest, ALonePromotionButtonIsCentred) {
    moorshare::PlayMoreData promotion;
    promotion.plateFrame = "LSmenuPlate";
    promotion.headlineFrame = "LSCampainUS";
    kmtest::addSizedFrame("PlayMoreLogo", 60.0f, 40.0f);
    kmtest::addSizedFrame("PlayMorePlate", 60.0f, 40.0f);
    // A single button has no neighbour to share out the width with, so spacing by count - 1 would
    // divide by zero. Three buttons cover the ordinary spread.
    for (size_t count : {1u, 3u}) {
        promotion.rows.assign(count, {"PlayMoreLogo", "PlayMorePlate", "https://example.invalid"});
        moorshare::SharedData::sharedInstance()->setPlayMoreData(promotion);
        CampaignBox* plate = running(CampaignBox::createPromotion(sceneOf(0)));
        ASSERT_NE(plate, nullptr);
        ASSERT_EQ(plate->getPromotionButtons().size(), count);
        const float first = plate->getPromotionButtons().front()->getPositionX();
        const float last = plate->getPromotionButtons().back()->getPositionX();
        // The outer buttons must mirror each other about the middle. With one button, first and
        // last are the same, so this checks its own position.
        EXPECT_FLOAT_EQ((first + last) * 0.5f, kmtest::kPlateWidth * 0.5f) << count;
        EXPECT_TRUE(std::isfinite(first));
        // The title's bottom is 200 - 10 - 40 = 150.
        EXPECT_FLOAT_EQ(plate->getPromotionButtons().front()->getPositionY(), 75.0f);
    }
}

} // namespace
