// The level selection scenes: the faction screen's tiles and continue button, the single-player road
// from the faction choice through the tutorial question to the campaigns and back, the battle starts, the
// online sign-in, and leaving by the left button and the back key.
#include "src/menus/LevelSelectionSceneSP.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "service/social/SocialGamingManager.h"
#include "support/SocialGamingRecorder.h"
#include "src/menus/SharedData.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/CampaignBox.h"
#include "src/menus/FactionButton.h"
#include "src/menus/FactionSelectionNode.h"
#include "src/menus/LevelPopup.h"
#include "src/menus/LevelSelectionSceneLocalMP.h"
#include "src/menus/LevelSelectionSceneOnlineMP.h"
#include "src/menus/MainMenu.h"
#include "src/menus/Popup.h"
#include "src/menus/RankSprite.h"
#include "src/menus/ShopScene.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/LoadingSceneGame.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "src/util/PauseCounters.h"
#include "src/util/SaveFiles.h"
#include "support/BattleFixture.h"
#include "support/FreshProfile.h"
#include "support/LevelSelectionKit.h"
#include "support/LevelSelectionLevels.h"

#include "gannet/input/GNTouchDispatcher.h"
#include "support/TouchFingers.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace kestrelmoor;

namespace {

// Fixture that runs real selection scenes under the director, with the test levels, their sprite
// frames and the two armies in place. Tests start a scene with show(), let time pass by frames and
// then look at which scene the director runs, since leaving a scene shows up there as a transition
// or a new scene type.
class LevelSelectionSceneTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        loadDescription(kmtest::kSelectionLevels);
        kmtest::addLevelSelectionFrames();
        moorshare::ArmyData armies;
        armies.firstFactionShortName = "US";
        armies.secondFactionShortName = "JP";
        moorshare::SharedData::sharedInstance()->setArmyData(armies);
        // The input block is not held by the scene under test, so it is cleared last to let every
        // test start unblocked.
        resetInputBlock();
    }
    void TearDown() override {
        // The scene is let go before the shared data and the battle fixture it was built on are
        // torn down.
        shown.reset();
        moorshare::SharedData::purgeSharedInstance();
        BattleFixture::TearDown();
        kmtest::removeLevelSelectionTextures();
    }

    // The scene runs as the director's scene and its enter transition has finished.
    template <typename Scene> Scene* show(Scene* scene) {
        shown = scene;
        EXPECT_NE(scene, nullptr);
        // The director starts its first scene with runWithScene. Once a scene is running, the next
        // one has to replace it.
        if (running()) {
            gannet::GNDirector::sharedDirector()->replaceScene(scene);
        } else {
            gannet::GNDirector::sharedDirector()->runWithScene(scene);
        }
        runFrames(2);
        return scene;
    }
    static gannet::GNScene* running() { return gannet::GNDirector::sharedDirector()->getRunningScene(); }
    // Converts at 60 frames a second and adds one frame, so that an action lasting exactly this
    // long has ended: 0.5 seconds gives 31 frames.
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds * 60.0f) + 1); }

    // Keeps the latest scene alive after the director has dropped it, so comparing running() with
    // its pointer stays valid once the scene has been left. The next show() releases it.
    gannet::GNRetained<AbstractLevelSelectionScene> shown;
};

TEST_F(LevelSelectionSceneTest, FactionTilesEndAtTheEdgesOfWideScreensAndMeetOnNarrowOnes) {
    const gannet::GNSize wide(480.0f, 320.0f);
    const gannet::GNSize narrow(400.0f, 320.0f);
    // With tiles 200 wide on a 480 screen, the first ends at 200 and the second begins at 480 -
    // 200 = 280, leaving a gap of 80. On the 400 screen both targets are the middle, 200, whatever
    // the tile width of 180 would give.
    EXPECT_FLOAT_EQ(FactionSelectionNode::firstTileTargetX(wide, 200.0f), 200.0f);
    EXPECT_FLOAT_EQ(FactionSelectionNode::secondTileTargetX(wide, 200.0f), 280.0f);
    EXPECT_FLOAT_EQ(FactionSelectionNode::firstTileTargetX(narrow, 180.0f), 200.0f);
    EXPECT_FLOAT_EQ(FactionSelectionNode::secondTileTargetX(narrow, 180.0f), 200.0f);
}

