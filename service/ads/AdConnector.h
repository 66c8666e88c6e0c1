#pragma once

// What a banner module does for the ad manager. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "service/framework/AbstractBackendConnector.h"

namespace mvutil {
class AdManager;
} // namespace mvutil

namespace mvinternal {

class AdConnector : public AbstractBackendConnector<mvutil::AdManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;

    // First hands the backend the engine view's horizontal scale as the module's item
    // "admanager.internal.gannet.scalefactor", the unit it may report its banner size in.
    bool init() override;

    virtual void requestAd() = 0;
    virtual void setAdVisibility(bool visible) = 0;
    // In the backend's units; zero while there is no banner.
    virtual gannet::GNSize getAdSize() = 0;
    // The remove-ads button becomes a spinning wait sign.
    virtual void startRemoveAdButtonAnimation() = 0;
    // Without keepVisible the button is hidden as well.
    virtual void stopRemoveAdButtonAnimation(bool keepVisible) = 0;
};

} // namespace mvinternal
