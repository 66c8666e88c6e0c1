#pragma once

// What a platform-side offer-wall backend answers, besides setup and dispose. Main thread only.

#include "service/platform/PlatformBackend.h"

namespace mvinternal {

class VirtualCurrencyBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;

    virtual void requestOffers() = 0;
    virtual void requestCurrencyUpdate() = 0;
};

} // namespace mvinternal
