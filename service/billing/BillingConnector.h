#pragma once

// Holds only what its callers need so far: the library-side object of one in-app purchase module. Main thread
// only.

#include "service/framework/AbstractBackendConnector.h"

namespace mvutil {
class BillingManager;
} // namespace mvutil

namespace mvinternal {

class BillingConnector : public AbstractBackendConnector<mvutil::BillingManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;
};

} // namespace mvinternal
