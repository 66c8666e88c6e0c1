#pragma once

// A battle for tests, headless: level tables written from a description in the test (BattleLevels.h),
// fresh resource and writable folders
// for saves, the placeholder map frames, and a battle scene made new or restored and run as the director's
// scene, frame by frame with a fixed dt and no window; turns are ended as a player's "end turn" does.
// Every singleton a battle touches starts fresh. Rule, AI and save tests build on it. Game tests only.

#include "gannet/base/GNDirector.h"
#include "gannet/support/GNUserDefault.h"
#include "service/input/InputManager.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/FullscreenOverlay.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/map/TouchTimer.h"
#include "src/level/LevelData.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/ITaskHandler.h"
#include "src/object/TaskData.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/scenes/TurnHandler.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/rules/GameSetup.h"
#include "src/script/ScriptManager.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "src/util/AnalyticsEvents.h"
#include "src/units/UnitFactory.h"
#include "src/util/PauseCounters.h"
#include "support/BattleLevels.h"
#include "support/FrameStepper.h"
#include "support/FreshProfile.h"
#include "support/LuaScripts.h"
#include "support/MapFixture.h"
#include "support/OnlineMatch.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kmtest {

// The kit's skeletons of the menu backdrop, which the loading scenes and the pause overlay show, with
// their atlas and its page.
inline void addMenuBackdropSkeletons(const ResourceFolders& folders) {
    for (const char* name : {"artwork.txt", "artwork.png", "Clouds.json", "Reflection1.json", "Reflection2.json",
                             "Planes1.json", "Planes2.json", "Water.json", "Ship1.json", "Ship2.json",
                             "WaterImpact.json"}) {
        const std::string file = std::string("gfx/") + name;
        std::filesystem::create_directories(std::filesystem::path(folders.resourcePath(file)).parent_path());
        std::filesystem::copy_file(std::string(KM_RESOURCE_KIT_DIR) + "/" + file, folders.resourcePath(file));
    }
}

// Records the messages of the ids it listens to as (id, param1, param2), oldest first, and runs a test's
// action on each; unregisters when it goes.
class MessageLog : public kestrelmoor::IGameEventReceiver {
public:
    explicit MessageLog(const std::vector<int32_t>& ids, int32_t priority = 0) {
        for (const int32_t id : ids) {
            kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, id, priority);
        }
    }
    ~MessageLog() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }

    void onGameEvent(kestrelmoor::Message* message) override {
        entries.push_back({message->getId(), message->getParam1(), message->getParam2()});
        if (action) {
            action(message);
        }
    }

    std::vector<std::array<int32_t, 3>> entries;
    std::function<void(kestrelmoor::Message*)> action;
};

// Records the ids of the tasks it is subscribed for, oldest first. Keep it alive as long as the objects.
class TaskLog : public kestrelmoor::ITaskHandler {
public:
    void handleTask(kestrelmoor::TaskData* task) override { taskIds.push_back(task->getId()); }
    int32_t getPriority() const override { return 0; }

    std::vector<int32_t> taskIds;
};

class BattleFixture : public MapFixture {
protected:
    static constexpr int32_t kTank = 0;
    static constexpr int32_t kShip = 1;
    static constexpr int32_t kPlane = 2;
    static constexpr int32_t kTransporter = 3;
    static constexpr int32_t kCarrier = 4;
    static constexpr int32_t kMine = 5;
    static constexpr int32_t kCruiser = 6;
    static constexpr int32_t kTruck = 7;

    void SetUp() override {
        MapFixture::SetUp();
        folders = std::make_unique<ResourceFolders>();
        addMenuBackdropSkeletons(*folders);
        // The script the saved battle's level names, with the callback of its trigger.
        writeMissionScript("mission1", "function onStart() end\n");
        startDirector();
        resetBattleSingletons();
    }

    void TearDown() override {
        endBattle();
        resetBattleSingletons();
        folders.reset();
        MapFixture::TearDown();
    }

    // The frame time of the fixture's director.
    virtual double frameSeconds() const { return 1.0 / 60.0; }

    void startDirector() { startDirector(frameSeconds()); }
    // A fresh director on the test view, stepped by dt; the stepper's start ends the old one, which takes the
    // frames.
    void startDirector(double dt) {
        stepper = std::make_unique<FrameStepper>(dt);
        gannet::GNDirector::sharedDirector()->setOpenGLView(view);
        ASSERT_TRUE(registerPlaceholderMapFrames());
        addSceneFrames();
    }

    // A new director starts with empty frame and texture caches: fixtures add the frames of the scenes
    // their battles lead to.
    virtual void addSceneFrames() {}

    // The kept battle and the director go; the battle's singletons and the level tables stay.
    void endBattle() {
        battle.reset();
        stepper.reset();
        // Messages a battle queued hold its players; none may reach the next battle.
        for (int i = 0; i < 16; ++i) {
            kestrelmoor::GameEventDispatcher::sharedInstance()->update(0.0f);
        }
    }

    // For a test that builds one battle after another: nothing of the last one stays.
    void nextBattle() {
        endBattle();
        resetBattleSingletons();
        resetGame();
        startDirector();
    }

    // For a test that restores what a battle saved: the level tables, the files and the profile stay.
    void restartDirector() {
        endBattle();
        startDirector();
    }

    static void resetBattleSingletons() {
        kestrelmoor::resetGameLayer();
        removePlayerFiles();
    }

    // Loads the battle types (and the extra ones), the factions and the levels (one campaign, in the given
    // order).
    static void loadBattleLevels(const std::vector<BattleLevel>& levels, const std::string& extraTypes = "") {
        loadDescription(battleLevelsDescription(levels, extraTypes));
    }

