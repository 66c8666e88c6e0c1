#pragma once

// The head of an online match file, which the other device wrote: format version, level, set-up, winner
// and the participants with their factions. Read as untrusted input. Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrelmoor {

class DataInputStream;

struct MatchHeader {
    // The newest format this program reads.
    static constexpr int32_t kNewestVersion = 11;

    enum class Result { kRead, kTooNew, kDamaged };

    int32_t version = 0;
    int32_t levelId = -1;
    int32_t gameMode = 0;
    int32_t matchMode = 0;
    int32_t faction = -1;
    int32_t startGold = 0;
    std::string winnerParticipantId;
    // Participant id and faction id, in file order.
    std::vector<std::pair<std::string, int32_t>> participants;

    // With refuseNewer, kTooNew after the version alone when it is above kNewestVersion. kDamaged when a
    // field runs past the end of the file or the participant count is negative.
    Result read(DataInputStream* stream, bool refuseNewer);
};

} // namespace kestrelmoor
