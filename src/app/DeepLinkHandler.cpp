/*
 * Keeps one handler registered with the multiplayer service from create() to purge(), and turns a
 * sign-in into a change of scene: the pending match is fetched, a loading scene is made from it
 * and the running scene is replaced. Without a match or a loading scene the running one stays.
 */
#include "src/app/DeepLinkHandler.h"

#include "gannet/base/GNDirector.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "src/menus/SplashScene.h"
#include "src/scenes/LoadingSceneGame.h"

namespace kestrelmoor {

namespace {

DeepLinkHandler* sharedHandler = nullptr;

} // namespace

bool DeepLinkHandler::create() {
    if (sharedHandler) {
        return false;
    }
    sharedHandler = new DeepLinkHandler();
    mvutil::MultiplayerManager::sharedInstance()->addDelegate(sharedHandler, "");
    return true;
}

void DeepLinkHandler::purge() {
    DeepLinkHandler* handler = sharedHandler;
    if (!handler) {
        return;
    }
    // The handler leaves the service before its reference goes, so the service is not left with a
    // dangling pointer. Peeking avoids creating the service just to leave it.
    sharedHandler = nullptr;
    if (mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::peekSharedInstance()) {
        multiplayer->removeDelegate(handler, "");
    }
    handler->release();
}

DeepLinkHandler* DeepLinkHandler::peekSharedInstance() {
    return sharedHandler;
}

void DeepLinkHandler::onLoginSuccess(const std::string& /*moduleId*/,
                                     mvutil::MultiplayerParticipant* /*localParticipant*/) {
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    if (dynamic_cast<SplashScene*>(director->getRunningScene())) {
        return;
    }
    mvutil::TurnbasedMatch* match = mvutil::MultiplayerManager::sharedInstance()->getPendingMatch("");
    if (!match) {
        return;
    }
    if (LoadingSceneGame* loading = LoadingSceneGame::createWithMatch(match)) {
        director->replaceScene(loading);
    }
}

} // namespace kestrelmoor
