#pragma once

#include <string>

namespace mvutil {

// The expansion-file service's answer. Called on the main thread.
class ExpansionFileDelegate {
public:
    virtual ~ExpansionFileDelegate() = default;

    // The expansion files of the module are on the device and may be read; the value is the backend's
    // own ("0" from the stand-by backend) and says nothing the game reads.
    virtual void onExpansionFileAvailable(const std::string& moduleId, const std::string& value) = 0;
};

} // namespace mvutil
