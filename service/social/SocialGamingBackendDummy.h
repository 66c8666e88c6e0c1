#pragma once

#include "service/social/SocialGamingConnector.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the social gaming module without a platform side.
class SocialGamingBackendDummy : public SocialGamingConnector {
public:
    explicit SocialGamingBackendDummy(const std::string& moduleId) : SocialGamingConnector(moduleId, "dummy") {}
};

} // namespace mvinternal
