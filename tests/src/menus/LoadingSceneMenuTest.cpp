// The loading scenes: the way back from a battle to the menus, frame by frame, the sheets it loads, the
// pause overlay's flag around it, and the empty transition.
#include "src/menus/LoadingSceneMenu.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNTransitionScene.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "src/menus/SharedData.h"
#include "src/hud/PauseOverlay.h"
#include "src/menus/GNEmptyTransition.h"
#include "src/menus/LevelSelectionSceneLocalMP.h"
#include "src/menus/LevelSelectionSceneOnlineMP.h"
#include "src/menus/LevelSelectionSceneSP.h"
#include "src/menus/MainMenu.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/PauseCounters.h"
#include "support/AnalyticsHits.h"
#include "support/BattleFixture.h"
#include "support/FreshProfile.h"
#include "support/LevelSelectionLevels.h"
#include "support/LogCapture.h"
#include "support/LevelSelectionKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Sets up what the scenes behind the loading scene need to be built: a level list, the level
// selection's frames and the two factions' short names. The tests run real frames through the
// director, so the chosen target scene is really created and entered.
class LoadingSceneMenuTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        loadDescription(kmtest::kSelectionLevels);
        kmtest::addLevelSelectionFrames();
        moorshare::ArmyData armies;
        armies.firstFactionShortName = "US";
        armies.secondFactionShortName = "JP";
        moorshare::SharedData::sharedInstance()->setArmyData(armies);
        resetInputBlock();
    }
    void TearDown() override {
        // The army data sits in a singleton that outlives the test, so it is dropped here and the
        // factions set above do not reach the next test.
        moorshare::SharedData::purgeSharedInstance();
        BattleFixture::TearDown();
        kmtest::removeLevelSelectionTextures();
    }

    // Without sheets to swap: the test's frames stay.
    static LoadingSceneMenu* withoutSheets(LoadingSceneMenu* scene) {
        scene->setSheetsToLoad({});
        scene->setSheetsToUnload({});
        return scene;
    }
    static gannet::GNScene* running() { return gannet::GNDirector::sharedDirector()->getRunningScene(); }
};

TEST_F(LoadingSceneMenuTest, EmptyListsTakeAFrameEachAfterThreeIdleFramesThenTheTargetFadesIn) {
    gannet::GNRetained<LoadingSceneMenu> loading(
        withoutSheets(LoadingSceneMenu::createToMainMenu(true, false)));
    gannet::GNDirector::sharedDirector()->runWithScene(loading.get());
    // Waits until the scene leaves state 0, for at most five frames, so the recording below starts
    // at the first state after it, and a scene that stays in state 0 fails the comparison instead
    // of hanging the test.
    for (int frame = 0; frame < 5 && loading->getState() == 0; ++frame) {
        runFrames(1);
    }
    // The state the wait ended with is the first entry and five more frames add one each. A state
    // held for two frames or passed over would shift the list and fail the comparison.
    std::vector<int> states = {loading->getState()};
    for (int frame = 0; frame < 5; ++frame) {
        runFrames(1);
        states.push_back(loading->getState());
    }
    EXPECT_EQ(states, (std::vector<int>{1, 3, 4, 5, 7, 8}));
    runFrames(1);
    EXPECT_NE(dynamic_cast<gannet::GNTransitionScene*>(running()), nullptr);
    // The fade through black takes half a second.
    runFrames(28);
    EXPECT_NE(dynamic_cast<gannet::GNTransitionScene*>(running()), nullptr);
    // So far at most 29 frames of the fade have run, about 0.48 s at 60 frames a second, so the
    // transition must still be on. Six more make 35, about 0.58 s, and the menu must have taken
    // over.
    runFrames(6);
    EXPECT_NE(dynamic_cast<MainMenu*>(running()), nullptr);
}

