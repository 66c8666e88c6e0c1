#pragma once

// An online match between this device and a peer as the multiplayer service hands it to the game, and an
// opened match's recorded turn played through at once. No test framework needed: the match file fuzzing
// opens its battles this way too.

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

namespace kmtest {

// The match id every online test battle plays under.
constexpr const char* kOnlineMatchId = "m1";

// Match "m1" of "p-me" (this device's player, profile id "me-id", the current participant) and "p-you"
// ("you-id"), in the service's state of the number; both participants known to the service.
inline gannet::GNRetained<mvutil::TurnbasedMatch> makeOnlineMatch(int status) {
    kestrelmoor::PlayerProfile::sharedInstance()->setLocalPlayerId("me-id");
    mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
    multiplayer->storeParticipant(kOnlineMatchId, mvutil::MultiplayerParticipant::create("p-me", "me-id", "Me"));
    multiplayer->storeParticipant(kOnlineMatchId, mvutil::MultiplayerParticipant::create("p-you", "you-id", "You"));
    gannet::GNRetained<mvutil::TurnbasedMatch> match(
        mvutil::TurnbasedMatch::create("", kOnlineMatchId, {"p-me", "p-you"}, 0, status, nullptr, 0, false));
    match->release();
    return match;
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
