#pragma once

// An online turn-based match as the multiplayer service reports it, with its participants in turn order,
// its status and its turn data (the other device's match file). Created only by the manager. Main thread
// only.

#include "gannet/base/GNObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mvutil {

class MultiplayerParticipant;

class TurnbasedMatch : public gannet::GNObject {
public:
    // The status of a match that has ended.
    static constexpr int kStatusEnded = 2;

    // A new record with one reference, owned by its creator (the manager).
    static TurnbasedMatch* create(const std::string& moduleId, const std::string& matchId,
                                  const std::vector<std::string>& participantIds, int currentIndex, int status,
                                  const unsigned char* data, size_t dataSize, bool rematch);
    // The data are copied.
    bool init(const std::string& moduleId, const std::string& matchId,
              const std::vector<std::string>& participantIds, int currentIndex, int status,
              const unsigned char* data, size_t dataSize, bool rematch);
    // A later answer about the same match; its ids stay.
    using gannet::GNObject::update;
    void update(const std::vector<std::string>& participantIds, int currentIndex, int status,
                const unsigned char* data, size_t dataSize, bool rematch);

    const std::string& getMatchId() const { return mMatchId; }
    const std::string& getModuleId() const { return mModuleId; }
    int getStatus() const { return mStatus; }
    const std::vector<std::string>& getParticipantIds() const { return mParticipantIds; }
    // Empty for an index outside the list.
    std::string getCurrentParticipantId() const;
    // The one after the current (the first after the last or an index outside); empty with fewer than two.
    std::string getNextParticipantId() const;
    // The manager's participant of the match, or null.
    MultiplayerParticipant* getCurrentParticipant() const;
    MultiplayerParticipant* getNextParticipant() const;
    // What the match's backend reports of a participant now; 7 without one.
    int getParticipantStatus(const std::string& participantId) const;
    // Null without turn data.
    const unsigned char* getData() const { return mData.empty() ? nullptr : mData.data(); }
    size_t getDataLength() const { return mData.size(); }
    bool isRematch() const { return mRematch; }

private:
    MultiplayerParticipant* participantOf(const std::string& participantId) const;

    std::string mModuleId;
    std::string mMatchId;
    int mCurrentIndex = 0;
    std::vector<std::string> mParticipantIds;
    int mStatus = 0;
    std::vector<unsigned char> mData;
    bool mRematch = false;
};

} // namespace mvutil
