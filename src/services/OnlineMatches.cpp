#include "src/services/OnlineMatches.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/multiplayer/FolderMatchStore.h"
#include "service/multiplayer/MatchRecordCodec.h"
#include "service/multiplayer/MultiplayerBackendLocal.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "src/profile/PlayerProfile.h"

#include <fstream>
#include <memory>

namespace kestrelmoor {

namespace {

constexpr const char* kModuleId = "MultiplayerPlugin";
constexpr const char* kPlayerIdFile = "online-player-id";

// The id kept in the data folder; a new one when none is there or it was damaged.
std::string ownPlayerId() {
    const std::string path = gannet::GNFileUtils::sharedFileUtils()->fullPathForWritableName(kPlayerIdFile);
    std::string id;
    std::ifstream(path) >> id;
    if (mvutil::MatchRecordCodec::isStoreId(id)) {
        return id;
    }
    id = mvutil::MatchRecordCodec::newStoreId();
    if (!gannet::GNFileUtils::writeFileAtomically(path, id + "\n")) {
        gannet::gnLogError("The online player id could not be kept in %s", path.c_str());
    }
    return id;
}

} // namespace

bool prepareMatchFolder(const std::string& folder, std::string& why) {
    return mvutil::FolderMatchStore::prepareFolder(folder, why);
}

bool startOnlineMatches(const std::string& folder) {
    std::string why;
    if (!prepareMatchFolder(folder, why)) {
        gannet::gnLogError("No online matches: %s", why.c_str());
        return false;
    }
    mvutil::MultiplayerBackendLocal::Settings settings;
    settings.store = std::make_shared<mvutil::FolderMatchStore>(folder);
    settings.playerId = ownPlayerId();
    settings.playerName = PlayerProfile::sharedInstance()->getPlayerName();
    if (!mvutil::MatchRecordCodec::isPlainString(settings.playerName) || settings.playerName.empty()) {
        settings.playerName = "Player";
    }
    mvutil::MultiplayerBackendLocal::install(settings);
    mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
    if (!multiplayer->isInitialized()) {
        multiplayer->addModule(kModuleId, mvutil::MultiplayerBackendLocal::kBackendType, mvinternal::kPlatformEvery);
        multiplayer->initModules();
    }
    return multiplayer->getModuleBackend("") == mvutil::MultiplayerBackendLocal::kBackendType;
}

} // namespace kestrelmoor