    static kestrelmoor::GameSetup setupOf(int32_t gameMode, int32_t faction = 1, int32_t startGold = 0) {
        kestrelmoor::GameSetup setup;
        setup.gameMode = gameMode;
        setup.faction = faction;
        setup.startGold = startGold;
        return setup;
    }

    // A new battle of the level, kept in battle; null when it cannot be built. Without its mission script
    // when withoutLevelScript is set.
    kestrelmoor::GameScene* newBattle(int32_t levelId, const kestrelmoor::GameSetup& setup,
                                      mvutil::TurnbasedMatch* match = nullptr) {
        if (withoutLevelScript) {
            kestrelmoor::LevelData::dropScriptForTesting(levelId);
        }
        battle = kestrelmoor::GameScene::create(levelId, setup, match, false);
        return battle.get();
    }

    // The battle of the level's save file, kept in battle; null when it cannot be restored.
    kestrelmoor::GameScene* restoredBattle(int32_t levelId, int32_t slot = 0) {
        battle = kestrelmoor::GameScene::createFromSave(levelId, slot, false);
        return battle.get();
    }

    // A mission script under "lua/" of the resource folder, as a level names it.
    void writeMissionScript(const std::string& name, const std::string& code) const {
        folders->addResource("lua/" + name, code);
    }

    // The first result of Lua code in the running mission script's state, as text ("error: ..." when it
    // fails, "no script" without a script manager).
    static std::string evalScript(const std::string& code) {
        kestrelmoor::ScriptManager* script = kestrelmoor::ScriptManager::sharedInstance();
        if (!script || !script->getEngine()) {
            return "no script";
        }
        return evalLua(script->getEngine()->getLuaStack()->getLuaState(), code);
    }

    // Shows the kept battle as the director's scene: after one frame it has entered the stage.
    void runBattle() {
        gannet::GNDirector::sharedDirector()->runWithScene(battle);
        runFrames(1);
    }

    // Frames of the fixed dt: the scheduler, queued messages (one a frame), actions, a drawing.
    void runFrames(int count) { stepper->step(count); }

    kestrelmoor::Player* activePlayer() const {
        return dynamic_cast<kestrelmoor::Player*>(kestrelmoor::getGameContext()->getObject("active.player"));
    }

    // The active player ends its turn as the end-turn button does (8, then 100) and the turn-change screen
    // is played through: its play button is tapped when it shows, a replay runs in fast playback. The next
    // player's turn has begun when this returns, and a human's with the screen gone. A computer ends its
    // turn itself; the screen after it is played through the same way.
    void endTurn() {
        kestrelmoor::Player* ending = activePlayer();
        MessageLog started({6});
        if (!ending || !ending->isComputer()) {
            kestrelmoor::PlayerMessage request(8, 0, 0, ending);
            kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&request);
        }
        kestrelmoor::dispatchMessageNow(100);
        kestrelmoor::TurnHandler* turns = battle ? battle->getTurnHandler() : nullptr;
        // Generous: a replay in fast playback and the screen's fades take a few seconds of frames at most,
        // but the computer's squads act within a processor-time budget a frame, so on a loaded machine its
        // turn spreads over many more frames.
        for (int frame = 0; frame < 60 * 120 && turns; ++frame) {
            runFrames(1);
            kestrelmoor::ActionRecorder* recorder = kestrelmoor::ActionRecorder::peekSharedInstance();
            if (recorder && recorder->isReplayMode() && !recorder->isPlayingBack()) {
                recorder->startPlayback();
            }
            if (turns->isPlayButtonShown()) {
                turns->getOverlay()->performTap();
            }
            kestrelmoor::Player* next = activePlayer();
            const bool begun = !started.entries.empty() && next != ending;
            if (begun && (!next || !next->isHuman() || !turns->isShowingTurnScreen())) {
                return;
            }
        }
        // A battle the computer won or lost in its turn (state 2) may end without a next turn.
        if (kestrelmoor::getGameContext()->getInt("game.state") == 2) {
            return;
        }
        ADD_FAILURE() << "the next turn did not begin (game state "
                      << kestrelmoor::getGameContext()->getInt("game.state") << ")";
    }

    // A replay for the viewer that lasts: its one record, a sonar ping of a unit without a sonar (shown, as
    // the pinged unit exists), waits up to the recorder's time-out for a follow-up that does not come.
    void startLastingReplay(kestrelmoor::Player* viewer, kestrelmoor::Player* previous, int32_t unitId,
                            int32_t pingedId) {
        kestrelmoor::RecorderSaveRecord turn;
        kestrelmoor::RecordedAction ping;
        ping.type = 23;
        ping.unitId = unitId;
        ping.otherId = pingedId;
        turn.actions = {ping};
        kestrelmoor::ActionRecorder::sharedInstance()->applySaveData(turn);
        kestrelmoor::TwoPlayerMessage replay(2, 0, 0, viewer, previous);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&replay);
    }

    // An online match "m1" of "p-me" (this device's player, the current participant) and "p-you", kept in
    // onlineMatch.
    mvutil::TurnbasedMatch* startOnlineMatch(int status = 1) {
        onlineMatch = makeOnlineMatch(status);
        return onlineMatch.get();
    }

    // The bytes of a file in the writable folder.
    std::vector<unsigned char> writableBytes(const std::string& name) const { return folders->writable.read(name); }

    // The battles newBattle builds leave out their level's mission script (tests of the battle alone on a
    // level that has one).
    bool withoutLevelScript = false;
    std::unique_ptr<ResourceFolders> folders;
    std::unique_ptr<FrameStepper> stepper;
    gannet::GNRetained<kestrelmoor::GameScene> battle;
    gannet::GNRetained<mvutil::TurnbasedMatch> onlineMatch;
};

} // namespace kmtest
