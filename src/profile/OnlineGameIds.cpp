#include "src/profile/OnlineGameIds.h"

#include <map>

namespace kestrelmoor {

namespace {

std::map<int32_t, int32_t>& table() {
    static std::map<int32_t, int32_t> onlineGameIds;
    return onlineGameIds;
}

} // namespace

void fillOnlineGameIds() {
    // Five maps with an index of their own; the other five share index 0.
    table() = {
        {0x5A8C6A5C, 1}, {0x4F8C6172, 2}, {0x7918A8AA, 3}, {0x4F7BDF03, 4}, {0x03A12843, 5},
        {0x59BB178E, 0}, {0x53301149, 0}, {0x5F532EA3, 0}, {0x170FEE8B, 0}, {0x5940E2BC, 0},
    };
}

int32_t getOnlineGameIndex(int32_t levelId) {
    auto found = table().find(levelId);
    return found == table().end() ? -1 : found->second;
}

int32_t getOnlineGameLevelId(int32_t index) {
    for (const auto& entry : table()) {
        if (entry.second == index) {
            return entry.first;
        }
    }
    return -1;
}

} // namespace kestrelmoor
