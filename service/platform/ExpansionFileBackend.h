#pragma once

// What a platform-side expansion-file backend answers, besides setup and dispose. Main thread only.

#include "service/platform/PlatformBackend.h"

namespace mvinternal {

class ExpansionFileBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;

    // Answers through ExpansionFileManagerPlatform::fireOnExpansionFileAvailable.
    virtual void checkForExpansionFiles() = 0;
};

} // namespace mvinternal
