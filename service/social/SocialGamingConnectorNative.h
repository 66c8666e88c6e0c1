#pragma once

#include "service/social/SocialGamingConnector.h"
#include "service/social/SocialGamingManager.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the bridge to a social gaming backend object of this platform,
// made by class name through the platform class "SocialGamingManager".
class SocialGamingConnectorNative : public SocialGamingConnector {
public:
    SocialGamingConnectorNative(const std::string& moduleId, const std::string& backendType,
                                const std::string& platformClassName)
        : SocialGamingConnector(moduleId, backendType, platformClassName,
                                ConnectorBridge::toPlatformClass("SocialGamingManager")) {}
};

} // namespace mvinternal
