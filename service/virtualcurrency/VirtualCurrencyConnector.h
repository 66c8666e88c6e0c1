#pragma once

// Holds only what its callers need so far: the library-side object of one offer-wall and virtual-currency module. Main
// thread only.

#include "service/framework/AbstractBackendConnector.h"

namespace mvutil {
class VirtualCurrencyManager;
} // namespace mvutil

namespace mvinternal {

class VirtualCurrencyConnector : public AbstractBackendConnector<mvutil::VirtualCurrencyManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;
};

} // namespace mvinternal
