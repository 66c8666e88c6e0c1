/*
 * Joins the more-games service to its backend in both directions: display requests go in through
 * the named platform class, and the play answer comes back out through it as a message. The
 * factory registered here is what lets the backend be made from its name.
 */
#include "service/platform/MoreGamesManagerPlatform.h"

#include "service/platform/MoreGamesBackendRichMoreGames.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/PlatformServiceClass.h"

#include <memory>

namespace mvinternal {

namespace {

PlatformServiceClass& platformClass() {
    return PlatformServiceClass::named("MoreGamesManager");
}

} // namespace

void MoreGamesManagerPlatform::registerClasses() {
    PlatformClasses::registerClass(
        "MoreGamesBackendRichMoreGames", [](const std::string& moduleId, const PlatformBackendData& data) {
            return std::make_shared<MoreGamesBackendRichMoreGames>(moduleId, data);
        });
}

void MoreGamesManagerPlatform::displayMoreGames(const std::string& moduleId) {
    platformClass().dispatchToBackend(moduleId, [](PlatformBackend& backend) {
        // A backend of another kind makes the cast give null, and the request is then dropped
        // without an answer.
        if (auto* moreGames = dynamic_cast<MoreGamesBackend*>(&backend)) {
            moreGames->displayMoreGames();
        }
    });
}

void MoreGamesManagerPlatform::fireOnPlayButtonClicked(const std::string& moduleId) {
    platformClass().fire(0, moduleId);
}

} // namespace mvinternal
