#pragma once

// Holds only what its callers need so far: the library-side object of one social gaming module. Main
// thread only.

#include "service/framework/AbstractBackendConnector.h"

namespace mvutil {
class SocialGamingManager;
} // namespace mvutil

namespace mvinternal {

class SocialGamingConnector : public AbstractBackendConnector<mvutil::SocialGamingManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;
};

} // namespace mvinternal