// Each row builds a loading scene in one way and names the scene that must follow. Target 2 and an
// unknown target such as 9 both end in the main menu marked as a return from online. With
// createToMainMenu the first flag picks the menu or the online levels, and for the menu the second
// flag becomes that mark.
TEST_F(LoadingSceneMenuTest, TheTargetAndTheWayItWasMadeChooseTheSceneAfterTheSheets) {
    // The two menu values stand for the same scene class and differ only in what
    // isReturnToOnline() must answer.
    enum Expected { kSinglePlayer, kPassAndPlay, kOnline, kMenuFromOnline, kMenu };
    struct Case {
        const char* what;
        std::function<LoadingSceneMenu*()> create;
        Expected expected;
    };
    const Case cases[] = {
        {"target 0", [] { return LoadingSceneMenu::create(0, 2, 1, 102); }, kSinglePlayer},
        {"target 1", [] { return LoadingSceneMenu::create(1, 0, -1, -1); }, kPassAndPlay},
        {"target 2", [] { return LoadingSceneMenu::create(2, 0, -1, -1); }, kMenuFromOnline},
        {"another target", [] { return LoadingSceneMenu::create(9, 0, -1, -1); }, kMenuFromOnline},
        {"to the menu", [] { return LoadingSceneMenu::createToMainMenu(true, false); }, kMenu},
        {"to the menu, online", [] { return LoadingSceneMenu::createToMainMenu(true, true); },
         kMenuFromOnline},
        {"to the online levels", [] { return LoadingSceneMenu::createToMainMenu(false, true); }, kOnline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hold keeps the loading scene alive after the director has let go of it, so the
        // pointer comparison in the waiting loop cannot meet another scene at a reused address.
        gannet::GNRetained<LoadingSceneMenu> loading(withoutSheets(c.create()));
        ASSERT_NE(loading.get(), nullptr);
        // The director is started with runWithScene only when nothing runs yet. Otherwise the
        // loading scene replaces the scene the case before ended in.
        if (running()) {
            gannet::GNDirector::sharedDirector()->replaceScene(loading.get());
        } else {
            gannet::GNDirector::sharedDirector()->runWithScene(loading.get());
        }
        // One frame for the loading scene to take its place. If the former scene were still the
        // running one, the loop below would end at once and the checks would look at the wrong
        // scene.
        runFrames(1);
        // Passes over both the loading scene and the fade after it. The limit of 120 frames, two
        // seconds, turns a scene that does not hand over into a failed check instead of an endless
        // loop.
        for (int frame = 0; frame < 120 && (running() == loading.get() ||
                                            dynamic_cast<gannet::GNTransitionScene*>(running()));
             ++frame) {
            runFrames(1);
        }
        gannet::GNScene* next = running();
        switch (c.expected) {
        case kSinglePlayer: {
            auto* levels = dynamic_cast<LevelSelectionSceneSP*>(next);
            ASSERT_NE(levels, nullptr);
            // The 2 is the second argument given to create for target 0, so it has to come through
            // the loading scene into the level selection.
            EXPECT_EQ(levels->getFactionChoice(), 2);
            break;
        }
        case kPassAndPlay:
            EXPECT_NE(dynamic_cast<LevelSelectionSceneLocalMP*>(next), nullptr);
            break;
        case kOnline:
            EXPECT_NE(dynamic_cast<LevelSelectionSceneOnlineMP*>(next), nullptr);
            break;
        case kMenuFromOnline:
        case kMenu: {
            auto* menu = dynamic_cast<MainMenu*>(next);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->isReturnToOnline(), c.expected == kMenuFromOnline);
            break;
        }
        }
    }
}

// Entering must remember the flag and leaving must put that value back. With false before,
// entering sets true and the test leaves it at true, yet leaving must give false. With true
// before, the test sets false in between and leaving must give true, so neither clearing the flag
// nor leaving it alone would pass both rounds.
TEST_F(LoadingSceneMenuTest, ThePauseOverlaysFlagIsAsBeforeWhateverWasSetMeanwhile) {
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        PauseOverlay::setSuppressed(before);
        gannet::GNRetained<LoadingSceneMenu> loading(withoutSheets(LoadingSceneMenu::create(1, 0, -1, -1)));
        loading->onEnter();
        EXPECT_TRUE(PauseOverlay::isSuppressed());
        PauseOverlay::setSuppressed(!before);
        loading->onExit();
        EXPECT_EQ(PauseOverlay::isSuppressed(), before);
    }
}

TEST_F(LoadingSceneMenuTest, EnteringReportsItsView) {
    kmtest::AnalyticsHits hits;
    // Views are reported only with consent, so the question is answered with yes before the scene
    // is entered.
    PlayerProfile::sharedInstance()->answerAnalyticsPopup(true);
    gannet::GNRetained<LoadingSceneMenu> loading(withoutSheets(LoadingSceneMenu::create(1, 0, -1, -1)));
    loading->onEnter();
    const std::vector<std::string> events = hits.events();
    EXPECT_NE(std::find(events.begin(), events.end(), "VIEW|LoadingSceneMenu|"), events.end());
    // Pairs with the direct onEnter call: leaving puts back the pause overlay's flag, which would
    // otherwise stay set for the tests after this one.
    loading->onExit();
}

