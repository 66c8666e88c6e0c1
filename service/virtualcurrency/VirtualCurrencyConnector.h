#pragma once

// The library-side object of one offer-wall and virtual-currency module. Main thread only.

#include "service/framework/AbstractBackendConnector.h"

namespace mvutil {
class VirtualCurrencyManager;
} // namespace mvutil

namespace mvinternal {

class VirtualCurrencyConnector : public AbstractBackendConnector<mvutil::VirtualCurrencyManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;

    // Shows the offer wall.
    virtual void requestOffers() = 0;
    // Asks for the currency earned since the last report.
    virtual void requestCurrencyUpdate() = 0;
};

} // namespace mvinternal
