/*
 * Turns numbered configuration items into two lists, one naming each accepted entry once and one
 * repeating it by weight, and offers an in-place shuffle for such lists.
 */
#include "service/framework/WeightedMembers.h"

#include "service/util/ConfigurationProperties.h"
#include "service/util/Random.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace mvinternal {

WeightedMembers WeightedMembers::read(const std::map<std::string, std::string>& items,
                                      const std::function<bool(const std::string& memberId)>& isUsable) {
    WeightedMembers members;
    for (int32_t n = 0;; ++n) {
        const std::string memberId = mvutil::getStringProperty("backend." + std::to_string(n), items, "");
        if (memberId.empty()) {
            break;
        }
        if (!isUsable(memberId)) {
            // A refused member does not end the numbering; the next number is still read.
            continue;
        }
        members.memberIds.push_back(memberId);
        const int32_t weight = mvutil::getIntegerProperty(memberId + ".weight", items, 0);
        // Weights a = 3 and b = 1 give a, a, a, b. A member of zero or negative weight adds
        // nothing here but stays in memberIds.
        members.weightedIds.insert(members.weightedIds.end(), static_cast<size_t>(std::max(weight, 0)),
                                   memberId);
    }
    return members;
}

void WeightedMembers::shuffle(std::vector<std::string>& entries) {
    // Written as i + 1 because size() - 1 would wrap on an empty list.
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        const auto remaining = static_cast<int32_t>(entries.size() - i);
        const size_t chosen =
            i + static_cast<size_t>(mvutil::randomIndex(mvutil::defaultRandom(), remaining));
        std::swap(entries[i], entries[chosen]);
    }
}

} // namespace mvinternal
