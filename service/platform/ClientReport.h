#pragma once

// The amounts in the offer-wall clients' reports, which come from outside: a coin delta and a credits
// dictionary become whole int32 amounts whatever they hold.

#include <cstdint>
#include <map>
#include <string>

namespace mvinternal {

class ClientReport {
public:
    // The fraction dropped; NaN gives 0, anything beyond int32 (infinities too) the nearest int32.
    static int32_t coinAmount(double coins);
    // "credits" when it is wholly a decimal integer (beyond int32: the nearest int32); 0 otherwise.
    static int32_t creditsAmount(const std::map<std::string, std::string>& report);
};

} // namespace mvinternal
