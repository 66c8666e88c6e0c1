#pragma once

// Holds only what its callers need so far: the participants of turn-based matches, by match id and
// participant id. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "service/core/GNSingleton.h"
#include "service/multiplayer/MultiplayerParticipant.h"

#include <map>
#include <string>
#include <utility>

namespace mvutil {

class MultiplayerManager : public GNSingleton<MultiplayerManager, false>, public gannet::GNObject {
public:
    // Null when no participant is stored under the pair.
    MultiplayerParticipant* getParticipant(const std::string& matchId, const std::string& participantId) const;
    // What a match answer of the platform records; retained, replacing one stored under the same pair.
    void storeParticipant(const std::string& matchId, MultiplayerParticipant* participant);

private:
    std::map<std::pair<std::string, std::string>, gannet::GNRetained<MultiplayerParticipant>> mParticipants;
};

} // namespace mvutil
