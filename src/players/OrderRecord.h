#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

// An order of the computer opponent as the battle save keeps it: 21 numbers, each -1 when not set, and
// the tiles its move planner already gave away.
struct OrderRecord {
    static constexpr int32_t kFieldCount = 21;
    static constexpr int32_t kOrderId = 0;
    static constexpr int32_t kColumn = 1;
    static constexpr int32_t kRow = 2;
    static constexpr int32_t kUnitId = 3;
    static constexpr int32_t kRadius = 4;
    static constexpr int32_t kSquadId = 5;
    static constexpr int32_t kIndividual = 6;
    static constexpr int32_t kOrderType = 7;
    // Indexes 8 to 20 hold flag bytes, 1 set and -1 clear.
    static constexpr int32_t kFirstFlag = 8;

    std::array<int32_t, kFieldCount> fields = filled(-1);
    // Column, row pairs.
    std::vector<int32_t> claimedTiles;

    // The flag each index from 8 on holds; flag 10 is not kept.
    static constexpr std::array<int32_t, kFieldCount - kFirstFlag> kFlagAtField = {0, 1, 2, 3, 4, 5, 6,
                                                                                 7, 8, 13, 9, 11, 12};

private:
    static constexpr std::array<int32_t, kFieldCount> filled(int32_t value) {
        std::array<int32_t, kFieldCount> values{};
        for (int32_t& entry : values) {
            entry = value;
        }
        return values;
    }
};

} // namespace kestrelmoor
