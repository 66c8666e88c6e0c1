#pragma once

#include "gannet/base/GNObject.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "src/object/GameSingleton.h"
#include "src/profile/MyMultiplayerDelegate.h"

namespace kestrelmoor {

// Opens what a link into the game names; holds only what its callers need so far: a multiplayer listener
// that leaves the service's delegates when the application's teardown lets go of it. Main thread only.
class DeepLinkHandler : public gannet::GNObject, public MyMultiplayerDelegate, public GameSingleton<DeepLinkHandler> {
private:
    friend class GameSingleton<DeepLinkHandler>;
    DeepLinkHandler() = default;
    void onPurged() { mvutil::MultiplayerManager::sharedInstance()->removeDelegate(this, ""); }
};

} // namespace kestrelmoor
