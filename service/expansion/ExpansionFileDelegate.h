#pragma once

// Holds only what its callers need so far: the expansion-file service's answer. Called on the main thread.

namespace mvutil {

class ExpansionFileDelegate {
public:
    virtual ~ExpansionFileDelegate() = default;

    // The expansion files are on the device and may be read.
    virtual void onExpansionFileAvailable() = 0;
};

} // namespace mvutil
