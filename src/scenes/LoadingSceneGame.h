#pragma once

// The scene between the menus and a battle: it swaps the menu sheets for the battle sheets one a frame,
// loads the unit and tile tables when they are missing and the animations every time, builds the battle
// (new, from its save file or from an online match) and waits for the player's press of play before it
// fades over. A battle that cannot be built shows an error and a back button. For online matches it first
// gets the match from the multiplayer service, reads the head of its match file (written by the other
// device: untrusted) and shows the versus screen; a match that has ended leads to its result screen
// instead of the battle. Main thread only.

#include "gannet/base/GNRetained.h"
#include "service/input/InputDelegate.h"
#include "src/menus/LoadingScene.h"
#include "src/profile/MyMultiplayerDelegate.h"
#include "src/rules/GameSetup.h"
#include "src/util/DisplayNames.h"

#include <cstdint>
#include <string>

namespace mvutil {
class MultiplayerParticipant;
class TurnbasedMatch;
} // namespace mvutil

namespace kestrelmoor {

class ControlHandler;
class GameScene;
struct MatchHeader;
class MenuButton;
class Spinner;
class Subtitle;

class LoadingSceneGame : public LoadingScene, public MyMultiplayerDelegate, public mvutil::InputDelegate {
public:
    // The steps of the loading that are not plain loading steps.
    enum Step {
        kStepWaitForMatch = 1,
        kStepUnloadSheets = 4,
        kStepLoadSheets = 5,
        kStepLoadTables = 6,
        kStepCreateBattle = 7,
        kStepBattleReady = 8,
        kStepLeaving = 9,
        kStepShowBack = 10,
        kStepWaitForButton = 11,
    };
    // Tags of the status text and the error text.
    static constexpr int kStatusTextTag = 101;
    static constexpr int kErrorTextTag = 102;
    // The tag the scene's own multiplayer answers carry.
    static constexpr const char* kMultiplayerTag = "LoadingSceneGame";
    // Display names from the multiplayer service are cut to this many characters.
    static constexpr size_t kMaxDisplayNameLength = kestrelmoor::kMaxDisplayNameLength;

    ~LoadingSceneGame() override;

    // A new battle. Autoreleased; null when the scene cannot be made.
    static LoadingSceneGame* create(int32_t levelId, const GameSetup& setup, bool showAi);
    // The battle of the level's save file (game modes 0 and 1).
    static LoadingSceneGame* createFromSave(int32_t levelId, int32_t slot, int32_t gameMode, bool showAi);
    // An online match the service has reported; a rematch is handled as the answer to a rematch request.
    static LoadingSceneGame* createWithMatch(mvutil::TurnbasedMatch* match);
    // An online match the player picks from the service's list.
    static LoadingSceneGame* createForCurrentMatch();

    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void keyBackClicked() override;

    void onStartTurnbasedGameSuccess(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    void onStartTurnbasedGameFailure(const std::string& moduleId, bool cancelled) override;
    void onRequestRematchSuccess(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    void onRequestRematchFailure(const std::string& moduleId, const std::string& matchId) override;
    void onResumeMatchSuccess(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    void onResumeMatchFailure(const std::string& moduleId, bool cancelled) override;

    void onControllerConnected(const std::string& moduleId, mvutil::InputDevice* device) override;
    void onControllerDisconnected(const std::string& moduleId, mvutil::InputDevice* device) override;
    void onPauseButtonPressed(const std::string& moduleId, mvutil::InputDevice* device) override;
    void onButtonPressed(const std::string& moduleId, mvutil::InputDevice* device, int button) override;
    // Codes 1 to 4 do nothing; 8 is the back key; any other presses the button.
    void onButtonReleased(const std::string& moduleId, mvutil::InputDevice* device, int button) override;
    void onAxisChanged(const std::string& moduleId, mvutil::InputDevice* device, int axis, float value,
                     float previousValue) override;

    // What the scene holds, for those who look at it.
    int32_t getLevelId() const { return mLevelId; }
    const GameSetup& getGameSetup() const { return mGameSetup; }
    bool isLoadingSavedBattle() const { return mLoadFlag; }
    bool isMatchEnded() const { return mMatchEnded; }
    bool hasLocalPlayerWon() const { return mLocalWon; }
    bool isTouchActive() const { return mTouchActive; }
    mvutil::TurnbasedMatch* getMatch() const { return mMatch.get(); }
    GameScene* getGameScene() const { return mGameScene.get(); }
    MenuButton* getActionButton() const { return mActionButton.get(); }
    MenuButton* getStoreButton() const { return mStoreButton.get(); }
    // The status (tag 101) and error (tag 102) texts; null when absent.
    Subtitle* getStatusText() const;
    Subtitle* getErrorText() const;

    // The opponent's faction among the sides of the scene's level, the first "Neutral" side left out: the
    // first side, or the second when the first is the local faction. -1 when the level has fewer than two
    // sides that are not "Neutral".
    int32_t getOpponentFaction(int32_t localFaction) const;

    // What the button does: on to the battle (or the ended match's result) once it is ready, back to the
    // menus once loading failed.
    void pressActionButton();

private:
    int32_t getGameMode() const { return mGameSetup.gameMode; }
    void buildScreen();
    void askServiceForMatch();
    void createBattle();
    void removeSpinner();
    void showStatusText(const std::string& text);
    void showError(const char* textKey);
    void showActionButton(bool back);
    void appear(MenuButton* button);
    void leaveForMenus();
    void changeScene(gannet::GNScene* scene);
    void showMatchResult();

    // Writes the turn data to the match file; false when it cannot be written.
    bool storeMatchData(mvutil::TurnbasedMatch* match);
    bool isSignedInPlayer(mvutil::MultiplayerParticipant* participant) const;
    // The participant status of the signed-in player; -1 when the match does not list them.
    int signedInParticipantStatus() const;
    void keepMatch(mvutil::TurnbasedMatch* match);
    // The level and the set-up of a match file's head.
    void takeSetUpOf(const MatchHeader& header);
    void showVersusScreen(int32_t localFaction, int32_t opponentFaction);
    void showUpdateRequiredScreen();

    gannet::GNRetained<MenuButton> mActionButton;
    gannet::GNRetained<MenuButton> mStoreButton;
    gannet::GNRetained<Spinner> mSpinner;
    gannet::GNRetained<ControlHandler> mControlHandler;
    bool mLoadFlag = false;
    bool mShowAi = false;
    bool mTouchActive = false;
    bool mMatchEnded = false;
    bool mLocalWon = false;
    int32_t mLevelId = -1;
    int32_t mSaveSlot = -1;
    GameSetup mGameSetup;
    gannet::GNRetained<mvutil::TurnbasedMatch> mMatch;
    gannet::GNRetained<GameScene> mGameScene;
    // Read from the match file for an ended match's result.
    std::string mWinnerParticipantId;
};

} // namespace kestrelmoor
