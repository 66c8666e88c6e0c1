/*
 * Turns a folder path or a server address into a running multiplayer module. startOnlineMatches
 * checks the place, builds the matching store, adds the player id, the folder for kept turns and
 * the player's name, installs these settings in the local backend and only then starts the
 * manager's modules. A place or store that is refused is logged and ends the start before anything
 * is installed.
 */
#include "src/services/OnlineMatches.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/l10n/Language.h"
#include "service/l10n/LanguageParserOSXStrings.h"
#include "service/l10n/Locale.h"
#include "service/multiplayer/FolderMatchStore.h"
#include "service/multiplayer/MatchRecordCodec.h"
#include "service/multiplayer/MultiplayerBackendLocal.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/WebDavMatchStore.h"
#include "service/net/WebDavUrl.h"
#include "src/profile/PlayerProfile.h"

#include <fstream>
#include <memory>

namespace kestrelmoor {

namespace {

constexpr const char* kModuleId = "MultiplayerPlugin";
constexpr const char* kPlayerIdFile = "online-player-id";
constexpr const char* kCredentialsFile = "match-server-credentials";
// Turns the store did not take, sent again by the next run.
constexpr const char* kKeptTurnsFolder = "online-kept-turns";

// The id kept in the data folder; a new one when none is there or it was damaged.
std::string ownPlayerId() {
    const std::string path = gannet::GNFileUtils::sharedFileUtils()->fullPathForWritableName(kPlayerIdFile);
    std::string id;
    // A missing id leaves the string empty, which the check below turns down just as it does a
    // damaged one.
    std::ifstream(path) >> id;
    if (mvutil::MatchRecordCodec::isStoreId(id)) {
        return id;
    }
    id = mvutil::MatchRecordCodec::newStoreId();
    // A failed write is not fatal: the new id serves for this run, but the next run will not find
    // it and makes another.
    if (!gannet::GNFileUtils::writeFileAtomically(path, id + "\n")) {
        gannet::gnLogError("The online player id could not be kept in %s", path.c_str());
    }
    return id;
}

bool isServerAddress(const std::string& place) {
    // The comparison takes at most as many characters as the place has, so a short or empty one
    // simply does not match and counts as a folder.
    return place.compare(0, 7, "http://") == 0 || place.compare(0, 8, "https://") == 0;
}

// The server's store, signed in with the data folder's credentials when there are any; null when the
// credentials file is there but refused.
std::shared_ptr<mvutil::MatchStore> serverStore(const std::string& url) {
    mvinternal::WebDavSettings settings;
    // back() needs a non-empty string, which holds because isServerAddress has already matched a
    // scheme. A collection ending in "games" becomes "games/", the same form that checkMatchServer
    // tested.
    settings.baseUrl = url.back() == '/' ? url : url + "/";
    const std::string path = gannet::GNFileUtils::sharedFileUtils()->fullPathForWritableName(kCredentialsFile);
    if (!path.empty() && std::ifstream(path).good()) {
        std::string why;
        if (!mvinternal::readWebDavCredentials(path, settings.user, settings.password, why)) {
            gannet::gnLogError("No online matches: %s: %s", kCredentialsFile, why.c_str());
            return nullptr;
        }
    }
    return std::make_shared<mvutil::WebDavMatchStore>(settings);
}

} // namespace

bool checkMatchServer(const std::string& url, std::string& why) {
    // An empty address is passed on as it is: calling back() on it would be undefined, and adding
    // a slash would hide from the check that nothing was given.
    return mvinternal::checkWebDavUrl(url.empty() || url.back() == '/' ? url : url + "/", why);
}

bool prepareMatchFolder(const std::string& folder, std::string& why) {
    return mvutil::FolderMatchStore::prepareFolder(folder, why);
}

bool startOnlineMatches(const std::string& place) {
    std::string why;
    mvutil::MultiplayerBackendLocal::Settings settings;
    if (isServerAddress(place)) {
        if (!checkMatchServer(place, why)) {
            gannet::gnLogError("No online matches: %s", why.c_str());
            return false;
        }
        settings.store = serverStore(place);
        if (!settings.store) {
            return false;
        }
    } else if (!prepareMatchFolder(place, why)) {
        gannet::gnLogError("No online matches: %s", why.c_str());
        return false;
    } else {
        settings.store = std::make_shared<mvutil::FolderMatchStore>(place);
    }
    // Done only after the place has been accepted, so a refused start does not create a player id.
    settings.playerId = ownPlayerId();
    settings.keptFolder = gannet::GNFileUtils::sharedFileUtils()->fullPathForWritableName(kKeptTurnsFolder);
    if (!PlayerProfile::peekSharedInstance()) {
        // The start-up has not read the texts yet: a new profile would name its player by the bare key,
        // and keep and publish that name.
        mvutil::LanguageParserOSXStrings parser;
        mvutil::Language::loadStrings(&parser, "l10n", mvutil::Locale::getCurrentLocale());
    }
    settings.playerName = PlayerProfile::sharedInstance()->getPlayerName();
    // The fallback name goes into the match settings only; the profile keeps the name it has.
    if (!mvutil::MatchRecordCodec::isPlainString(settings.playerName) || settings.playerName.empty()) {
        settings.playerName = "Player";
    }
    // The settings must be installed before initModules starts the module that plays through this
    // backend.
    mvutil::MultiplayerBackendLocal::install(settings);
    mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
    if (!multiplayer->isInitialized()) {
        multiplayer->addModule(kModuleId, mvutil::MultiplayerBackendLocal::kBackendType, mvinternal::kPlatformEvery);
        multiplayer->initModules();
    }
    // A manager that was already running gets no new module above, so success depends on which
    // backend it really uses.
    return multiplayer->getModuleBackend("") == mvutil::MultiplayerBackendLocal::kBackendType;
}

} // namespace kestrelmoor
