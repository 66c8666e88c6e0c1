#pragma once

// Holds only what its callers need so far: a participant of a turn-based match. Main thread only.

#include "gannet/base/GNObject.h"

#include <string>

namespace mvutil {

class MultiplayerParticipant : public gannet::GNObject {
public:
    MultiplayerParticipant(std::string participantId, std::string playerId, std::string displayName)
        : mParticipantId(std::move(participantId)), mPlayerId(std::move(playerId)),
          mDisplayName(std::move(displayName)) {}

    // Autoreleased.
    static MultiplayerParticipant* create(const std::string& participantId, const std::string& playerId,
                                          const std::string& displayName) {
        auto* participant = new MultiplayerParticipant(participantId, playerId, displayName);
        participant->autorelease();
        return participant;
    }

    const std::string& getParticipantId() const { return mParticipantId; }
    // The social gaming service's id of the player behind the participant.
    const std::string& getPlayerId() const { return mPlayerId; }
    const std::string& getDisplayName() const { return mDisplayName; }

private:
    std::string mParticipantId;
    std::string mPlayerId;
    std::string mDisplayName;
};

} // namespace mvutil