TEST_F(LevelSelectionSceneTest, TheFactionScreenWaitsForItsEntryAndHidesContinueWithoutAGame) {
    LevelSelectionSceneSP* scene = show(LevelSelectionSceneSP::create(-1, -1, 0, false));
    FactionSelectionNode* selection = scene->getFactionSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(isInputBlocked());
    EXPECT_FALSE(gannet::GNDirector::sharedDirector()->getTouchDispatcher()->isMultiTouchEnabled());
    // After about 0.9 seconds the tiles are still locked, and half a second later they are free.
    // This is why other tests wait 1.5 seconds before they touch the faction screen.
    runSeconds(0.4f + 0.5f);
    EXPECT_FALSE(selection->getLeftTile()->isEnabled());
    runSeconds(0.5f);
    EXPECT_TRUE(selection->getLeftTile()->isEnabled());
    EXPECT_FALSE(isInputBlocked());
    EXPECT_FLOAT_EQ(selection->getLeftTile()->getPositionX(), 200.0f);
    EXPECT_FLOAT_EQ(selection->getRightTile()->getPositionX(), 280.0f);
    EXPECT_EQ(selection->getTutorialTile()->getOpacity(), 255);
    // The button exists without a game to continue and is merely transparent, so its handler has
    // to refuse as well.
    EXPECT_EQ(selection->getContinueButton()->getOpacity(), 0);
    // The invisible continue button does nothing.
    selection->getContinueButton()->activate();
    // Long enough for a battle start to have replaced the scene, had the press done anything.
    runSeconds(1.5f);
    EXPECT_EQ(running(), scene);

    // A level with a next level makes it continuable.
    PlayerProfile::sharedInstance()->setLastPlayedLevel(201);
    EXPECT_TRUE(FactionSelectionNode::hasGameToContinue());
    // The answer follows the profile at the time of the call: changing the last played level to
    // 101 turns it back to false without a new scene.
    PlayerProfile::sharedInstance()->setLastPlayedLevel(101);
    EXPECT_FALSE(FactionSelectionNode::hasGameToContinue());
}

TEST_F(LevelSelectionSceneTest, ANewProfileIsAskedAboutTheTutorialOnceAndDecliningShowsTheFaction) {
    LevelSelectionSceneSP* scene = show(LevelSelectionSceneSP::create(-1, -1, 0, false));
    runSeconds(1.5f);
    scene->getFactionSelection()->getLeftTile()->activate();
    Popup* question = scene->getTutorialQuestion();
    ASSERT_NE(question, nullptr);
    // The pending mark is cleared when the question appears, not when it is answered, so
    // dismissing the question in any way does not bring it back.
    EXPECT_FALSE(PlayerProfile::sharedInstance()->isTutorialQuestionPending());
    // The campaigns wait for the answer: the tile press alone does not build the selector.
    EXPECT_EQ(scene->getSelector(), nullptr);
    // Declining goes on with the faction whose tile was pressed. The left tile leads to campaign 2
    // here, the right one to campaign 4 further down.
    question->cancel(nullptr);
    runSeconds(0.5f);
    ASSERT_NE(scene->getSelector(), nullptr);
    EXPECT_EQ(scene->getFactionChoice(), LevelSelectionSceneSP::kChoiceFirstFaction);
    EXPECT_EQ(scene->getSelector()->getPlate(0)->getCampaignId(), 2);
    EXPECT_TRUE(scene->isBackIconShown());
    // The selector exists before its entry has finished, so the input block needs this extra
    // second to be released.
    runSeconds(1.0f);
    EXPECT_FALSE(isInputBlocked());

    // Back to the faction screen; the second faction now goes straight to its campaigns.
    scene->onLeftButton();
    runSeconds(1.5f);
    ASSERT_NE(scene->getFactionSelection(), nullptr);
    EXPECT_EQ(scene->getSelector(), nullptr);
    EXPECT_FALSE(scene->isBackIconShown());
    scene->getFactionSelection()->getRightTile()->activate();
    EXPECT_EQ(scene->getTutorialQuestion(), nullptr);
    runSeconds(0.5f);
    ASSERT_NE(scene->getSelector(), nullptr);
    EXPECT_EQ(scene->getSelector()->getPlate(0)->getCampaignId(), 4);
}

