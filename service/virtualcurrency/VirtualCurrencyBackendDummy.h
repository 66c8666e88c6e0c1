#pragma once

#include "service/virtualcurrency/VirtualCurrencyConnector.h"

#include <string>

namespace mvinternal {

// The offer-wall and virtual-currency module without a platform side: requests do nothing and nothing is
// ever answered.
class VirtualCurrencyBackendDummy : public VirtualCurrencyConnector {
public:
    explicit VirtualCurrencyBackendDummy(const std::string& moduleId)
        : VirtualCurrencyConnector(moduleId, "dummy") {}

    void requestOffers() override {}
    void requestCurrencyUpdate() override {}
};

} // namespace mvinternal
