#include "service/moregames/MoreGamesConnectorNative.h"

#include "service/moregames/MoreGamesManager.h"
#include "service/platform/MoreGamesBackend.h"
#include "service/platform/PlatformServiceClass.h"

namespace mvinternal {

MoreGamesConnectorNative::MoreGamesConnectorNative(const std::string& moduleId, const std::string& backendType,
                                                   const std::string& platformClassName)
    : MoreGamesConnector(moduleId, backendType, platformClassName,
                         ConnectorBridge::toPlatformClass("MoreGamesManager")) {}

void MoreGamesConnectorNative::displayMoreGames() {
    PlatformServiceClass::named("MoreGamesManager").dispatchToBackend(getModuleId(), [](PlatformBackend& backend) {
        if (auto* moreGames = dynamic_cast<MoreGamesBackend*>(&backend)) {
            moreGames->displayMoreGames();
        }
    });
}

} // namespace mvinternal
