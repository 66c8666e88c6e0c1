#pragma once

#include "service/ads/AdConnector.h"

#include <string>

namespace mvinternal {

// The banner module without a platform side: no banner, no answer.
class AdBackendDummy : public AdConnector {
public:
    explicit AdBackendDummy(const std::string& moduleId) : AdConnector(moduleId, "dummy") {}

    void requestAd() override {}
    void setAdVisibility(bool) override {}
    gannet::GNSize getAdSize() override { return gannet::GNSize(0.0f, 0.0f); }
    void startRemoveAdButtonAnimation() override {}
    void stopRemoveAdButtonAnimation(bool) override {}
};

} // namespace mvinternal
