/*
 * Runs the game's loading scene frame by frame and checks where it leads: to the battle, a match
 * result, an error with a way back, or the menus. A test first loads levels and, for online
 * matches, signs in and prepares match data; then it shows the scene, advances frames until a step
 * is reached and reads the texts, buttons and running scene. The online tests play the service
 * themselves, by handing over matches or calling the scene's callbacks. Texts fade and scenes
 * change over several frames, so most checks have to wait before they read.
 */
#include "src/scenes/LoadingSceneGame.h"

#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "service/input/InputManager.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "service/platform/UrlOpener.h"
#include "src/hud/PauseOverlay.h"
#include "src/hud/Subtitle.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitTemplate.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/MenuButton.h"
#include "src/menus/MultiplayerEndScene.h"
#include "src/profile/OnlineGameIds.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/units/GameQueries.h"
#include "src/util/SaveFiles.h"
#include "support/BattleFixture.h"
#include "support/InputPads.h"
#include "support/LogCapture.h"
#include "support/OnlineMatch.h"
#include "tools/level_writer/LevelWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

using Bytes = std::vector<unsigned char>;

// Holds the scene under test and the frame-stepping helpers. Cases that show several scenes in one
// test call nextBattle between them, because show starts the director afresh with runWithScene.
class LoadingSceneGameTest : public kmtest::BattleFixture {
protected:
    // Texts show their keys, whatever string table an earlier test loaded.
    void SetUp() override {
        BattleFixture::SetUp();
        mvutil::Language::loadStrings(nullptr, "", mvutil::Locale::getCurrentLocale());
    }
    void TearDown() override {
        // The fixture gives up its scene before the base class takes down the battle surroundings.
        loading.reset();
        // Drops the strings that tests put in with addEntry, so later tests see plain keys again.
        mvutil::Language::loadStrings(nullptr, "", mvutil::Locale::getCurrentLocale());
        BattleFixture::TearDown();
    }

    // The scene runs as the director's first scene; its steps begin with the next frame.
    LoadingSceneGame* show(LoadingSceneGame* scene) {
        // Retained before the director runs it. A null scene is stored and returned without
        // running a frame.
        loading = scene;
        if (scene) {
            gannet::GNDirector::sharedDirector()->runWithScene(scene);
            runFrames(1);
        }
        return scene;
    }

    // False when the step does not come within 100 frames.
    bool runUntilStep(int32_t step) {
        // The state is compared once before each frame, so a step already reached costs no frame.
        // A step that the scene enters and leaves within one frame goes unseen, and the wait ends
        // in false.
        for (int frame = 0; frame < 100 && loading->getState() != step; ++frame) {
            runFrames(1);
        }
        return loading->getState() == step;
    }

    // The text the player sees; "" when it is hidden.
    static std::string shownText(Subtitle* subtitle) {
        // A text at opacity 0 counts as hidden, so callers run some frames for the fade before
        // they expect a text. A null subtitle also gives "".
        return subtitle && subtitle->isVisible() && subtitle->getOpacity() > 0 ? subtitle->getText() : std::string();
    }
    std::string errorText() {
        // Gives the error text time to fade in; read at once it could still count as hidden.
        runFrames(30);
        return shownText(loading->getErrorText());
    }

    // The director's scene once the fades are over.
    gannet::GNScene* sceneAfterwards() {
        runFrames(90);
        return gannet::GNDirector::sharedDirector()->getRunningScene();
    }

    // The loading scene towards the menus once it runs; it goes on to the menus by itself soon after.
    LoadingSceneMenu* menusAfterwards() {
        // Looks after each frame instead of once at the end, since the menus' loading scene may
        // already be gone by then. The pointer is not retained here, so callers read it before
        // they run more frames.
        for (int frame = 0; frame < 90; ++frame) {
            runFrames(1);
            auto* menus = dynamic_cast<LoadingSceneMenu*>(gannet::GNDirector::sharedDirector()->getRunningScene());
            if (menus) {
                return menus;
            }
        }
        return nullptr;
    }

