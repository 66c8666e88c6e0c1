#pragma once

// The scene in which one battle is built and played: a new battle from a level, a battle restored from its
// level save file, or an online match restored from its match file. It owns the battle's top-level
// objects (players, hex map, rule, turn, neutral and counter-attack handlers, HUD), publishes the battle's
// state in the global context, answers the broadcast events, the back key and game controllers, keeps the
// gold pot and the battle's experience, and writes and reads the battle save. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/layers_scenes/GNScene.h"
#include "service/input/InputDelegate.h"
#include "src/object/IGameEventReceiver.h"
#include "src/rules/GameSetup.h"
#include "src/util/IBattleScene.h"
#include "src/util/SaveFiles.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gannet {
class GNArray;
}

namespace mvutil {
class TurnbasedMatch;
}

namespace kestrelmoor {

class BattleReports;
class CounterAttackHandler;
class DataInputStream;
class DataOutputStream;
class GameEndHandler;
class GlobalHud;
class HexMap;
class HexTile;
class MPDestroyAllHandler;
class NeutralHandler;
class Player;
class TurnHandler;

class GameScene : public gannet::GNScene,
                  public gannet::GNKeypadDelegate,
                  public IGameEventReceiver,
                  public mvutil::InputDelegate,
                  public IBattleScene {
public:
    // The marker of the controller cursor.
    static constexpr int32_t kControllerCursorMarker = 42;

    GameScene();
    ~GameScene() override;

    // Autoreleased; null, with the scene torn down, when the battle cannot be built. showAi is kept under
    // "ai.show".
    static GameScene* create(int32_t levelId, const GameSetup& setup, mvutil::TurnbasedMatch* match, bool showAi);
    // From the level save file of the slot.
    static GameScene* createFromSave(int32_t levelId, int32_t slot, bool showAi);
    // From the match file of the online match.
    static GameScene* createWithMatch(mvutil::TurnbasedMatch* match);

    // Runs every frame and does nothing.
    void update(float dt) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void cleanup() override;

    void onGameEvent(Message* message) override;
    void onControllerConnected(const std::string& moduleId, mvutil::InputDevice* device) override;
    void onControllerDisconnected(const std::string& moduleId, mvutil::InputDevice* device) override;
    void onPauseButtonPressed(const std::string& moduleId, mvutil::InputDevice* device) override;
    void onButtonPressed(const std::string& moduleId, mvutil::InputDevice* device, int button) override;
    void onButtonReleased(const std::string& moduleId, mvutil::InputDevice* device, int button) override;
    void onAxisChanged(const std::string& moduleId, mvutil::InputDevice* device, int axis, float value,
                     float previousValue) override;
    void keyBackClicked() override;

    int32_t getGameMode() const override { return mGameSetup.gameMode; }
    bool isSinglePlayer() const override { return getGameMode() == GameSetup::kSinglePlayer; }
    bool isMultiplayer() const override {
        return getGameMode() == GameSetup::kLocalMultiplayer || getGameMode() == GameSetup::kOnlineMatch;
    }
    int32_t getLevelId() const override { return mLevelId; }
    mvutil::TurnbasedMatch* getMatch() const override { return mMatch.get(); }
    const GameSetup* getGameSetup() const { return &mGameSetup; }
    bool isTutorial() const override { return mTutorial; }
    TurnHandler* getTurnHandler() const { return mTurnHandler.get(); }
    HexMap* getHexMap() const { return mHexMap.get(); }
    gannet::GNArray* getPlayers() const { return mPlayers.get(); }
    // An online match whose status says it has ended.
    bool isOnlineMatchEnded() const override;
    Player* getLocalPlayer() const override;
    // The profile's gold and experience in game modes 0 and 2; 0 in local multiplayer.
    int32_t getMatchStartGold() const;
    int32_t getProfileXp() const override;
    bool isSceneRunning() const override { return isRunning(); }
    bool isShowingTurnScreen() const override;
    bool clearPendingInterstitial() override;
    void submitTurnOnLeaving() override;
    bool isPaused() const { return mPaused; }
    int32_t getSaveSlot() const { return mSaveSlot; }
    int32_t getSaveVersion() const { return mSaveVersion; }

    // The battle's HUD; null between battles.
    static GlobalHud* getGlobalHud();
    // Of the local player; 0 without one.
    static int32_t getLocalPlayerUnitsKilled();
    static int32_t getLocalPlayerMatchGold();
    // Purges what a battle leaves when it goes: the script, mission and trigger managers, the recorder and
    // the interaction buttons' handler.
    static void purgeBattleSingletons();

    // The scene takes game-controller input (registered with the input manager) while it is on stage.
    bool isInputDelegateActive() const override { return mInputDelegateActive; }
    void setInputDelegateActive(bool active) override { mInputDelegateActive = active; }
    void addInputDelegate() override;
    void removeInputDelegate() override;
    // Set while a unit is in an interaction mode; the HUD clears it.
    bool isInteractionModeActive() const { return mInteractionModeActive; }
    void setInteractionModeActive(bool active) override { mInteractionModeActive = active; }

    // The controller cursor: the tile with the selection marker, announced with messages 117 (the tile
    // left) and 116 (the tile selected, only while a controller is connected).
    void selectTile(HexTile* tile);
    // Nothing for a place off the map.
    void selectTileAt(int32_t column, int32_t row);
    HexTile* getSelectedTile() const { return mSelectedTile; }
    void setControllerCursorEnabled(bool enabled) { mControllerCursorEnabled = enabled; }
    bool isControllerCursorEnabled() const { return mControllerCursorEnabled; }
    bool isControllerConnected() const { return mControllerConnected; }

    // The pot grows by the amount; a growth is shown (message 91 with both figures rounded).
    void addToGoldPot(float amount) override;
    float getGoldPot() const override { return mGoldPot; }
    int32_t getXpTotal() const { return mXpTotal; }
    void addXp(int32_t xp) { mXpTotal += xp; }
    void setXpTotal(int32_t xp) { mXpTotal = xp; }
    // The local player's gold and experience go to the profile (not in a tutorial).
    void saveProfileProgress() override;
    // What the end screen settles: the profile's gold and (when higher) experience; not in local multiplayer.
    void storeBattleResult(int32_t xp, int32_t gold);

    // Writes the battle to its level save file or match file; a tutorial is never saved. A save that fails
    // leaves the old file and the round marker as they were.
    void saveGame() override;
    void writeSave(DataOutputStream* stream, int32_t version);
    // Rebuilds the battle from a save stream; false for a null stream and for any content that does not
    // check out (the file may come from another device), the refusal logged with the path.
    bool loadFromStream(DataInputStream* stream, const std::string& path, bool showAi);
    // The local player won the online match (its reward is then settled).
    void setMatchWonMark() { mResultShown = true; }
    bool getMatchWonMark() const { return mResultShown; }
    void setWinnerParticipantId(const std::string& participantId) { mWinnerParticipantId = participantId; }
    const std::string& getWinnerParticipantId() const { return mWinnerParticipantId; }

private:
    // The save takes the battle's fields and builds a battle from a save record.
    friend class BattleSave;

    bool initNewBattle(int32_t levelId, const GameSetup& setup, mvutil::TurnbasedMatch* match, bool showAi);
    bool initFromSave(int32_t levelId, int32_t slot, bool showAi);
    bool initWithMatch(mvutil::TurnbasedMatch* match);

    void resetBattleContext();
    bool createPlayers(bool showAi);
    void createMapAndHandlers();
    bool createHud();
    void placeLevelUnits();
    void startBattle();
    void announceGameStart(int32_t restored);

    void showSelectionMarker();
    void hideSelectionMarker(HexTile* tile);
    void clearBattleMarks();
    void onTurnBegins(Message* message);
    void onLeaveBattle(int32_t saveFirst);
    void onUnitDealt(Message* message);
    void onUnitDestroyed(Message* message);

    int32_t mLevelId = 0;
    GameSetup mGameSetup;
    gannet::GNRetained<mvutil::TurnbasedMatch> mMatch;
    gannet::GNRetained<HexMap> mHexMap;
    gannet::GNRetained<gannet::GNArray> mPlayers;
    gannet::GNRetained<MPDestroyAllHandler> mDestroyAllHandler;
    gannet::GNRetained<GameEndHandler> mGameEndHandler;
    gannet::GNRetained<TurnHandler> mTurnHandler;
    gannet::GNRetained<CounterAttackHandler> mCounterAttackHandler;
    gannet::GNRetained<NeutralHandler> mNeutralHandler;
    std::unique_ptr<BattleReports> mReports;
    float mGoldPot = 0.0f;
    int32_t mSaveSlot = 0;
    int32_t mSaveVersion = kSaveVersion;
    int32_t mXpTotal = 0;
    bool mTutorial = false;
    bool mPaused = false;
    bool mExited = false;
    bool mResultShown = false;
    std::string mWinnerParticipantId;
    bool mControllerConnected = false;
    bool mControllerCursorEnabled = true;
    // Not retained: the map holds its tiles.
    HexTile* mSelectedTile = nullptr;
    HexTile* mPreviousTile = nullptr;
    bool mInputDelegateActive = false;
    bool mInteractionModeActive = false;
    bool mOffStage = false;
    bool mFirstEnter = true;
};

} // namespace kestrelmoor
