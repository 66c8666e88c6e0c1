#pragma once

// An online match between this device and a peer as the multiplayer service (on its recording backend)
// hands it to the game, and an opened match's recorded turn played through at once. No test framework
// needed: the match file fuzzing opens its battles this way too.

#include "gannet/base/GNRetained.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/MultiplayerParticipant.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/ActionRecorder.h"
#include "src/profile/PlayerProfile.h"
#include "support/MultiplayerRecorder.h"

#include <string>

namespace kmtest {

// The two participants of an online test battle, "p-me" (this device's player, profile id "me-id") and
// "p-you" ("you-id", shown under the name), known to the service in the match.
inline void addOnlineParticipants(const std::string& matchId, const std::string& opponentName = "You") {
    kestrelmoor::PlayerProfile::sharedInstance()->setLocalPlayerId("me-id");
    MultiplayerRecorder::addParticipant(matchId, "p-me", "me-id", "Me");
    MultiplayerRecorder::addParticipant(matchId, "p-you", "you-id", opponentName);
}

// Match "m1" of "p-me" (the current participant) and "p-you", in the service's state of the number; both
// participants known to the service.
inline gannet::GNRetained<mvutil::TurnbasedMatch> makeOnlineMatch(int status) {
    addOnlineParticipants(kOnlineMatchId);
    return gannet::GNRetained<mvutil::TurnbasedMatch>(
        MultiplayerRecorder::postMatch(kOnlineMatchId, {"p-me", "p-you"}, 0, status));
}

// Hears whether a turn has begun (message 6) while it lives.
class TurnStartWatch : public kestrelmoor::IGameEventReceiver {
public:
    TurnStartWatch() {
        kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, kestrelmoor::kTurnBeginsEvent, 0);
    }
    ~TurnStartWatch() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    TurnStartWatch(const TurnStartWatch&) = delete;
    TurnStartWatch& operator=(const TurnStartWatch&) = delete;

    void onGameEvent(kestrelmoor::Message* message) override { begun = begun || message; }

    bool begun = false;
};

// Runs frames (step runs one) until the next turn has begun, switching a replay that comes first to fast
// playback as soon as it runs; false when no turn began within the frames.
template <typename StepFrame> bool playUntilTurnBegins(StepFrame&& step, int maxFrames) {
    TurnStartWatch watch;
    for (int frame = 0; frame < maxFrames && !watch.begun; ++frame) {
        step();
        kestrelmoor::ActionRecorder* recorder = kestrelmoor::ActionRecorder::peekSharedInstance();
        if (recorder && recorder->isReplayMode() && !recorder->isPlayingBack()) {
            recorder->startPlayback();
        }
    }
    return watch.begun;
}

} // namespace kmtest
