#pragma once

#include "gannet/base/GNObject.h"
#include "src/profile/MyMultiplayerDelegate.h"

namespace kestrelmoor {

// Opens the online match the multiplayer service reports as waiting once the player has signed in, unless
// the splash scene still runs (it opens a waiting match itself at the end of the start-up). At most one
// exists; nothing in the game makes one yet. Main thread only.
class DeepLinkHandler : public gannet::GNObject, public MyMultiplayerDelegate {
public:
    // False, changing nothing, when a handler exists already.
    static bool create();
    // Leaves the multiplayer service and lets go of the handler; nothing without one.
    static void purge();
    static DeepLinkHandler* peekSharedInstance();

    void onLoginSuccess(const std::string& moduleId, mvutil::MultiplayerParticipant* localParticipant) override;

private:
    DeepLinkHandler() = default;
};

} // namespace kestrelmoor
