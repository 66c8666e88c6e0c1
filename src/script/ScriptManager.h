#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/IGameEventReceiver.h"
#include "src/script/AbstractScriptTask.h"
#include "src/script/ScriptSaveRecord.h"
#include "src/util/IBattleScript.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct lua_State;

namespace gannet {
class GNLuaEngine;
}

namespace kestrelmoor {

class GameScene;
class HexMap;
class HexTile;
class ScriptPopup;
class TextLengthCalculator;
class TriggerData;
class TutorialController;
class Unit;

// Runs the level's mission script: loads it from "lua/" into the engine's Lua state, turns the game's
// messages into calls of the script's trigger callbacks, keeps the script tasks that run and the values the
// script stores, and writes its block of the battle save. A node only so that actions run on it and pause
// with the game; it is never in the scene graph (the battle scene calls onEnter and onExit). At most one at
// a time. Main thread only.
class ScriptManager : public gannet::GNNode, public IGameEventReceiver, public IBattleScript {
public:
    ~ScriptManager() override;

    // Null while the battle has no script.
    static ScriptManager* sharedInstance();
    // Makes the manager and runs init; nothing (false) when one exists. True when the script ran; a manager
    // whose script did not run stays until purged (with its battle), listening to nothing.
    static bool create(GameScene* scene, bool resumed);
    // Stops and deletes the manager.
    static void purge();
    // Forgets the computer opponent's attack priorities that scripts set; those the defend orders gave stay.
    static void clearAiAttackPriorities();
    // The computer opponent's target priority of a unit template (byTemplate) or of one unit; -100 or less
    // keeps it from ever being attacked.
    static void setAiAttackPriority(int32_t id, int32_t priority, bool byTemplate);
    static int32_t getAiAttackPriorityUnitId(int32_t unitId);
    static int32_t getAiAttackPriorityTemplateId(int32_t templateId);

    // The computer opponent's squads and orders as scripts steer them; each does nothing (or answers -1)
    // without a computer player or with an unknown squad. A tile needs a non-zero column and row; a radius
    // beyond the map counts as the map's size. The new order's id, or -1.
    static int32_t addOrder(int32_t squadId, int32_t column, int32_t row, int32_t unitId, int32_t radius,
                            int32_t type);
    static void enableOrderFlag(int32_t orderId, int32_t flag);
    static void disableOrderFlag(int32_t orderId, int32_t flag);
    static void removeOrder(int32_t squadId, int32_t orderId);
    static void removeAllOrders(int32_t squadId);
    static int32_t getSquadOrderCount(int32_t squadId);
    // The unit id of the receiving squad's leader, or -1.
    static int32_t mergeSquads(int32_t fromSquad, int32_t intoSquad);
    static void setSquadCamouCount(int32_t squadId, int32_t count);
    static void setSquadFortifyCount(int32_t squadId, int32_t count);

    // Battle values the script changes. A player index is one into "player.list"; one outside it does
    // nothing (or answers false).
    void gainGold(int32_t playerIndex, int32_t amount);
    // Only player 0 earns the battle's experience.
    void gainXP(int32_t playerIndex, int32_t xp);
    // flag: reveal (true) or fog again (false), with the fade.
    void revealFogOfWar(int32_t column, int32_t row, int32_t radius, bool flag);
    // The first tile within the radius that is hidden with all six neighbours, then those neighbours in
    // directions 0 to 5; empty when none is. Hidden is unseen by the active player (bySight) or unrevealed
    // for everyone.
    std::vector<HexTile*> getNearestFogArea(int32_t column, int32_t row, int32_t radius, bool bySight) const;
    // -1 without a turn handler.
    int32_t getCurrentTurn() const;
    int32_t getCurrentRound() const;
    // Calls the function now on the player's own turn, else at the start of that player's next turn.
    void runForPlayer(int32_t playerIndex, const std::string& functionName);
    bool noUnitsLeft(int32_t playerIndex) const;
    // The first entry is the player index and also counts as a template id; false for an empty list.
    bool noUnitsLeftExt(const std::vector<int32_t>& list) const;
    // Ends the active player's turn (nothing to end without one); the profile's animation speed returns.
    void endTurn();
    void enableAICalculation();
    void disableAICalculation();
    // Only while the battle runs ("game.state" 1).
    void endGame();

    // A record of the type, its filter values (the rest -1), callback and name.
    void addTrigger(int type, const std::vector<int32_t>& params, bool stopsUnit,
                    const std::string& callbackName, const std::string& triggerName);
    void removeTrigger(const std::string& triggerName);
    void removeAllTriggers();

    // The missions; a getter answers -1, a setter does nothing, for an id without a mission.
    void prepareMissionText();
    void addMissionTextParameter(const std::string& key, const std::string& value);
    void createMission(int32_t id, bool primary, const std::string& textKey);
    void removeMission(int32_t id);
    int32_t getMissionStatus(int32_t id) const;
    void setMissionStatus(int32_t id, int32_t status);
    int32_t getMissionProgress(int32_t id) const;
    void setMissionProgress(int32_t id, int32_t progress);
    int32_t getMaxMissionProgress(int32_t id) const;
    void setMaxMissionProgress(int32_t id, int32_t maximum);
    void setMissionXp(int32_t id, int32_t xp);