TEST_F(LevelSelectionSceneTest, AcceptingTheTutorialOpensTheFirstTutorialLevel) {
    LevelSelectionSceneSP* scene = show(LevelSelectionSceneSP::create(-1, -1, 0, false));
    runSeconds(1.5f);
    // The second faction is pressed, yet accepting overrides that choice: the plate shown is
    // campaign 1 and not the faction's campaign 4.
    scene->getFactionSelection()->getRightTile()->activate();
    ASSERT_NE(scene->getTutorialQuestion(), nullptr);
    scene->getTutorialQuestion()->confirm(nullptr);
    runSeconds(0.5f);
    ASSERT_NE(scene->getSelector(), nullptr);
    CampaignBox* plate = scene->getSelector()->getPlate(0);
    EXPECT_EQ(plate->getCampaignId(), 1);
    // The popup opens without a further tap, so the player lands directly on level 101.
    ASSERT_NE(plate->getLevelPopup(), nullptr);
    EXPECT_EQ(plate->getLevelPopup()->getLevelId(), 101);
}

TEST_F(LevelSelectionSceneTest, ANewGameDeletesTheSaveAndFadesToTheBattleInASecond) {
    folders->writable.write("level201-0.sav", "x");
    // Passing a faction choice skips the faction screen and builds the campaigns at once.
    LevelSelectionSceneSP* scene = show(LevelSelectionSceneSP::create(-1, -1, LevelSelectionSceneSP::kChoiceFirstFaction, false));
    GameSetup setup;
    setup.gameMode = GameSetup::kSinglePlayer;
    setup.faction = 1;
    ASSERT_TRUE(scene->startNewGame(201, setup));
    // The save is gone as soon as the call returns, before the fade has drawn a frame.
    EXPECT_FALSE(savegameExists(201));
    // The fade lasts one second, or 60 frames. At frame 30 the director still runs the transition,
    // and at frame 70 the loading scene has taken over.
    runFrames(30);
    EXPECT_NE(dynamic_cast<gannet::GNTransitionFade*>(running()), nullptr);
    runFrames(40);
    EXPECT_NE(dynamic_cast<LoadingSceneGame*>(running()), nullptr);
}

TEST_F(LevelSelectionSceneTest, OnlineWithoutSignInAsksForItAndKeepsThePopup) {
    // Recording begins before the scene is created, so the login count covers everything the scene
    // asks for.
    kmtest::SocialGamingRecorder::start();
    folders->writable.write("level601-0.sav", "x");
    LevelSelectionSceneOnlineMP* scene = show(LevelSelectionSceneOnlineMP::create(false));
    runSeconds(1.5f);
    // The save of level 601 exists, so the refusal is due to the missing sign-in.
    EXPECT_FALSE(scene->startSavedGame(601));
    CampaignBox* plate = scene->getSelector()->getCurrentPlate();
    ASSERT_NE(plate, nullptr);
    plate->openFirstLevelPopup();
    ASSERT_NE(plate->getLevelPopup(), nullptr);
    // Counted after the refused start above, so the difference belongs to the popup action alone.
    const int before = kmtest::SocialGamingRecorder::loginCount();
    // Hands the plate the action its popup would send, without going through the settings page.
    plate->onPopupAction(LevelPopup::kActionNewGame);
    EXPECT_EQ(kmtest::SocialGamingRecorder::loginCount(), before + 1);
    EXPECT_NE(plate->getLevelPopup(), nullptr);
    // Two frames are what show() allows for a scene switch, so a wrongly started one would be
    // visible by now.
    runFrames(2);
    EXPECT_EQ(running(), scene);
}

TEST_F(LevelSelectionSceneTest, TheLeftButtonTwiceLeavesOnceAndTheBackKeyWaitsForTheInputBlock) {
    LevelSelectionSceneLocalMP* scene = show(LevelSelectionSceneLocalMP::create(false));
    EXPECT_TRUE(isInputBlocked());
    // The key press is dropped while input is blocked. A press that got through would have
    // disabled the left button, as the calls further down do.
    scene->keyBackClicked();
    runFrames(1);
    EXPECT_TRUE(scene->getLeftButton()->isEnabled());
    runSeconds(1.5f);
    EXPECT_FALSE(isInputBlocked());
    scene->onLeftButton();
    // The first call disables the button and the second finds the scene already leaving, so just
    // one transition to the main menu is started.
    scene->onLeftButton();
    EXPECT_FALSE(scene->getLeftButton()->isEnabled());
    runSeconds(1.0f);
    EXPECT_NE(dynamic_cast<MainMenu*>(running()), nullptr);
}

