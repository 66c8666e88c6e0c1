/*
 * Drives a running battle by dispatching numbered messages and by calling the scene's key and
 * controller handlers, then checks the cursor, pausing, popups, markers and saving that follow.
 * startBattle builds a small two-tank battle and stores its map, which the marker checks read, so
 * it has to run before them. Messages go through the shared dispatcher, and MessageLog records
 * what comes back as triples of a message id and two values, for the cursor its column and row.
 * The marker checks run frames before they look, so asking also moves the battle on.
 */
#include "src/scenes/GameScene.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/shaders/GNGLProgram.h"
#include "src/util/ResourceManager.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PausePopup.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/services/AdBannerManager.h"
#include "src/units/Unit.h"
#include "src/util/SaveFiles.h"
#include "support/BattleFixture.h"
#include "support/InputPads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace kestrelmoor;

namespace {

// Lets a closing popup's animation run out.
void finishClosing() {
    // Steps the shared scheduler directly, 24 steps of 1/60 s or 0.4 s in all. A popup still
    // counts as the top one until its closing animation has run, so a check for no popup comes
    // after this.
    for (int frame = 0; frame < 24; ++frame) {
        gannet::GNDirector::sharedDirector()->getScheduler()->update(1.0f / 60.0f);
    }
}


using Entries = std::vector<std::array<int32_t, 3>>;

class GameSceneEventsTest : public kmtest::BattleFixture {
protected:
    // An ASSERT that fails in here ends this helper and not the test that called it; map would
    // then keep its former value.
    void startBattle(int32_t gameMode = GameSetup::kSinglePlayer) {
        kmtest::BattleLevel level;
        // Tests rely on these ids: unit 1 belongs to player 0, whose turn comes first, and unit 2
        // to player 1, the enemy.
        level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 6, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1}])";
        loadBattleLevels({level});
        ASSERT_NE(newBattle(1, setupOf(gameMode)), nullptr);
        runBattle();
        // Fetched again for each battle, because tests that loop through nextBattle() would
        // otherwise look at the map of the battle before.
        map = battle->getHexMap();
    }

    void connectController() {
        kmtest::connectPad();
    }

    // Once its fades are over.
    bool cursorShownAt(int32_t column, int32_t row) { return markerShownAt(HexTile::Marker::ControllerCursor, column, row); }
    // Runs 30 frames before looking, half a second at 60 frames a second, so each check also moves
    // replays and fades on by that much. A tile without a sprite for the marker counts as not
    // showing it. The tile must lie on the map, as the result of getTileAt is used unchecked.
    bool markerShownAt(HexTile::Marker marker, int32_t column, int32_t row) {
        runFrames(30);
        const gannet::GNSprite* sprite = map->getTileAt(column, row)->getMarkerSprite(marker);
        return sprite && sprite->isVisible();
    }

    // Takes a temporary, which lives until the end of the calling statement and so outlasts the
    // dispatch without a delete.
    static void dispatch(Message&& message) { GameEventDispatcher::sharedInstance()->dispatchEvent(&message); }

    Player* player(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }

    // The black layers the HUD's skip buttons fade in and out over a skip.
    static size_t skipFlashes(GlobalHud* hud) {
        // The sepia layer is left out by pointer, since its z-order alone would not tell it from a
        // flash. A HUD without a child array gives 0.
        size_t count = 0;
        gannet::GNArray* children = hud->getChildren();
        for (uint32_t i = 0; children && i < children->count(); ++i) {
            auto* node = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
            if (node->getZOrder() == GlobalHud::kSkipLayerZ && node != hud->getSepiaLayer()) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(GameSceneEventsTest, TheCursorAnnouncesTheTileItLeavesAndTheTileItTakesWithAController) {
    startBattle();
    connectController();
    EXPECT_TRUE(battle->isControllerConnected());
    kmtest::MessageLog cursor({116, 117});
    battle->selectTileAt(2, 3);
    battle->selectTileAt(2, 3);
    // Taking the tile that is already selected is not skipped: the second call leaves (2, 3) with
    // 117 and takes it again with 116, after the single 116 of the first call.
    EXPECT_EQ(cursor.entries, (Entries{{116, 2, 3}, {117, 2, 3}, {116, 2, 3}}));
    EXPECT_TRUE(cursorShownAt(2, 3));
    cursor.entries.clear();
    // A null tile clears the selection: the old tile gets its 117, no 116 follows, and the marker
    // fades out.
    battle->selectTile(nullptr);
    EXPECT_EQ(cursor.entries, (Entries{{117, 2, 3}}));
    EXPECT_FALSE(cursorShownAt(2, 3));
    battle->selectTileAt(40, 40);
    EXPECT_EQ(battle->getSelectedTile(), nullptr) << "off the map nothing moves";
}

TEST_F(GameSceneEventsTest, WithoutAControllerTheCursorMovesUnseenAndUnannounced) {
    startBattle();
    kmtest::MessageLog cursor({116, 117});
    battle->selectTileAt(2, 3);
    battle->selectTileAt(4, 1);
    // Without a controller the 117 for the tile left behind still goes out, but no 116 does. The
    // first selection leaves no tile, so the move from (2, 3) to (4, 1) gives the one entry.
    EXPECT_EQ(cursor.entries, (Entries{{117, 2, 3}}));
    EXPECT_EQ(battle->getSelectedTile(), map->getTileAt(4, 1));
    // With a controller connected, messages 3, 5 and 30 bring a hidden cursor back, as the next
    // test shows; here none of them may. The casts give the list a single element type, and the
    // loop deletes each message after its dispatch.
    for (Message* event : {static_cast<Message*>(new PlayerMessage(3, 0, 0, nullptr)), new Message(5, 1, 0),
                           static_cast<Message*>(new UnitInteractionMessage(30, Unit::getUnitById(1), nullptr, 0))}) {
        GameEventDispatcher::sharedInstance()->dispatchEvent(event);
        delete event;
        EXPECT_FALSE(cursorShownAt(4, 1));
    }
    battle->onControllerConnected("", nullptr);
    EXPECT_TRUE(battle->isControllerConnected());
    EXPECT_FALSE(PlayerProfile::sharedInstance()->hasNoControllerFlag());
    EXPECT_FALSE(cursorShownAt(4, 1)) << "connecting does not redraw the cursor";
    battle->onControllerDisconnected("", nullptr);
    EXPECT_FALSE(battle->isControllerConnected());
}

TEST_F(GameSceneEventsTest, SequencesAndReplaysHideTheCursorAndItsPlayersInteractionsShowIt) {
    startBattle();
    connectController();
    battle->selectTileAt(3, 3);
    struct Step {
        const char* name;
        std::function<void()> event;
        bool shownAfter;
    };
    // The steps build on each other, so their order matters: each begins with the cursor as the
    // step before left it. A replay is started twice because the player's own interaction has
    // already brought the cursor back after the first.
    const Step steps[] = {
        {"a sequence begins", [] { dispatch(Message(4, 1, 0)); }, false},
        {"it ends", [] { dispatch(Message(5, 1, 0)); }, true},
        {"a replay begins", [this] { startLastingReplay(player(1), player(0), 1, 2); }, false},
        {"an enemy's interaction", [] { dispatch(UnitInteractionMessage(30, Unit::getUnitById(2), nullptr, 0)); },
         false},
        {"an own interaction", [] { dispatch(UnitInteractionMessage(30, Unit::getUnitById(1), nullptr, 0)); }, true},
        {"a replay begins again", [this] { startLastingReplay(player(1), player(0), 1, 2); }, false},
        {"the replay has finished", [] { dispatch(PlayerMessage(3, 0, 0, nullptr)); }, true},
    };
    for (const Step& step : steps) {
        step.event();
        EXPECT_EQ(cursorShownAt(3, 3), step.shownAfter) << step.name;
    }
    EXPECT_FALSE(ActionRecorder::sharedInstance()->isPlayingBack()) << "only an ended online match plays back";
}

TEST_F(GameSceneEventsTest, ATurnInPassAndPlayPutsTheCursorOnThePlayersCamera) {
    // The same message 6 goes to both modes. In local multiplayer it moves the cursor from (0, 0)
    // to the tile under the next player's camera, (5, 2), and enables it again; in single player
    // it changes neither.
    for (const int32_t gameMode : {GameSetup::kSinglePlayer, GameSetup::kLocalMultiplayer}) {
        SCOPED_TRACE(gameMode);
        nextBattle();
        startBattle(gameMode);
        connectController();
        battle->selectTileAt(0, 0);
        battle->setControllerCursorEnabled(false);
        player(1)->setCameraPosition(map->getTilePosition(5, 2));
        // Created after selectTileAt(0, 0), so that the 116 of that selection is not in the log,
        // which has to stay empty.
        kmtest::MessageLog cursor({116, 117});
        dispatch(PlayerMessage(6, 0, 1, player(1)));
        if (gameMode == GameSetup::kLocalMultiplayer) {
            EXPECT_EQ(battle->getSelectedTile(), map->getTileAt(5, 2));
            EXPECT_TRUE(battle->isControllerCursorEnabled());
        } else {
            EXPECT_EQ(battle->getSelectedTile(), map->getTileAt(0, 0));
            EXPECT_FALSE(battle->isControllerCursorEnabled());
        }
        EXPECT_TRUE(cursor.entries.empty());
    }
}

TEST_F(GameSceneEventsTest, PausesDoNotNest) {
    startBattle();
    gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
    // A resume with nothing paused does nothing, and one 106 undoes two 105s. With a nesting count
    // the battle would still be paused after the first of the last two steps.
    const struct {
        int32_t event;
        bool paused;
    } steps[] = {{106, false}, {105, true}, {105, true}, {106, false}, {106, false}};
    for (const auto& step : steps) {
        dispatch(Message(step.event, 0, 0));
        EXPECT_EQ(battle->isPaused(), step.paused) << step.event;
        // The scene's flag alone would not prove a pause; the map's scheduled updates have to stop
        // and start with it.
        EXPECT_EQ(scheduler->isTargetPaused(map), step.paused) << step.event;
    }
}

TEST_F(GameSceneEventsTest, LeavingWithoutSavingStillClearsTheBattle) {
    startBattle();
    PlayerProfile::sharedInstance()->setAdsEnabled(true);
    AdBannerManager::showBanner();
    // Marker 6 is the one that shows as HexTile::Marker::Position, as the assertion on the next
    // line confirms before the battle is left.
    map->getTileAt(2, 2)->addMarker(6);
    ASSERT_TRUE(markerShownAt(HexTile::Marker::Position, 2, 2));
    Unit* selected = Unit::getUnitById(1);
    kmtest::TaskLog deselected;
    selected->subscribeTask(6, &deselected);
    getGameContext()->setObject("active.selection", selected);
    gannet::GNRetained<gannet::GNGLProgram> program(new gannet::GNGLProgram());
    // Gives up the reference from new, so that the local holder has the only one. Caching the
    // program adds to the count, and a count of 1 after leaving shows that the cache has dropped
    // its share.
    program->release();
    ResourceManager::sharedInstance()->cacheShaderProgram("cached", program);
    // Message 36 leaves the battle, and its first value says whether to save: 0 here, 1 in the
    // next test.
    dispatch(Message(36, 0, 0));
    EXPECT_EQ(program->retainCount(), 1u) << "the resource caches let go";
    EXPECT_FALSE(markerShownAt(HexTile::Marker::Position, 2, 2));
    EXPECT_EQ(deselected.taskIds, std::vector<int32_t>{6});
    EXPECT_FALSE(AdBannerManager::isBannerVisible());
    EXPECT_EQ(ActionRecorder::peekSharedInstance(), nullptr);
    EXPECT_FALSE(savegameExists(1));
    EXPECT_EQ(PlayerProfile::sharedInstance()->getSaveCount(), 0);
    // The log is a local that ends with this test, so it is taken off the unit while both still
    // exist.
    selected->removeTaskHandler(&deselected);
}

TEST_F(GameSceneEventsTest, LeavingWithSavingSavesUnlessACutsceneOrReplayHoldsTheHud) {
    const struct {
        const char* name;
        bool cutscene;
        bool replay;
        bool saved;
    } cases[] = {{"free", false, false, true}, {"cutscene", true, false, false}, {"replay", false, true, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        startBattle();
        if (test.cutscene) {
            dispatch(Message(4, 0, 0));
        }
        if (test.replay) {
            startLastingReplay(player(0), player(1), 1, 2);
        }
        // Counted just before leaving, so the difference holds nothing that starting the battle
        // may have saved: 1 for the free case, 0 for the other two.
        const int32_t profileSaves = PlayerProfile::sharedInstance()->getSaveCount();
        dispatch(Message(36, 1, 0));
        EXPECT_EQ(savegameExists(1), test.saved);
        EXPECT_EQ(PlayerProfile::sharedInstance()->getSaveCount() - profileSaves, test.saved ? 1 : 0);
        // Removes the file of level 1, slot 0, or the next case would find the save of the free
        // one and count it as its own.
        deleteSavegame(1, 0);
    }
}

TEST_F(GameSceneEventsTest, TheBattleEndingClearsMarksAndSelection) {
    startBattle();
    map->getTileAt(2, 2)->addMarker(6);
    ASSERT_TRUE(markerShownAt(HexTile::Marker::Position, 2, 2));
    kmtest::TaskLog deselected;
    Unit::getUnitById(1)->subscribeTask(6, &deselected);
    getGameContext()->setObject("active.selection", Unit::getUnitById(1));
    dispatch(Message(35, 0, 0));
    EXPECT_FALSE(markerShownAt(HexTile::Marker::Position, 2, 2));
    EXPECT_EQ(deselected.taskIds, std::vector<int32_t>{6});
    // Ending the battle with 35 keeps the recorder, while leaving it with 36 removes it, as the
    // test of leaving without saving shows.
    EXPECT_NE(ActionRecorder::peekSharedInstance(), nullptr);
    Unit::getUnitById(1)->removeTaskHandler(&deselected);
    // The end scene's transition runs to its end: a director ended within it would never let the scene go.
    runFrames(40);
}

TEST_F(GameSceneEventsTest, TheBackKeyPausesOrPressesWhatTheBlockedHudOffers) {
    startBattle();
    GlobalHud* hud = GameScene::getGlobalHud();
    NotificationManager* notifications = NotificationManager::sharedInstance();
    battle->keyBackClicked();
    ASSERT_NE(notifications->getTopPopup(), nullptr) << "free input: the pause popup";
    EXPECT_TRUE(battle->isPaused());
    battle->keyBackClicked();
    finishClosing();
    EXPECT_EQ(notifications->getTopPopup(), nullptr) << "the popup takes the key and closes";
    EXPECT_FALSE(battle->isPaused());

    // Input stays blocked from here to the end, so the key can no longer open the pause popup and
    // acts on the HUD's skip buttons alone. With no button on offer it does nothing.
    blockInput();
    battle->keyBackClicked();
    EXPECT_EQ(notifications->getTopPopup(), nullptr);
    EXPECT_EQ(skipFlashes(hud), 0u);
    startLastingReplay(player(1), player(0), 1, 2);
    battle->keyBackClicked();
    EXPECT_EQ(skipFlashes(hud), 1u) << "the skip-replay button";
    // The press starts the flash but does not end the replay at once; that happens within the next
    // 20 frames, so this check has to come before them.
    EXPECT_TRUE(ActionRecorder::isReplaying());
    runFrames(20);
    EXPECT_FALSE(ActionRecorder::isReplaying()) << "the replay was played back at once";
    runFrames(60);
    EXPECT_EQ(skipFlashes(hud), 0u) << "the flash is gone";
    dispatch(Message(75, 0, 0));
    battle->keyBackClicked();
    EXPECT_EQ(skipFlashes(hud), 1u) << "the skip-cutscene button";
}

TEST_F(GameSceneEventsTest, TheControllersPauseButtonTogglesThePausePopupWhenAllowed) {
    startBattle();
    NotificationManager* notifications = NotificationManager::sharedInstance();
    battle->onPauseButtonPressed("", nullptr);
    EXPECT_EQ(notifications->getTopPopup(), nullptr) << "without the controller manager's pause flag";
    // The flag stays set for the rest of the test, so the missing popups further down come from
    // the cut-scene and from the blocked input, not from the flag.
    ControllerManager::sharedInstance()->setPauseButtonEnabled(true);
    dispatch(Message(4, 0, 0));
    battle->onPauseButtonPressed("", nullptr);
    EXPECT_EQ(notifications->getTopPopup(), nullptr) << "during a cut-scene";
    dispatch(Message(5, 0, 0));
    battle->onPauseButtonPressed("", nullptr);
    EXPECT_NE(notifications->getTopPopup(), nullptr);
    battle->onPauseButtonPressed("", nullptr);
    finishClosing();
    EXPECT_EQ(notifications->getTopPopup(), nullptr);
    blockInput();
    battle->onPauseButtonPressed("", nullptr);
    EXPECT_EQ(notifications->getTopPopup(), nullptr) << "with input blocked";
}

} // namespace
