// A quest's reward text comes from the social gaming service: any bytes must give a version and a gold
// reward, and the gold shown stays between 1 and 1500.
#include "src/menus/QuestReward.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const kestrelmoor::QuestReward reward = kestrelmoor::QuestReward::parse(text);
    const int32_t shown = reward.shownGold();
    if (shown < 1 || shown > kestrelmoor::QuestReward::kMaxGold) {
        std::abort();
    }
    return 0;
}