    // Keeps the loading scene alive after the director has moved on, so that tests can still
    // compare its game scene with the one running.
    gannet::GNRetained<LoadingSceneGame> loading;
};

TEST_F(LoadingSceneGameTest, ANewBattleIsBuiltAfterTheSheetsAndWaitsForPlayWhichOnlyTheRightKeysPress) {
    loadBattleLevels({kmtest::BattleLevel()});
    // The first hint that has a text comes first.
    mvutil::Language::addEntry("T_LOADING_HINT_01", "Hint one");
    show(LoadingSceneGame::create(1, setupOf(GameSetup::kSinglePlayer), false));
    EXPECT_EQ(shownText(loading->getStatusText()), "Hint one");
    EXPECT_EQ(loading->getActionButton(), nullptr);
    ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepBattleReady));
    ASSERT_NE(loading->getGameScene(), nullptr);
    ASSERT_NE(loading->getActionButton(), nullptr);
    EXPECT_EQ(PlayerProfile::sharedInstance()->getLastPlayedLevel(), 1);
    // The play button exists as soon as the battle is ready but is not yet fully visible; 60
    // frames are enough for its fade.
    runFrames(60);
    EXPECT_EQ(loading->getActionButton()->getOpacity(), 255);

    // Controller buttons 1 to 4 move a focus elsewhere; they never press this button.
    for (int button = 1; button <= 4; ++button) {
        loading->onButtonReleased("", nullptr, button);
    }
    runFrames(5);
    // Touch being active is the quick sign that nothing was pressed: pressing play turns it off at
    // once, as the back key shows below, while the scene change takes more frames.
    EXPECT_TRUE(loading->isTouchActive());
    EXPECT_EQ(gannet::GNDirector::sharedDirector()->getRunningScene(), loading.get());

    // The back key presses play.
    loading->keyBackClicked();
    EXPECT_FALSE(loading->isTouchActive());
    EXPECT_EQ(sceneAfterwards(), loading->getGameScene());
}

// The table has no entries for "Blue Fleet" and "Red Fleet", so these keys appear as the names
// themselves. The text is still empty when the create step is reached and has replaced {ARMYNAME}
// with the first army's name 30 frames later.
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
    // The create function is stored and not called in the table, so each scene is made after
    // nextBattle and loadBattleLevels have set up its own surroundings.
    struct Case {
        const char* what;
        std::function<LoadingSceneGame*()> create;
        const char* error;
        LoadingSceneMenu::Target target;
        bool toMainMenu;
    };
    // Where the back button leads depends on what failed: a save that cannot be loaded leads to
    // the main menu, a new battle that cannot start leads to the level list of its mode. The side
    // -1 means none was chosen, and level 5 is not among the loaded levels.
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
            // The capture covers the creation and the steps up to the error, since the refusal may
            // be logged anywhere on that way.
            ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepWaitForButton));
        }
        EXPECT_EQ(loading->getGameScene(), nullptr);
        EXPECT_EQ(errorText(), c.error);
        EXPECT_EQ(shownText(loading->getStatusText()), "");
        ASSERT_NE(loading->getActionButton(), nullptr);
        loading->keyBackClicked();
        auto* menus = menusAfterwards();
        ASSERT_NE(menus, nullptr);
        EXPECT_EQ(menus->getTarget(), c.target);
        // The menu flag counts only together with the main menu target; for a level list the left
        // side is false whatever the flag says.
        EXPECT_EQ(menus->getTarget() == LoadingSceneMenu::kMainMenu && menus->isToMenu(), c.toMainMenu);
    }
}

