/*
 * Forwards the display request to the platform layer with the module's id alone, so that id is all
 * the other side gets to tell modules apart. The class name matters just once, at construction.
 */
#include "service/moregames/MoreGamesConnectorNative.h"

#include "service/moregames/MoreGamesManager.h"
#include "service/platform/MoreGamesManagerPlatform.h"

namespace mvinternal {

MoreGamesConnectorNative::MoreGamesConnectorNative(const std::string& moduleId, const std::string& backendType,
                                                   const std::string& platformClassName)
    : MoreGamesConnector(moduleId, backendType, platformClassName,
                         ConnectorBridge::toPlatformClass("MoreGamesManager")) {}

void MoreGamesConnectorNative::displayMoreGames() {
    MoreGamesManagerPlatform::displayMoreGames(getModuleId());
}

} // namespace mvinternal
