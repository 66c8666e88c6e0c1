#pragma once

#include "service/dialog/ForwardingDialogConnector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

// The module of the rate-me dialog over the platform's dialog backend. An older version kept the
// dialog's state in "rateme.cfg" (17 bytes); it is carried into the module's items once.
class RateMeDialog : public ForwardingDialogConnector {
public:
    using ForwardingDialogConnector::ForwardingDialogConnector;

    struct OldState {
        bool rated = false;
        int64_t nextNotificationTime = 0;
        int32_t timeoutIndex = 0;
    };
    // The file's fields, little-endian; bytes it does not hold read as 0.
    static OldState readOldState(const std::vector<unsigned char>& bytes);

protected:
    void applyDefaults(const Items& items) override;
};

} // namespace mvinternal
