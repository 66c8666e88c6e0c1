#pragma once

#include "service/ads/AdConnector.h"

#include <string>

namespace mvinternal {

// The bridge to a banner backend object of this platform, made by class name through the platform class
// "AdManager"; every request goes to that class.
class AdConnectorNative : public AdConnector {
public:
    AdConnectorNative(const std::string& moduleId, const std::string& backendType,
                      const std::string& platformClassName);

    void requestAd() override;
    void setAdVisibility(bool visible) override;
    gannet::GNSize getAdSize() override;
    void startRemoveAdButtonAnimation() override;
    void stopRemoveAdButtonAnimation(bool keepVisible) override;
};

} // namespace mvinternal