TEST_F(LevelSelectionSceneTest, TheBackKeyTwiceOnTheFactionScreenLeavesOnce) {
    LevelSelectionSceneSP* scene = show(LevelSelectionSceneSP::create(-1, -1, 0, false));
    runSeconds(1.5f);
    // Both presses arrive in the same frame, before the director can switch scenes, so the scene
    // itself has to remember that it is leaving.
    scene->keyBackClicked();
    scene->keyBackClicked();
    runSeconds(1.0f);
    EXPECT_NE(dynamic_cast<MainMenu*>(running()), nullptr);
}

TEST_F(LevelSelectionSceneTest, ArrowsComeWithTwoPlatesAndTheShopButtonLeavesForTheShop) {
    // Pass and play lists two campaigns, the JP faction one.
    LevelSelectionSceneLocalMP* multi = show(LevelSelectionSceneLocalMP::create(false));
    // The arrows are made when there is more than one plate to page through, and they start
    // transparent.
    EXPECT_NE(multi->getLeftArrow(), nullptr);
    EXPECT_EQ(multi->getLeftArrow()->getOpacity(), 0);
    runSeconds(1.5f);
    CampaignBox* plate = multi->getSelector()->getCurrentPlate();
    plate->openFirstLevelPopup();
    // Controller buttons other than B change nothing.
    for (int button : {1, 2, 3, 4, 5, 6, 7, 9, 10}) {
        multi->onButtonPressed("", nullptr, button);
    }
    EXPECT_NE(plate->getLevelPopup(), nullptr);
    // The shop button works although a level popup is open.
    multi->onRightButton();
    runSeconds(1.0f);
    EXPECT_NE(dynamic_cast<ShopScene*>(running()), nullptr);

    // The second faction has a single campaign, so no arrow is created at all, unlike the
    // transparent ones above.
    LevelSelectionSceneSP* single = show(LevelSelectionSceneSP::create(-1, -1, LevelSelectionSceneSP::kChoiceSecondFaction, false));
    EXPECT_EQ(single->getSelector()->getPageCount(), 1);
    EXPECT_EQ(single->getLeftArrow(), nullptr);
}

TEST_F(LevelSelectionSceneTest, TheRankSlidesInOnTheFirstEnterAndStandsInPlaceLater) {
    // A new profile's rank, the first.
    kmtest::addSizedFrame("Corporal", 60.0f, 60.0f);
    LevelSelectionSceneSP* scene = show(LevelSelectionSceneSP::create(-1, -1, LevelSelectionSceneSP::kChoiceFirstFaction, false));
    ASSERT_NE(scene->getRankSprite(), nullptr);
    // The resting height is 320 - 85 = 235, and the sprite starts above it to slide down.
    EXPECT_GT(scene->getRankSprite()->getPositionY(), 320.0f - 85.0f);
    runSeconds(1.0f);
    EXPECT_FLOAT_EQ(scene->getRankSprite()->getPositionY(), 320.0f - 85.0f);
    // Leaves and enters the same scene object again, as happens when another scene was on top of
    // it. The sprite must stay at 235 from the first moment.
    scene->onExit();
    scene->onEnter();
    EXPECT_FLOAT_EQ(scene->getRankSprite()->getPositionY(), 320.0f - 85.0f);
    // The end of the enter transition is the other point where a slide could start, so the
    // position is checked once more after a second.
    scene->onEnterTransitionDidFinish();
    runSeconds(1.0f);
    EXPECT_FLOAT_EQ(scene->getRankSprite()->getPositionY(), 320.0f - 85.0f);
}

TEST_F(LevelSelectionSceneTest, ContinueResumesTheLastLevelsSave) {
    folders->writable.write("level201-0.sav", "x");
    PlayerProfile::sharedInstance()->setLastPlayedLevel(201);
    LevelSelectionSceneSP* scene = show(LevelSelectionSceneSP::create(-1, -1, 0, false));
    runSeconds(1.5f);
    EXPECT_EQ(scene->getFactionSelection()->getContinueButton()->getOpacity(), 255);
    // The save and the last played level together are enough: no faction, campaign or popup is
    // chosen on the way to the battle.
    scene->getFactionSelection()->getContinueButton()->activate();
    runFrames(70);
    EXPECT_NE(dynamic_cast<LoadingSceneGame*>(running()), nullptr);
}

