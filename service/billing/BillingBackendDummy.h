#pragma once

#include "service/billing/BillingConnector.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the in-app purchase module without a platform side.
class BillingBackendDummy : public BillingConnector {
public:
    explicit BillingBackendDummy(const std::string& moduleId) : BillingConnector(moduleId, "dummy") {}
};

} // namespace mvinternal
