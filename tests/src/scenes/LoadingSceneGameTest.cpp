#include "src/scenes/LoadingSceneGame.h"

#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "service/platform/UrlOpener.h"
#include "src/hud/Subtitle.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitTemplate.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/MenuButton.h"
#include "src/object/GameQueries.h"
#include "src/profile/MultiplayerEndScene.h"
#include "src/profile/OnlineGameIds.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/util/SaveFiles.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"
#include "tools/level_writer/LevelWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

using Bytes = std::vector<unsigned char>;

class LoadingSceneGameTest : public kmtest::BattleFixture {
protected:
    void TearDown() override {
        loading.reset();
        mvutil::Language::loadStrings(nullptr, "", mvutil::Locale::getCurrentLocale());
        BattleFixture::TearDown();
    }

    // The scene runs as the director's first scene; its steps begin with the next frame.
    LoadingSceneGame* show(LoadingSceneGame* scene) {
        loading = scene;
        if (scene) {
            gannet::GNDirector::sharedDirector()->runWithScene(scene);
            runFrames(1);
        }
        return scene;
    }

    // False when the step does not come within 100 frames.
    bool runUntilStep(int32_t step) {
        for (int frame = 0; frame < 100 && loading->getStep() != step; ++frame) {
            runFrames(1);
        }
        return loading->getStep() == step;
    }

    // The text the player sees; "" when it is hidden.
    static std::string shownText(Subtitle* subtitle) {
        return subtitle && subtitle->isVisible() && subtitle->getOpacity() > 0 ? subtitle->getText() : std::string();
    }
    std::string errorText() {
        runFrames(30);
        return shownText(loading->getErrorText());
    }

    // The director's scene once the fades are over.
    gannet::GNScene* sceneAfterwards() {
        runFrames(90);
        return gannet::GNDirector::sharedDirector()->getRunningScene();
    }

    gannet::GNRetained<LoadingSceneGame> loading;
};

TEST_F(LoadingSceneGameTest, ANewBattleIsBuiltAfterTheSheetsAndWaitsForPlayWhichOnlyTheRightKeysPress) {
    loadBattleLevels({kmtest::BattleLevel()});
    show(LoadingSceneGame::create(1, setupOf(GameSetup::kSinglePlayer), false));
    EXPECT_EQ(shownText(loading->getStatusText()), "T_LOADING_HINT_01");
    EXPECT_EQ(loading->getActionButton(), nullptr);
    ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepBattleReady));
    ASSERT_NE(loading->getGameScene(), nullptr);
    ASSERT_NE(loading->getActionButton(), nullptr);
    EXPECT_EQ(PlayerProfile::sharedInstance()->getLastLevel(), 1);
    runFrames(60);
    EXPECT_EQ(loading->getActionButton()->getOpacity(), 255);

    // Controller buttons 1 to 4 move a focus elsewhere; they never press this button.
    for (int button = 1; button <= 4; ++button) {
        loading->onButtonReleased("", nullptr, button);
    }
    runFrames(5);
    EXPECT_TRUE(loading->isTouchActive());
    EXPECT_EQ(gannet::GNDirector::sharedDirector()->getRunningScene(), loading.get());

    // The back key presses play.
    loading->keyBackClicked();
    EXPECT_FALSE(loading->isTouchActive());
    EXPECT_EQ(sceneAfterwards(), loading->getGameScene());
}

TEST_F(LoadingSceneGameTest, PassAndPlayNamesTheArmyThatBeginsOnlyOnceTheBattleExists) {
    // Factions read first keep their records: these have display names.
    loadDescription(R"({"factions": [{"id": 1, "name": "US", "displayNameKey": "Blue Fleet"},
                                     {"id": 2, "name": "JP", "displayNameKey": "Red Fleet"}]})");
    loadBattleLevels({kmtest::BattleLevel()});
    mvutil::Language::addEntry("T_MULTIPLAYER_ARMY_X_STARTS", "{ARMYNAME} begins.");
    show(LoadingSceneGame::create(1, setupOf(GameSetup::kLocalMultiplayer), false));
    EXPECT_EQ(shownText(loading->getStatusText()), "");
    ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepCreateBattle));
    EXPECT_EQ(shownText(loading->getStatusText()), "");
    runFrames(30);
    EXPECT_EQ(shownText(loading->getStatusText()), "Blue Fleet begins.");
}

