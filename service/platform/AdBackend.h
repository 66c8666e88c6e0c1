#pragma once

// What a platform-side banner backend answers, besides setup and dispose. It keeps its banner in an
// AdBorder. Main thread only.

#include "service/platform/PlatformBackend.h"

#include <cstdint>

namespace mvinternal {

class AdBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;

    virtual void requestAd() = 0;
    virtual void setAdVisibility(bool visible) = 0;
    virtual int32_t getAdWidth() = 0;
    virtual int32_t getAdHeight() = 0;
    virtual void startRemoveAdButtonAnimation() = 0;
    virtual void stopRemoveAdButtonAnimation(bool keepVisible) = 0;
};

} // namespace mvinternal
