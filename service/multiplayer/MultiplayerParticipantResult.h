#pragma once

// Holds only what its callers need so far: one participant's result in the final data of a finished
// turn-based match. Main thread only.

#include "gannet/base/GNObject.h"

#include <string>
#include <utility>

namespace mvutil {

class MultiplayerParticipantResult : public gannet::GNObject {
public:
    static constexpr int kLost = 1;
    static constexpr int kDraw = 2;
    static constexpr int kWon = 3;

    MultiplayerParticipantResult(std::string participantId, int result)
        : mParticipantId(std::move(participantId)), mResult(result) {}

    // Autoreleased.
    static MultiplayerParticipantResult* create(const std::string& participantId, int result) {
        auto* entry = new MultiplayerParticipantResult(participantId, result);
        entry->autorelease();
        return entry;
    }

    const std::string& getParticipantId() const { return mParticipantId; }
    int getResult() const { return mResult; }

private:
    std::string mParticipantId;
    int mResult;
};

} // namespace mvutil