TEST_F(LoadingSceneGameTest, ABattleThatCannotBeBuiltShowsItsErrorAndABackButtonToTheMenus) {
    struct Case {
        const char* what;
        std::function<LoadingSceneGame*()> create;
        const char* error;
        LoadingSceneMenu::Target target;
        bool toMainMenu;
    };
    const Case cases[] = {
        {"a single-player save that is not there",
         [] { return LoadingSceneGame::createFromSave(1, 0, GameSetup::kSinglePlayer, false); },
         "T_MULTIPLAYER_ERROR_LOADING", LoadingSceneMenu::kMainMenu, true},
        {"a pass-and-play save that is not there",
         [] { return LoadingSceneGame::createFromSave(1, 0, GameSetup::kLocalMultiplayer, false); },
         "T_MULTIPLAYER_ERROR_LOADING", LoadingSceneMenu::kMainMenu, true},
        {"a save of an unknown game mode", [] { return LoadingSceneGame::createFromSave(1, 0, 7, false); },
         "T_MULTIPLAYER_ERROR_LOADING", LoadingSceneMenu::kMainMenu, true},
        {"a new single-player battle without a side",
         [] { return LoadingSceneGame::create(1, setupOf(GameSetup::kSinglePlayer, -1), false); },
         "T_MULTIPLAYER_ERROR_STARTING", LoadingSceneMenu::kSinglePlayerLevels, false},
        {"a new pass-and-play battle of a level that is not there",
         [] { return LoadingSceneGame::create(5, setupOf(GameSetup::kLocalMultiplayer), false); },
         "T_MULTIPLAYER_ERROR_STARTING", LoadingSceneMenu::kMultiplayerLevels, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nextBattle();
        loadBattleLevels({kmtest::BattleLevel()});
        {
            // The battle scene reports what it refuses.
            kmtest::LogCapture log;
            show(c.create());
            ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepWaitForButton));
        }
        EXPECT_EQ(loading->getGameScene(), nullptr);
        EXPECT_EQ(errorText(), c.error);
        EXPECT_EQ(shownText(loading->getStatusText()), "");
        ASSERT_NE(loading->getActionButton(), nullptr);
        loading->keyBackClicked();
        auto* menus = dynamic_cast<LoadingSceneMenu*>(sceneAfterwards());
        ASSERT_NE(menus, nullptr);
        EXPECT_EQ(menus->getTarget(), c.target);
        EXPECT_EQ(menus->getTarget() == LoadingSceneMenu::kMainMenu && menus->isToMenu(), c.toMainMenu);
    }
}

TEST_F(LoadingSceneGameTest, ASecondBattleReadsTheAnimationsAgainButNotTheTileAndUnitTables) {
    auto writeLevelFile = [this](const std::string& name, const std::string& json) {
        Json::Value description;
        std::string bytes;
        std::string error;
        ASSERT_TRUE(levelwriter::parseDescription(json, &description, &error) &&
                    levelwriter::writeLevelFile(description, ".", &bytes, &error))
            << error;
        folders->addResource("data/" + name, bytes);
    };
    writeLevelFile("level_tiles.dat", std::string("{") + kmtest::kBattleTypes + "}");
    writeLevelFile("level_animations.dat",
                   R"({"animations": [{"name": "Surf", "framesPerSecond": 10, "frames": ["Grass1", "Water1"]}]})");
    loadBattleLevels({kmtest::BattleLevel()});
    TileTemplate::purgeAll();
    UnitTemplate::purgeAll();

    show(LoadingSceneGame::create(1, setupOf(GameSetup::kSinglePlayer), false));
    ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepBattleReady));
    EXPECT_EQ(TileTemplate::getCount(), 2);
    EXPECT_EQ(UnitTemplate::getCount(), 6);
    EXPECT_NE(gannet::GNAnimationCache::sharedAnimationCache()->animationByName("Surf"), nullptr);

    // The files change; only the animations are read again.
    writeLevelFile("level_tiles.dat", R"({"tiles": [{"key": "rock"}]})");
    gannet::GNAnimationCache::purgeSharedAnimationCache();
    loading = LoadingSceneGame::create(1, setupOf(GameSetup::kSinglePlayer), false);
    gannet::GNDirector::sharedDirector()->replaceScene(loading);
    ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepBattleReady));
    EXPECT_EQ(TileTemplate::getCount(), 2);
    EXPECT_NE(gannet::GNAnimationCache::sharedAnimationCache()->animationByName("Surf"), nullptr);
}

} // namespace
