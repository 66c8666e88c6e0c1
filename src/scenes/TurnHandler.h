#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "service/interstitial/InterstitialDelegate.h"
#include "src/object/IGameEventReceiver.h"
#include "src/profile/MyMultiplayerDelegate.h"
#include "src/scenes/TurnSaveRecord.h"
#include "src/util/IBattleTurns.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <functional>
#include <string>

namespace gannet {
class GNArray;
class GNNode;
}

namespace mvutil {
class TurnbasedMatch;
}

namespace kestrelmoor {

class FullscreenOverlay;
class GameScene;
class MenuButtonSprite;
class Player;
class Subtitle;

// Runs the battle's turns and rounds: publishes the active player, starts each turn (or the replay of the
// previous one for a human), and between two turns shows the turn-change screen, whose play button waits
// for both the screen's short delay and the permission to proceed (message 100). Main thread only; the
// service callbacks arrive through the main-thread queue.
class TurnHandler : public gannet::GNObject,
                    public IGameEventReceiver,
                    public mvutil::InterstitialDelegate,
                    public MyMultiplayerDelegate,
                    public IBattleTurns {
public:
    ~TurnHandler() override;

    // Autoreleased; the scene is not retained (it holds the handler), the players are. The side chosen in
    // the set-up moves first.
    static TurnHandler* create(GameScene* scene, gannet::GNArray* players);

    void onGameEvent(Message* message) override;

    // The active player's position, the turns played and the round.
    void save(const SaveWriteContext& context) const;
    // False, the state unchanged, when the stream fails or the state names no player of the battle.
    bool load(const SaveReadContext& context);
    void getSaveData(TurnSaveRecord* record) const;
    // False, the state unchanged, when the record names no player of the battle.
    bool applySaveData(const TurnSaveRecord& record);

    int32_t getCurrentTurn() const override { return mTurn; }
    // 0 in the first round.
    int32_t getCurrentRound() const { return mRound; }
    int32_t getActiveIndex() const { return mActiveIndex; }
    Player* getActivePlayer() const;
    // The players in turn order.
    gannet::GNArray* getPlayers() const { return mPlayers.get(); }

    bool isShowingTurnScreen() const { return mScreenShowing; }
    bool isPlayButtonShown() const { return mButtonShown; }
    FullscreenOverlay* getOverlay() const { return mOverlay.get(); }
    MenuButtonSprite* getPlayButton() const { return mPlayButton.get(); }
    Subtitle* getStatusLine() const { return mStatusLine.get(); }
    Subtitle* getRoundLine() const { return mRoundLine.get(); }
    // Takes the screen off the notification layer.
    void hideTurnScreen();
    void closeTurnScreen() { hideTurnScreen(); }

    void clearPendingInterstitial() { mInterstitialPending = false; }
    void setPendingInterstitial() { mInterstitialPending = true; }
    bool hasPendingInterstitial() const { return mInterstitialPending; }

    // Stops listening to the services and the dispatcher.
    void unregister();
    void detach() { unregister(); }
    // The battle is left: the turn screen, which may never have been shown, lets its timers and actions go.
    void cleanupScreen();
    // Goes on with the current turn of an online match just restored.
    void resumeOnlineTurn() {}
    // The next player becomes active; its turn (or the replay of the one just played) starts.
    void nextPlayer();

    // "DefaultInterstitials" received with ads on: shown at once while the turn screen waits for its play
    // button, else kept for later.
    void onInterstitialReceived(const std::string& moduleId) override;
    void onRewardedInterstitialReceived(const std::string& /*moduleId*/, int32_t /*amount*/) override {}
    void onRewardedInterstitialFinished(const std::string& /*moduleId*/, int32_t /*amount*/) override {}
    void onFailedToReceiveInterstitial(const std::string& /*moduleId*/, int32_t /*errorCode*/) override {}
    // An interstitial on screen lets the turn go on after 60 s at the latest.
    void onPresentInterstitial(const std::string& moduleId) override;
    void onInterstitialDismissed(const std::string& /*moduleId*/) override {}
    void onLeaveApplication(const std::string& /*moduleId*/) override {}

    // Online matches: sends the match file as the turn's data. withTimeout makes 10 s without an answer
    // count as a failure.
    void submitTurn(bool withTimeout, const std::string& nextParticipantId);
    void pollSubmitTimeout(float dt);
    // Only a success answer removes the match file; a failure keeps it for another try.
    void onSendTurndataSuccess(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    void onSendTurndataFailure(const std::string& moduleId, const std::string& matchId) override;
    // The play button's way out of an online match: the main menu.
    void leaveToMenu();
    // An online match just opened passes the turn on to this device's player.
    void resumeOnlineMatch();
    // Whole seconds of the wall clock, which the submission's time-out counts in.
    void setWallClock(std::function<int64_t()> clock) { mWallClock = std::move(clock); }
    bool isSubmitTimeoutArmed() const { return mPollingSubmit; }

private:
    bool init(GameScene* scene, gannet::GNArray* players);
    void buildScreen();
    void orderPlayers(gannet::GNArray* players);
    Player* playerAt(int32_t index) const;
    int32_t getGameMode() const;
    void sendTurnTaskToUnits();
    void scheduleTurnScreen();
    void showTurnScreen(float dt);
    void onScreenDelayPassed();
    void showPlayButton();
    void onPlayPressed();
    void hideTurnScreenLater();
    void startNextPlayerLater();
    // The "T_ROUND" line of the coming turn's round.
    std::string comingRoundText() const;
    void saveBattle();
    void endSubmitTimeout();

    GameScene* mScene = nullptr;
    int32_t mRound = 0;
    int32_t mTurn = 0;
    int32_t mActiveIndex = 0;
    // Seconds of the wall clock at the last submission; 0 without a time-out armed.
    int64_t mSubmitTime = 0;
    gannet::GNRetained<gannet::GNArray> mPlayers;
    gannet::GNRetained<FullscreenOverlay> mOverlay;
    gannet::GNRetained<MenuButtonSprite> mPlayButton;
    gannet::GNRetained<Subtitle> mStatusLine;
    gannet::GNRetained<Subtitle> mRoundLine;
    bool mScreenShowing = false;
    bool mButtonShown = false;
    bool mScreenReady = false;
    bool mProceedAllowed = false;
    bool mInterstitialPending = false;
    bool mPollingSubmit = false;
    std::function<int64_t()> mWallClock;
};

} // namespace kestrelmoor
