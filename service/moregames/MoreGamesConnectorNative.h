#pragma once

#include "service/moregames/MoreGamesConnector.h"

#include <string>

namespace mvinternal {

// The bridge to a more-games backend object of this platform, made by class name through the platform
// class "MoreGamesManager", which hands it the display request on the platform's main queue.
class MoreGamesConnectorNative : public MoreGamesConnector {
public:
    MoreGamesConnectorNative(const std::string& moduleId, const std::string& backendType,
                             const std::string& platformClassName);

    void displayMoreGames() override;
};

} // namespace mvinternal
