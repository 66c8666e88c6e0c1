/*
 * Narrows outside amounts to int32 by clamping them in their wider type first, so the closing cast
 * only meets values that fit.
 */
#include "service/platform/ClientReport.h"

#include "service/framework/StringConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mvinternal {

int32_t ClientReport::coinAmount(double coins) {
    // NaN has to go first: it compares false with both bounds below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(coins)) {
        return 0;
    }
    const double whole = std::trunc(coins);
    if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(whole);
}

int32_t ClientReport::creditsAmount(const std::map<std::string, std::string>& report) {
    auto found = report.find("credits");
    if (found == report.end()) {
        return 0;
    }
    const int64_t credits = stringToInt64(found->second);
    // A credits text of 3000000000 comes out as 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(credits, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace mvinternal