TEST_F(LoadingSceneGameTest, ASecondBattleReadsTheAnimationsAgainButNotTheTileAndUnitTables) {
    // Turns a JSON description into the bytes of a level file and offers them as a resource under
    // data/. A description that cannot be parsed is not written, and its error text is shown with
    // the failed assertion.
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
    // Loading the battle levels may already have filled the tables, so both are emptied; the
    // counts below then come from what the scene reads.
    TileTemplate::purgeAll();
    UnitTemplate::purgeAll();

    show(LoadingSceneGame::create(1, setupOf(GameSetup::kSinglePlayer), false));
    ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepBattleReady));
    EXPECT_EQ(TileTemplate::getCount(), 2);
    EXPECT_EQ(UnitTemplate::getCount(), 8);
    EXPECT_NE(gannet::GNAnimationCache::sharedAnimationCache()->animationByName("Surf"), nullptr);

    // The files change; only the animations are read again.
    writeLevelFile("level_tiles.dat", R"({"tiles": [{"key": "rock"}]})");
    // With the cache emptied, "Surf" can only come back by a second reading. The new tile file
    // lists a single tile, so a count that stays at 2 shows that the tile table was left alone.
    gannet::GNAnimationCache::purgeSharedAnimationCache();
    loading = LoadingSceneGame::create(1, setupOf(GameSetup::kSinglePlayer), false);
    // The director already has a running scene here, so the second one replaces it instead of
    // going through show.
    gannet::GNDirector::sharedDirector()->replaceScene(loading);
    ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepBattleReady));
    EXPECT_EQ(TileTemplate::getCount(), 2);
    EXPECT_NE(gannet::GNAnimationCache::sharedAnimationCache()->animationByName("Surf"), nullptr);
}

// Online matches: the signed-in player "me-id" is participant "p-me" of match "m1", the opponent "p-you".
class OnlineMatchLoadingTest : public LoadingSceneGameTest {
protected:
    // Match statuses are plain numbers in these tests: the cases below treat 1, 2 and 3 as ended,
    // 4 as running and 5 as waiting.
    static constexpr int32_t kRunning = 4;

    void SetUp() override {
        LoadingSceneGameTest::SetUp();
        fillOnlineGameIds();
        // Web addresses go to the recorder, so pressing the store button opens no browser.
        mvinternal::UrlOpenerSeam::replace(&opener);
    }
    void TearDown() override {
        // The opener is a member of this fixture, so the seam must let go of its address before
        // the fixture is destroyed.
        mvinternal::UrlOpenerSeam::replace(nullptr);
        LoadingSceneGameTest::TearDown();
    }

    // Ties the profile's player id to participant "p-me", which is how the scene can tell its own
    // side from the opponent's. The opponent's name ends up in the waiting text.
    void signIn(const std::string& opponentName = "You") {
        PlayerProfile::sharedInstance()->setLocalPlayerId("me-id");
        kmtest::MultiplayerRecorder::addParticipant("m1", "p-me", "me-id", "Me");
        kmtest::MultiplayerRecorder::addParticipant("m1", "p-you", "you-id", opponentName);
    }

    // A match as the service reports it; the first participant is on turn unless current says otherwise.
    static gannet::GNRetained<mvutil::TurnbasedMatch> matchOf(int status, const Bytes& data, bool rematch = false,
                                                             int current = 0) {
        gannet::GNRetained<mvutil::TurnbasedMatch> match;
        // The current value is an index into the two participants: 0 puts "p-me" on turn, 1 puts
        // "p-you" on turn.
        match.adopt(mvutil::TurnbasedMatch::create("", "m1", {"p-me", "p-you"}, current, status, data.data(),
                                                   data.size(), rematch));
        return match;
    }

    // The match file of an online battle of the level, as the other device sends it; none stays on disk.
    Bytes matchData(int32_t levelId, const std::string& winner = "") {
        // The bytes come from a real battle that is saved, read back and deleted, so they have the
        // true file format. The level must be loaded beforehand. The winner is set before saving
        // because it is part of the file, and the battle is released so that the loading scene
        // builds its own.
        GameSetup setup = setupOf(GameSetup::kOnlineMatch, 1);
        setup.matchMode = 1;
        gannet::GNRetained<mvutil::TurnbasedMatch> match = matchOf(kRunning, {});
        EXPECT_NE(newBattle(levelId, setup, match), nullptr);
        battle->setWinnerParticipantId(winner);
        battle->saveGame();
        battle.reset();
        const Bytes bytes = writableBytes(getMatchFileName("m1"));
        deleteMatchFile("m1");
        return bytes;
    }

