#pragma once

// One participant's result of a finished match as the platform side hands it to a multiplayer backend.

#include <cstdint>
#include <memory>
#include <string>

namespace mvinternal {

class MultiplayerParticipantResult {
public:
    static std::shared_ptr<MultiplayerParticipantResult> createWithParticipantId(const std::string& participantId,
                                                                                 uint64_t result, int rank);
    void initWithParticipantId(const std::string& participantId, uint64_t result, int rank);

    const std::string& participantId() const { return mParticipantId; }
    uint64_t result() const { return mResult; }
    int rank() const { return mRank; }

private:
    std::string mParticipantId;
    uint64_t mResult = 0;
    int mRank = 0;
};

} // namespace mvinternal
