/*
 * Checks the lookup between level ids and online indexes, with -1 for an unknown id or index. The
 * table is filled before the first lookup, and filling it again must not change it.
 */
#include "src/profile/OnlineGameIds.h"

#include <gtest/gtest.h>

namespace {

TEST(OnlineGameIdsTest, LevelsMapToTheirOnlineIndexAndBack) {
    kestrelmoor::fillOnlineGameIds();
    const std::pair<int32_t, int32_t> indexes[] = {{1333518083, 4}, {1395659081, 0}, {60893251, 5}, {12345, -1}};
    for (const auto& c : indexes) {
        EXPECT_EQ(kestrelmoor::getOnlineGameIndex(c.first), c.second) << c.first;
    }
    // The two directions are not strict inverses: level 1395659081 has index 0, but index 0 gives
    // back 386920075.
    const std::pair<int32_t, int32_t> levels[] = {{5, 60893251}, {0, 386920075}, {6, -1}, {-1, -1}};
    for (const auto& c : levels) {
        EXPECT_EQ(kestrelmoor::getOnlineGameLevelId(c.first), c.second) << c.first;
    }
    kestrelmoor::fillOnlineGameIds();
    EXPECT_EQ(kestrelmoor::getOnlineGameIndex(1519151708), 1) << "filled again, the same table";
}

} // namespace
