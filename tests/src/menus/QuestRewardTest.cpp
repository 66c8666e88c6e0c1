// The reward text of a quest, as the service sends it: what the panel shows and whether it pays.
#include "src/menus/QuestReward.h"

#include <gtest/gtest.h>

#include <string>

using kestrelmoor::QuestReward;

namespace {

TEST(QuestRewardTest, ShownGoldIsClampedAndOnlyAPositiveVersionPays) {
    struct Case {
        const char* text;
        int32_t version;
        int32_t goldReward;
        int32_t shown;
        bool pays;
    };
    const Case cases[] = {
        {"version:1\ngoldReward:2000", 1, 2000, 1500, true},
        {"version:1\ngoldReward:0", 1, 0, 1250, true},
        {"version:1", 1, 0, 1250, true},
        {"goldReward:700", 0, 700, 700, false},
        {"", 0, 0, 1250, false},
        {"version:2\r\ngoldReward: 1499 \r\n", 2, 1499, 1499, true},
        {"goldReward:-5\nversion:0", 0, -5, 1250, false},
        // Other keys, lines without a colon and a later line of a key.
        {"title:x\nnonsense\ngoldReward:100\ngoldReward:300\nversion:1", 1, 300, 300, true},
        // Numbers beyond int32 and values that are no decimal integers count as 0.
        {"version:1\ngoldReward:2147483648", 1, 0, 1250, true},
        {"version:99999999999999999999\ngoldReward:800", 0, 800, 800, false},
        {"version:1\ngoldReward:-2147483648", 1, INT32_MIN, 1250, true},
        {"version:1x\ngoldReward:12.5", 0, 0, 1250, false},
        {"version:+1\ngoldReward:-", 1, 0, 1250, true},
        {"goldreward:900\nVersion:1", 0, 0, 1250, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QuestReward reward = QuestReward::parse(c.text);
        EXPECT_EQ(reward.version, c.version);
        EXPECT_EQ(reward.goldReward, c.goldReward);
        EXPECT_EQ(reward.shownGold(), c.shown);
        EXPECT_EQ(reward.pays(), c.pays);
    }
}

} // namespace
