#pragma once

#include "service/virtualcurrency/VirtualCurrencyConnector.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the offer-wall and virtual-currency module without a platform side.
class VirtualCurrencyBackendDummy : public VirtualCurrencyConnector {
public:
    explicit VirtualCurrencyBackendDummy(const std::string& moduleId) : VirtualCurrencyConnector(moduleId, "dummy") {}
};

} // namespace mvinternal
