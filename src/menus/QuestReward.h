#pragma once

// The gold a quest of the social gaming service pays, from the service's reward text: lines of
// "key:value", of which "version" and "goldReward" count. The text comes from outside the device.

#include <cstdint>
#include <string>

namespace kestrelmoor {

struct QuestReward {
    static constexpr int32_t kDefaultGold = 1250;
    static constexpr int32_t kMaxGold = 1500;

    // A missing key, a value that is no decimal integer or one outside int32 counts as 0; other keys and
    // lines without ":" are ignored, a later line of a key wins.
    static QuestReward parse(const std::string& rewardData);

    // What the panel shows: 1250 for no positive gold reward, never more than 1500.
    int32_t shownGold() const;
    // Only a positive version pays.
    bool pays() const { return version >= 1; }

    int32_t version = 0;
    int32_t goldReward = 0;
};

} // namespace kestrelmoor
