#pragma once

// The members of a meta-configuration module, read from its own items: "backend.0", "backend.1", ... name
// them up to the first missing or empty one, and "<member>.weight" (its leading integer, 0 without one) says
// how often each stands in the weighted list. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mvinternal {

class WeightedMembers {
public:
    // Members the filter refuses are left out; the weighted list keeps configuration order.
    static WeightedMembers read(const std::map<std::string, std::string>& items,
                                const std::function<bool(const std::string& memberId)>& isUsable);
    // Each position from the first to the last but one swaps with a uniformly chosen one at or after it.
    static void shuffle(std::vector<std::string>& entries);

    std::vector<std::string> memberIds;
    std::vector<std::string> weightedIds;
};

} // namespace mvinternal