// Seeded random taps, flicks, back keys and controller buttons until the scene is left or the events run out.
TEST_F(LevelSelectionSceneTest, RandomInputKeepsOnePlateActiveLeavesNoPopupAndReleasesTheInputBlock) {
    // Seeds 3 and 6 play the pass and play scene. Of the others, 2 and 4 start on the faction
    // screen with choice 0, while 1 and 5 start directly on campaigns with choice 2.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // The generator depends on the seed alone, so a failing run can be repeated from the seed
        // printed by the trace.
        std::mt19937 random(seed);
        // Each seed starts from a new profile, so the progress and answers of the previous run do
        // not steer this one.
        kmtest::purgeProfile();
        // The main menu this may lead back to asks no start-up question.
        PlayerProfile::sharedInstance()->answerAnalyticsPopup(false);
        AbstractLevelSelectionScene* scene =
            seed % 3 == 0 ? static_cast<AbstractLevelSelectionScene*>(show(LevelSelectionSceneLocalMP::create(false)))
                          : show(LevelSelectionSceneSP::create(-1, -1, static_cast<int>(seed % 2) * 2, false));
        kmtest::TouchFingers fingers(
            static_cast<gannet::EGLTouchDelegate*>(gannet::GNDirector::sharedDirector()->getTouchDispatcher()));
        std::uniform_real_distribution<float> x(0.0f, 480.0f);
        std::uniform_real_distribution<float> y(0.0f, 320.0f);
        // Stops as soon as the director runs something else, including a transition, since further
        // events would go to a scene that is being left.
        for (int event = 0; event < 150 && running() == scene; ++event) {
            // Back key, controller button and flick each get one chance in six. The remaining
            // three values fall to the default, so half of the events are taps.
            switch (random() % 6) {
            case 0:
                scene->keyBackClicked();
                break;
            case 1:
                scene->onButtonPressed("", nullptr, static_cast<int>(random() % 10) + 1);
                break;
            case 2: {
                const float startX = x(random);
                const float atY = y(random);
                fingers.down({{1, startX, atY}});
                // A flick is 80 points to either side and may end off the screen, for example from
                // 450 to 530.
                fingers.move({{1, startX + (random() % 2 ? 80.0f : -80.0f), atY}});
                fingers.up({1});
                break;
            }
            default: {
                const float atX = x(random);
                const float atY = y(random);
                fingers.down({{1, atX, atY}});
                fingers.up({1});
                break;
            }
            }
            // A pause of 1 to 20 frames lets many events land in the middle of a fade or a page
            // movement.
            runFrames(static_cast<int>(random() % 20) + 1);
            // Looked up anew after every event, because input can lead back to the faction screen,
            // which has no selector, or out of the scene.
            AbstractLevelSelectorNode* selector = running() == scene ? scene->getSelector() : nullptr;
            if (!selector || selector->getPageCount() == 0) {
                continue;
            }
            int active = 0;
            int popups = 0;
            for (int page = 0; page < selector->getPageCount(); ++page) {
                active += selector->getPlate(page)->isActive() ? 1 : 0;
                popups += selector->getPlate(page)->getLevelPopup() ? 1 : 0;
            }
            // Exactly one plate may react to input, even halfway through paging, and at most one
            // popup may be open across all plates.
            EXPECT_EQ(active, 1) << "event " << event;
            EXPECT_LE(popups, 1) << "event " << event;
        }
        // Gives running movements, fades and transitions time to end before the final state is
        // judged.
        runSeconds(3.0f);
        if (running() == scene) {
            // A block that remains is accepted only while a notification is on show.
            EXPECT_FALSE(isInputBlocked() && !NotificationManager::sharedInstance()->hasNotifications());
        } else if (dynamic_cast<MainMenu*>(running())) {
            EXPECT_FALSE(NotificationManager::sharedInstance()->hasNotifications());
            EXPECT_FALSE(isInputBlocked());
        }
        // Does by hand what SetUp does between tests, so the next seed gets a fresh director with
        // the frames, the levels and a cleared input block.
        nextBattle();
        startDirector();
        kmtest::addLevelSelectionFrames();
        loadDescription(kmtest::kSelectionLevels);
        resetInputBlock();
    }
}

} // namespace