// The kit's menu sheet in the low resolution set.
class LoadingSheetsTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        // With the frame cache emptied, a "Logo" found later can only come from the sheet the test
        // has loaded.
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
    }
    void TearDown() override {
        // Both tests leave a texture under this key, one of them a single red pixel. Left in the
        // cache, it would be found in place of the picture by later tests.
        gannet::GNTextureCache::sharedTextureCache()->removeTextureForKey("gfx/hudMenu.png");
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        BattleFixture::TearDown();
    }
    static gannet::GNSpriteFrame* frame(const char* name) {
        return gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    }
};

TEST_F(LoadingSheetsTest, ACachedTextureGetsItsFramesWithoutBeingLoadedAgain) {
    // A one-pixel stand-in under the sheet's texture name: a reload would put the kit's picture there.
    unsigned char pixel[4] = {255, 0, 0, 255};
    auto* image = new gannet::GNImage();
    // The length of 4 bytes is one pixel of four channels at 8 bits each.
    ASSERT_TRUE(image->initWithImageData(pixel, 4, gannet::GNImage::kFmtRawData, 1, 1, 8));
    gannet::GNTexture2D* cached =
        gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, "gfx/hudMenu.png");
    // Gives up the reference from new. From here on the test works with the cache's texture alone.
    image->release();
    ASSERT_NE(cached, nullptr);

    gannet::GNRetained<LoadingSceneMenu> loading(LoadingSceneMenu::create(1, 0, -1, -1));
    // The list names the sheet without an extension, while its texture is cached under the same
    // name with ".png".
    loading->setSheetsToLoad({{"gfx/hudMenu", 0}});
    EXPECT_TRUE(loading->loadNextSheet());
    ASSERT_NE(frame("Logo"), nullptr);
    // The frame must point to the very texture put in above. An equal pointer here and under the
    // key shows that the picture was not read again.
    EXPECT_EQ(frame("Logo")->getTexture(), cached);
    EXPECT_EQ(gannet::GNTextureCache::sharedTextureCache()->textureForKey("gfx/hudMenu.png"), cached);
    // The only entry is used up by now, and a call on the finished list still returns true.
    EXPECT_TRUE(loading->loadNextSheet());
}

TEST_F(LoadingSheetsTest, ASheetThatCannotBeLoadedIsNamedInTheLogAndTheListGoesOn) {
    gannet::GNRetained<LoadingSceneMenu> loading(LoadingSceneMenu::create(1, 0, -1, -1));
    // The missing sheet comes first, so the second call succeeds only if the failure has used up
    // its own entry.
    loading->setSheetsToLoad({{"gfx/noSuchSheet", 0}, {"gfx/hudMenu", 0}});
    std::string log;
    {
        // The capture is confined to this block, so it holds the log of the failing call and is
        // over before the next sheet is loaded.
        kmtest::LogCapture capture;
        EXPECT_FALSE(loading->loadNextSheet());
        log = capture.take();
    }
    EXPECT_NE(log.find("gfx/noSuchSheet"), std::string::npos) << log;
    EXPECT_TRUE(loading->loadNextSheet());
    EXPECT_NE(frame("Logo"), nullptr);
}

TEST_F(LoadingSceneMenuTest, TheEmptyTransitionMovesNothingAndHandsOverAfterItsDuration) {
    gannet::GNRetained<gannet::GNScene> first(gannet::GNScene::create());
    gannet::GNRetained<gannet::GNScene> second(gannet::GNScene::create());
    gannet::GNDirector::sharedDirector()->runWithScene(first.get());
    runFrames(1);
    GNEmptyTransition* transition = GNEmptyTransition::create(0.5f, second.get());
    ASSERT_NE(transition, nullptr);
    gannet::GNDirector::sharedDirector()->replaceScene(transition);
    // Half a second is 30 frames at 60 frames a second. Through the first 29 the transition must
    // be running with both scenes at their original place, scale and rotation, and the four frames
    // after the loop carry it past its end.
    for (int frame = 0; frame < 29; ++frame) {
        runFrames(1);
        ASSERT_EQ(running(), transition);
        for (gannet::GNScene* scene : {first.get(), second.get()}) {
            EXPECT_FLOAT_EQ(scene->getPositionX(), 0.0f);
            EXPECT_FLOAT_EQ(scene->getPositionY(), 0.0f);
            EXPECT_FLOAT_EQ(scene->getScale(), 1.0f);
            EXPECT_FLOAT_EQ(scene->getRotation(), 0.0f);
        }
    }
    runFrames(4);
    EXPECT_EQ(running(), second.get());
}

} // namespace