    // Loads and runs the level's script, then listens to the game; on a new battle also calls the level's
    // game-start callbacks. False, listening to nothing, when the script cannot run.
    using gannet::GNNode::init;
    bool init(GameScene* scene, bool resumed);
    // True when the file ran.
    bool runScriptFile(const std::string& path);
    // Calls the global Lua function with the parameters queued on the engine, in a coroutine of its own.
    bool callFunction(const std::string& functionName);
    // True only while fastForward runs: animations then end at once.
    bool isScriptRunning() const override { return mSkipping; }
    // Finishes every running wait and task at once.
    void fastForward() override;
    void setPlayingBack(bool playingBack) override { mPlayingBack = playingBack; }
    bool isPlayingBack() const override { return mPlayingBack; }
    // Whether the running script is told of a playback; false without one.
    static bool playsBack() { return sharedInstance() && sharedInstance()->mPlayingBack; }
    // Calls the Lua function now, or when the running fast-forward ends.
    void continueAfterCutscene(const std::string& functionName);

    // False for a null task; the task is retained under the name.
    bool addTask(const std::string& name, AbstractScriptTask* task);
    bool hasTask(const std::string& name) const;
    // Drops the task of the name, then calls its callback or releases its wait id.
    void onTaskFinished(const std::string& name);
    // The report of sleep task n ("sleep_" and n).
    void onSleepFinished(int32_t taskNumber);

    // How a task command was given: with the Lua function to call when the task ends, or with the id a
    // script coroutine (of the state) may wait for, and whether it waits now.
    struct Launch {
        std::string callbackName;
        int waitId = 0;
        lua_State* state = nullptr;
        bool wait = false;
    };
    // The task commands: each starts its task under its name, unless a task of that name runs or the task
    // cannot be made (an unknown unit, one that cannot act so); while fast-forwarding the task finishes at
    // once unless the script waits for it.
    void moveUnit(int32_t unitId, int32_t column, int32_t row, const Launch& launch);
    void attackUnit(int32_t attackerId, int32_t targetId, const Launch& launch);
    void captureUnit(int32_t unitId, int32_t targetId, const Launch& launch);
    void supplyUnit(int32_t supplierId, int32_t targetId, const Launch& launch);
    void loadUnitIntoTransporter(int32_t transporterId, int32_t unitId, const Launch& launch);
    void unloadUnitFromTransporter(int32_t transporterId, int32_t unitId, int32_t column, int32_t row,
                                   const Launch& launch);
    void removeUnit(int32_t unitId, const Launch& launch);
    void activateSonar(int32_t unitId, const Launch& launch);
    void moveCamera(int32_t column, int32_t row, float zoom, float seconds, const Launch& launch);
    void sleep(float seconds, const Launch& launch);
    // Also finishes the task at once while a computer player is active. False exactly when it finished the
    // new task at once.
    bool transformUnit(int32_t unitId, int32_t column, int32_t row, int32_t transformationIndex,
                       const Launch& launch);

    // One-step unit orders, sent as tasks; nothing for an unknown unit.
    static void camouflageUnit(int32_t unitId);
    static void rotateUnit(int32_t unitId, int32_t direction);
    static void fortifyUnit(int32_t unitId);
    static void detectMines(int32_t unitId);
    static void attackUnitAOE(int32_t unitId, int32_t column, int32_t row);
    static void enableComponent(int32_t unitId, int32_t typeId, int32_t componentId);
    static void disableComponent(int32_t unitId, int32_t typeId, int32_t componentId);

    // The tasks' reports, by the numbers their names are made of.
    void onMoveUnitFinished(int32_t unitId);
    void onAttackUnitFinished(int32_t attackerId, int32_t targetId);
    void onCaptureUnitFinished(int32_t unitId, int32_t targetId);
    void onSupplyUnitFinished(int32_t supplierId, int32_t targetId);
    void onTransportLoadUnitFinished(int32_t transporterId, int32_t unitId);
    void onTransportUnloadUnitFinished(int32_t transporterId, int32_t unitId);
    void onRemoveUnitFinished(int32_t unitId);
    void onSonarFinished(int32_t unitId);
    void onTransformUnitFinished(int32_t unitId, int32_t transformationIndex);
    void onMoveCameraFinished(int32_t taskNumber);

    void storeValue(const std::string& key, int32_t value) { mStoredValues[key] = value; }
    // -1 for a missing key.
    int32_t getValue(const std::string& key) const;
    void deleteValue(const std::string& key) { mStoredValues.erase(key); }
    const std::map<std::string, int32_t>& getStoredValues() const { return mStoredValues; }

    void save(const SaveWriteContext& context) const;
    // False, nothing changed, when the block does not check out.
    bool load(const SaveReadContext& context);
    void getSaveData(ScriptSaveRecord* record) const;
    // The stored values become the record's; older saves' deferred calls go to their players (a call for an
    // index outside "player.list" is dropped).
    void applySaveData(const ScriptSaveRecord& record);

