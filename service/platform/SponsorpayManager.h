#pragma once

// Starts the offer-wall client once per process for every backend that uses it, with one application
// identifier for good. Main thread only.

#include <cstdint>
#include <string>

namespace mvinternal {

class SponsorpayManager {
public:
    // Starts the client on the first call and counts every accepted one. Another application identifier than
    // the started one is refused with an error line (the token is never logged): false, and the client keeps
    // running with the first.
    static bool create(const std::string& applicationId, const std::string& securityToken);
    // The client stays started for the rest of the process.
    static void dispose() {}

    static int32_t getStartCount();
    // Forgets the start (for tests).
    static void reset();
};

} // namespace mvinternal
