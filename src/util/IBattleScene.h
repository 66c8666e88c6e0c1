#pragma once

// What the folders below the scenes ask of the battle scene, which answers it, so that they need not
// include it. Main thread only.

#include <cstdint>

namespace mvutil {
class TurnbasedMatch;
} // namespace mvutil

namespace kestrelmoor {

class Player;

class IBattleScene {
public:
    virtual int32_t getGameMode() const = 0;
    virtual bool isSinglePlayer() const = 0;
    virtual bool isMultiplayer() const = 0;
    virtual int32_t getLevelId() const = 0;
    virtual bool isTutorial() const = 0;
    virtual mvutil::TurnbasedMatch* getMatch() const = 0;
    // An online match whose status says it has ended.
    virtual bool isOnlineMatchEnded() const = 0;
    virtual Player* getLocalPlayer() const = 0;
    virtual int32_t getProfileXp() const = 0;
    virtual float getGoldPot() const = 0;
    // The pot grows by the amount; a growth is shown.
    virtual void addToGoldPot(float amount) = 0;
    virtual void saveProfileProgress() = 0;
    virtual void saveGame() = 0;

    // On stage: entered and not yet left.
    virtual bool isSceneRunning() const = 0;
    // The scene's game-controller input and the interaction mode flag, which the HUD switches.
    virtual bool isInputDelegateActive() const = 0;
    virtual void setInputDelegateActive(bool active) = 0;
    virtual void addInputDelegate() = 0;
    virtual void removeInputDelegate() = 0;
    virtual void setInteractionModeActive(bool active) = 0;

    // Of the battle's turn handler: false without one.
    virtual bool isShowingTurnScreen() const = 0;
    // Forgets the interstitial the turn handler waits for; false, doing nothing, without a handler.
    virtual bool clearPendingInterstitial() = 0;
    // An online battle left from the pause menu hands the turn to the match's current participant.
    virtual void submitTurnOnLeaving() = 0;

    // The running scene when it is a battle scene; null otherwise.
    static IBattleScene* running();

protected:
    ~IBattleScene() = default;
};

} // namespace kestrelmoor