    void onGameEvent(Message* message) override;
    GameScene* getScene() const { return mScene; }
    gannet::GNLuaEngine* getEngine() const { return mEngine.get(); }

    // Subtitles of style 2 on the HUD; none while fast-forwarding.
    void displaySubtitle(const std::string& key);
    // Shown for the text's reading time, after which the callback is called or the wait id released (also
    // while fast-forwarding, when nothing is shown).
    void displaySubtitleAuto(const std::string& key, const std::string& callbackName, int waitId, lua_State* L);
    void dismissSubtitle();
    static TextLengthCalculator* getTextLengthCalculator();

    // Cutscene mode is a flag: a second start does nothing, so one stop ends it.
    void startCutscene();
    void stopCutscene();
    // Input and the HUD's end-turn button and two panels; nested.
    void blockUI(bool block);
    void blockInteractionButton(int32_t button);
    void unblockInteractionButton(int32_t button);

    void preparePopupText();
    void addPopupTextParameter(const std::string& name, const std::string& value);
    // Nothing while a script popup is open; each button calls its Lua function when it names one.
    void displayPopup(const std::string& key, const std::string& confirmCallbackName,
                      const std::string& cancelCallbackName);
    ScriptPopup* getPopup() const { return mPopup.get(); }

    // The tutorial finger and its shadow on the map, floating above the tile; with a game controller the
    // hint of button 6 stands in for it. A unit counts at its transporter's tile while loaded.
    void showFingerAtTile(int32_t column, int32_t row, float delaySeconds);
    void showFingerAtUnit(int32_t unitId, float delaySeconds);
    void moveFingerToTile(int32_t column, int32_t row);
    void moveFingerToUnit(int32_t unitId);
    void clickFinger();
    void loopFingerClicks(float intervalSeconds);
    void stopFingerClicks();
    void hideFinger();
    gannet::GNSprite* getFinger() const { return mFinger.get(); }
    gannet::GNSprite* getFingerShadow() const { return mFingerShadow.get(); }

    // The controller-button hint; buttons 5 to 8 only.
    void showControllerButtonAtTile(int32_t button, int32_t column, int32_t row, float delaySeconds);
    void showControllerButtonAtUnit(int32_t button, int32_t unitId, float delaySeconds);
    void hideControllerButton();
    TutorialController* getControllerHint() const { return mControllerHint.get(); }

private:
    ScriptManager() = default;

    // One matching pass over the trigger list: every record not removed whose test passes fires, unless a
    // recorded turn is being replayed.
    template <typename Matches, typename Fire> void matchTriggers(const Matches& matches, const Fire& fire);
    // A pass over the records of the type whose test passes, each called with the queued arguments.
    template <typename Matches, typename QueueArguments>
    void fireTriggers(int type, const Matches& matches, const QueueArguments& queueArguments);
    void onTurnStart(Message* message);
    void onTurnMessage(Message* message, int type);
    void onUnitMessage(Message* message, int type);
    void onInteractionMessage(Message* message, int type);
    void onAttackMessage(Message* message);
    void onMoveStep(Message* message);
    void onAiMessage(Message* message, int phase);
    void onDefendMessage(Message* message, int type);
    void onMineMessage(Message* message);
    void pause();
    void resume();
    void pushUnit(Unit* unit);
    // Registers and starts the task made by create, unless a task of the name runs or create gives null.
    // True when it finished the task at once (while fast-forwarding, or when finishAtOnce).
    template <typename Create>
    bool launchTask(const std::string& name, const Launch& launch, const Create& create,
                    bool finishAtOnce = false);
    // A task of two unit ids, named by the prefix and both ids, reporting through report.
    template <typename Task>
    void launchPairTask(const char* prefix, int32_t first, int32_t second,
                        void (ScriptManager::*report)(int32_t, int32_t), const Launch& launch);
    void launchSleep(float seconds, const std::string& callbackName, int waitId, lua_State* L);
    // A negative time keeps it shown.
    void showScriptSubtitle(const std::string& key, float seconds);
    void onPopupButton(bool confirmed);
    void startFingerBobbing();
    void removeFingerNow();
    void hideHints();

    gannet::GNRetained<gannet::GNLuaEngine> mEngine;
    GameScene* mScene = nullptr;
    std::string mPendingContinuation;
    std::map<std::string, int32_t> mStoredValues;
    std::map<std::string, gannet::GNRetained<AbstractScriptTask>> mTasks;
    bool mSkipping = false;
    bool mPlayingBack = false;
    gannet::GNRetained<gannet::GNSprite> mFinger;
    gannet::GNRetained<gannet::GNSprite> mFingerShadow;
    gannet::GNRetained<TutorialController> mControllerHint;
    gannet::GNRetained<ScriptPopup> mPopup;
    // Tells the buttons of this manager's popup from those of a popup it no longer holds.
    int32_t mPopupSerial = 0;
    gannet::GNRetained<HexMap> mHexMap;
    bool mRestoreAnimationSpeed = true;
    bool mUpdateScheduled = false;
    int32_t mSleepCounter = 0;
    int32_t mMoveCameraCounter = 0;
};

} // namespace kestrelmoor
