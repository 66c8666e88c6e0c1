#pragma once

#include "service/virtualcurrency/VirtualCurrencyConnector.h"

#include <string>

namespace mvinternal {

// The bridge to an offer-wall and virtual-currency backend object of this platform, made by class name
// through the platform class "VirtualCurrencyManager".
class VirtualCurrencyConnectorNative : public VirtualCurrencyConnector {
public:
    VirtualCurrencyConnectorNative(const std::string& moduleId, const std::string& backendType,
                                   const std::string& platformClassName);

    void requestOffers() override;
    void requestCurrencyUpdate() override;
};

} // namespace mvinternal