    void writeMatchFile(const Bytes& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when the scene reads it.
        std::ofstream(getMatchFilePath("m1"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Two levels of the same sides; the first one can be played online with the index 4.
    static constexpr int32_t kOnlineLevel = 1333518083;
    static void loadTwoLevels() {
        kmtest::BattleLevel online;
        online.id = kOnlineLevel;
        kmtest::BattleLevel other;
        other.id = 2;
        loadBattleLevels({online, other});
    }

    // Notes each address and answers true, so the caller takes it as opened.
    struct RecordingOpener : mvinternal::UrlOpener {
        bool open(const std::string& url) override {
            opened.push_back(url);
            return true;
        }
        std::vector<std::string> opened;
    } opener;
};

TEST_F(OnlineMatchLoadingTest, ANewMatchAsksTheServiceForTheVariantOfTheLevelsOnlineId) {
    struct Case {
        const char* what;
        int32_t levelId;
        int32_t faction;
        std::string request;
        const char* error;
    };
    // The two sides of the same level differ in the fourth number of the request alone. An empty
    // request means that the service must not be asked at all.
    const Case cases[] = {
        {"online index 4", kOnlineLevel, 1, "startTurnBasedGame 1 1 1 1 75", ""},
        {"online index 4, the other side", kOnlineLevel, 2, "startTurnBasedGame 1 1 1 2 75", ""},
        {"a level that cannot be played online", 2, 1, "", "T_MULTIPLAYER_ERROR_STARTING"},
        {"no side", kOnlineLevel, -1, "", "T_MULTIPLAYER_ERROR_STARTING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nextBattle();
        loadTwoLevels();
        fillOnlineGameIds();
        // Recording starts after the levels and ids are in place, so the list holds what the scene
        // itself asks for.
        kmtest::MultiplayerRecorder::start();
        {
            kmtest::LogCapture log;
            show(LoadingSceneGame::create(c.levelId, setupOf(GameSetup::kOnlineMatch, c.faction), false));
        }
        const std::vector<std::string> requests = kmtest::MultiplayerRecorder::requests();
        EXPECT_EQ(requests, c.request.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.request});
        EXPECT_EQ(errorText(), c.error);
        // An empty error text means the scene goes on waiting: no answer is given here, so it must
        // still be in the match step after the 30 frames that errorText ran.
        EXPECT_EQ(loading->getState(), *c.error ? LoadingSceneGame::kStepWaitForButton : LoadingSceneGame::kStepWaitForMatch);
        EXPECT_TRUE(PauseOverlay::isSuppressed());
    }
}

TEST_F(OnlineMatchLoadingTest, TheOpponentIsTheFirstOtherSideOnceTheFirstNeutralOneIsLeftOut) {
    struct Case {
        const char* players;
        int32_t local;
        int32_t opponent;
    };
    // US is faction 1 and JP is faction 2. In the third case JP, Neutral, US with local side 1
    // becomes JP, US without the neutral one, and the first side other than 1 is 2. In the last
    // case the one side left is not the local one, yet the answer is -1 because two sides are
    // needed.
    const Case cases[] = {
        {R"([{"factionId": "Neutral"}, {"factionId": "US"}, {"factionId": "JP"}])", 1, 2},
        {R"([{"factionId": "Neutral"}, {"factionId": "US"}, {"factionId": "JP"}])", 2, 1},
        {R"([{"factionId": "JP"}, {"factionId": "Neutral"}, {"factionId": "US"}])", 1, 2},
        // Fewer than two sides besides the neutral one: no opponent to name.
        {R"([{"factionId": "Neutral"}, {"factionId": "US"}])", 1, -1},
        {R"([{"factionId": "US"}])", 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        nextBattle();
        kmtest::BattleLevel level;
        level.id = kOnlineLevel;
        level.players = c.players;
        loadBattleLevels({level});
        fillOnlineGameIds();
        signIn();
        GameSetup setup = setupOf(GameSetup::kOnlineMatch, c.local);
        setup.matchMode = 1;
        show(LoadingSceneGame::create(kOnlineLevel, setup, false));
        EXPECT_EQ(loading->getOpponentFaction(c.local), c.opponent);
        // The versus screen of a new match shows that side.
        loading->onStartTurnbasedGameSuccess("", matchOf(kRunning, {}));
        // The callback was called directly in the service's place, with a match that carries no
        // data yet. The mode text is expected in the cases without an opponent too.
        EXPECT_EQ(loading->getMatch()->getMatchId(), "m1");
        runFrames(30);
        EXPECT_EQ(shownText(loading->getStatusText()), "T_LOADING_HINT_MP_MODE_DM");
    }
}

TEST_F(OnlineMatchLoadingTest, AMatchFileOfANewerVersionShowsTheUpdateScreenAndStaysAsItCame) {
    loadTwoLevels();
    signIn();
    Bytes data = matchData(kOnlineLevel);
    // Guards the write below: the version fills the first four bytes, highest byte first, so byte
    // 3 is its low byte and 12 there makes version 12.
    ASSERT_GE(data.size(), 4u);
    data[3] = 12;
    {
        kmtest::LogCapture log;
        show(LoadingSceneGame::createWithMatch(matchOf(kRunning, data)));
        EXPECT_NE(log.take().find("Unsupported savegame version (12) detected! Supporting up to 11!"),
                  std::string::npos);
    }
    // No further frames are needed: the version is found out of range while the scene is created
    // or in its first frame.
    EXPECT_EQ(loading->getState(), LoadingSceneGame::kStepWaitForButton);
    runFrames(30);
    EXPECT_EQ(shownText(loading->getStatusText()), "T_MULTIPLAYER_UPDATE_REQUIRED");
    // The file is stored byte for byte although it cannot be read here, so nothing of the match is
    // lost.
    EXPECT_EQ(writableBytes(getMatchFileName("m1")), data);
    ASSERT_NE(loading->getStoreButton(), nullptr);

    // Controller buttons belong to the screen's two buttons: the scene itself no longer listens, even
    // though the screen came up before the scene entered.
    kmtest::pressPadButton(6, true);
    kmtest::pressPadButton(6, false);
    runFrames(5);
    EXPECT_EQ(gannet::GNDirector::sharedDirector()->getRunningScene(), loading.get());
    EXPECT_TRUE(loading->isTouchActive());

    // The store opens the game's own page, whatever the match says.
    loading->getStoreButton()->activate();
    ASSERT_EQ(opener.opened.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this tests for the
    // prefix.
    EXPECT_EQ(opener.opened[0].rfind("https://", 0), 0u) << opener.opened[0];
    loading->keyBackClicked();
    auto* menus = menusAfterwards();
    ASSERT_NE(menus, nullptr);
    EXPECT_TRUE(menus->isToMenu());
    EXPECT_EQ(writableBytes(getMatchFileName("m1")), data);
}

TEST_F(OnlineMatchLoadingTest, MatchDataThatCannotBeWrittenOrReadIsAnErrorOfItsKind) {
    struct Case {
        const char* what;
        bool rematch;
        bool blockTheFile;
        std::function<void(Bytes&)> damage;
        const char* error;
    };
    // Byte 7 is the low byte of the level id, so 99 turns it into an id that is not loaded. Byte
    // 22 follows 4 + 4 + 2 + 8 + 4 bytes, which holds only while the winner is empty, as it is
    // here. Being a rematch changes the error of a failed write, but not that of an unknown level.
    const Case cases[] = {
        {"a rematch that cannot be written", true, true, nullptr, "T_MULTIPLAYER_ERROR_STARTING"},
        {"a match that cannot be written", false, true, nullptr, "T_MULTIPLAYER_ERROR_LOADING"},
        {"a level that is not ours", false, false, [](Bytes& bytes) { bytes[7] = 99; }, "T_MULTIPLAYER_ERROR_LOADING"},
        {"a rematch of a level that is not ours", true, false, [](Bytes& bytes) { bytes[7] = 99; },
         "T_MULTIPLAYER_ERROR_LOADING"},
        // The participant count sits after version, level, two set-up bytes, two ints and the winner's length.
        {"more participants than the file holds", false, false, [](Bytes& bytes) { bytes[22] = 0x7f; },
         "T_MULTIPLAYER_ERROR_LOADING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nextBattle();
        loadTwoLevels();
        signIn();
        Bytes data = matchData(kOnlineLevel);
        // Cases without damage hold an empty function, which must not be called.
        if (c.damage) {
            c.damage(data);
        }
        // The path is blocked after matchData has run, because matchData saves to the same file.
        if (c.blockTheFile) {
            // A folder that is not empty can be neither replaced nor deleted.
            std::filesystem::create_directories(getMatchFilePath("m1"));
            std::ofstream(getMatchFilePath("m1") + "/keep") << "x";
        }
        show(LoadingSceneGame::createWithMatch(matchOf(kRunning, data, c.rematch)));
        ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepWaitForButton));
        EXPECT_EQ(errorText(), c.error);
        EXPECT_EQ(loading->getGameScene(), nullptr);
        // The next case saves its match under this path again, so the folder and its content have
        // to go.
        std::filesystem::remove_all(getMatchFilePath("m1"));
    }
}

TEST_F(OnlineMatchLoadingTest, AnEndedMatchKeepsTheFileThisDevicePlayedToAndOthersTakeTheServicesData) {
    struct Case {
        int status;
        int32_t levelId;
    };
    // The local file and the service's data are told apart by their level: the ended matches must
    // come up with the local one, the running match with level 2 from the service.
    const Case cases[] = {{1, kOnlineLevel}, {2, kOnlineLevel}, {3, kOnlineLevel}, {kRunning, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        nextBattle();
        loadTwoLevels();
        signIn();
        const Bytes local = matchData(kOnlineLevel);
        const Bytes service = matchData(2);
        // Written after both calls of matchData, since each of them deletes the file at the end.
        writeMatchFile(local);
        show(LoadingSceneGame::createWithMatch(matchOf(c.status, service)));
        EXPECT_EQ(loading->getLevelId(), c.levelId);
        EXPECT_EQ(writableBytes(getMatchFileName("m1")), c.levelId == 2 ? service : local);
    }
}

TEST_F(OnlineMatchLoadingTest, TheMatchStatusLeadsToTheBattleTheResultTheWaitOrTheMenus) {
    mvutil::Language::addEntry("T_MULTIPLAYER_WAITING_FOR_TURN", "{ARMYNAME} is on turn.");
    struct Case {
        const char* what;
        int status;
        int current;
        const char* winner;
        int participantStatus;
        bool ended;
        bool won;
        const char* waitingText;
    };
    // A winner named in the data decides first: with "p-you" the player has lost despite
    // participant status 7. Without a named winner an ended match counts as won for status 7 and
    // as lost for 4 or 6, even when it is tied. A match that has not ended is not won, whatever
    // the status.
    const Case cases[] = {
        {"running", kRunning, 0, "", 7, false, false, ""},
        {"ended by a win", 1, 0, "", 7, true, true, ""},
        {"ended by a win, this player lost", 1, 0, "", 4, true, false, ""},
        {"ended, this player the winner", 2, 0, "p-me", 7, true, true, ""},
        {"ended, the opponent the winner", 2, 0, "p-you", 7, true, false, ""},
        {"tied", 3, 0, "", 7, true, true, ""},
        {"tied, this player did not win", 3, 0, "", 6, true, false, ""},
        {"waiting, this player on turn", 5, 0, "", 7, false, false, "T_MULTIPLAYER_WAITING_FOR_OPPONENT"},
        {"waiting for the opponent's turn", 5, 1, "", 7, false, false, "Admiral of the xxxxxxxxx is on turn."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nextBattle();
        loadTwoLevels();
        // The service's names are plain text, cut to a sane length.
        signIn("Admiral\nof the " + std::string(40, 'x'));
        gannet::GNRetained<mvutil::TurnbasedMatch> match = matchOf(c.status, matchData(kOnlineLevel, c.winner), false,
                                                                   c.current);
        kmtest::MultiplayerRecorder::setParticipantStatus("m1", "p-me", c.participantStatus);
        show(LoadingSceneGame::createWithMatch(match));
        EXPECT_EQ(loading->isMatchEnded(), c.ended);
        EXPECT_EQ(loading->hasLocalPlayerWon(), c.won);
        // A waiting match stops at the button and builds no battle, so the checks of the running
        // battle are skipped.
        if (*c.waitingText) {
            ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepWaitForButton));
            runFrames(30);
            EXPECT_EQ(shownText(loading->getStatusText()), c.waitingText);
            EXPECT_EQ(loading->getGameScene(), nullptr);
            continue;
        }
        // Ended matches also build their battle; where the button leads is what differs.
        ASSERT_TRUE(runUntilStep(LoadingSceneGame::kStepBattleReady));
        ASSERT_NE(loading->getGameScene(), nullptr);
        loading->keyBackClicked();
        gannet::GNScene* next = sceneAfterwards();
        if (!c.ended) {
            EXPECT_EQ(next, loading->getGameScene());
            continue;
        }
        // The battle of an ended match is never shown: its result is, and the battle remembers that.
        auto* result = dynamic_cast<MultiplayerEndScene*>(next);
        ASSERT_NE(result, nullptr);
        // The result scene has to repeat the outcome that the loading scene worked out, and as
        // this battle's result is shown for the first time, no reward may be marked as given.
        EXPECT_EQ(result->hasLocalPlayerWon(), c.won);
        EXPECT_FALSE(result->wasAlreadyRewarded());
        EXPECT_EQ(result->getLevelId(), kOnlineLevel);
    }
}

TEST_F(OnlineMatchLoadingTest, TheServicesRefusalsLeadBackOrShowTheirError) {
    struct Case {
        const char* what;
        std::function<void(LoadingSceneGame*)> answer;
        const char* error;
        bool toMenu;
        bool returnToOnline;
    };
    // A cancelled request leads straight back to the menus without an error, and only a cancelled
    // choice of a match returns to the online part. A refusal stays on the scene with its text, so
    // the last two values are not looked at in those cases.
    const Case cases[] = {
        {"a new match cancelled", [](LoadingSceneGame* scene) { scene->onStartTurnbasedGameFailure("", true); }, "",
         false, false},
        {"a new match refused", [](LoadingSceneGame* scene) { scene->onStartTurnbasedGameFailure("", false); },
         "T_MULTIPLAYER_ERROR_STARTING", false, false},
        {"a rematch refused", [](LoadingSceneGame* scene) { scene->onRequestRematchFailure("", "m1"); },
         "T_MULTIPLAYER_ERROR_STARTING", false, false},
        {"the choice of a match cancelled", [](LoadingSceneGame* scene) { scene->onResumeMatchFailure("", true); }, "",
         true, true},
        {"the choice of a match refused", [](LoadingSceneGame* scene) { scene->onResumeMatchFailure("", false); },
         "T_MULTIPLAYER_ERROR_LOADING", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nextBattle();
        loadTwoLevels();
        kmtest::MultiplayerRecorder::start();
        show(LoadingSceneGame::createForCurrentMatch());
        // Without a match of its own the scene first asks the service for the current games; the
        // answer then comes from the test.
        EXPECT_EQ(kmtest::MultiplayerRecorder::requests(), std::vector<std::string>{"checkGames"});
        c.answer(loading);
        if (*c.error) {
            EXPECT_EQ(errorText(), c.error);
            EXPECT_EQ(loading->getState(), LoadingSceneGame::kStepWaitForButton);
            continue;
        }
        auto* menus = menusAfterwards();
        ASSERT_NE(menus, nullptr);
        EXPECT_EQ(menus->isToMenu(), c.toMenu);
        EXPECT_EQ(menus->isReturnToOnline(), c.returnToOnline);
    }
}

} // namespace
