#pragma once

// The test launch option --computer-plays: the computer plays this device's side of its online matches
// from start to end, where nobody taps. In the main menu it asks the service for a match waiting on the
// player (and opens a match that ended), presses the loading scene's play button, plays the turns with
// ComputerHand, answers the turn-change screen and popups, and ends a headless run at the online end
// scene (status 0) or at an error the game cannot go on from (status 2). Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/IGameEventReceiver.h"
#include "src/profile/MyMultiplayerDelegate.h"

#include <string>

namespace mvutil {
class TurnbasedMatch;
}

namespace kestrelmoor {

class ComputerHand;

class ComputerPlays : public gannet::GNObject, public IGameEventReceiver, public MyMultiplayerDelegate {
public:
    // Seconds between two questions for a waiting match.
    static constexpr float kAskInterval = 1.0f;

    // Starts the one driver of the run; it stays until the program ends.
    static void start();
    ~ComputerPlays() override;

    void onGameEvent(Message* message) override;
    void step(float dt);

    void onResumeMatchSuccess(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    void onResumeMatchFailure(const std::string& moduleId, bool cancelled) override;
    void onMatchReceived(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    void onSendTurndataFailure(const std::string& moduleId, const std::string& matchId) override;
    void onFinishMatchSuccess(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    void onFinishMatchFailure(const std::string& moduleId, const std::string& matchId) override;

private:
    bool init();
    void inMainMenu(float dt);
    void openMatch(mvutil::TurnbasedMatch* match);
    void answerPopup();
    void end(int status, const std::string& reason);

    gannet::GNRetained<ComputerHand> mHand;
    // A match that ended on the other device, to be opened for its result.
    gannet::GNRetained<mvutil::TurnbasedMatch> mEndedMatch;
    // A match waiting on this player, to be opened.
    gannet::GNRetained<mvutil::TurnbasedMatch> mWaitingMatch;
    bool mAsking = false;
    float mSinceAsked = kAskInterval;
    // This device ended the battle; its result is on the way to the service.
    bool mFinishing = false;
    bool mEnded = false;
};

} // namespace kestrelmoor
