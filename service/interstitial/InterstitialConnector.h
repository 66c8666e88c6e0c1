#pragma once

// Holds only what its callers need so far: the library-side object of one full-screen and rewarded-video ad module.
// Main thread only.

#include "service/framework/AbstractBackendConnector.h"

namespace mvutil {
class InterstitialManager;
} // namespace mvutil

namespace mvinternal {

class InterstitialConnector : public AbstractBackendConnector<mvutil::InterstitialManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;
};

} // namespace mvinternal
