#pragma once

#include "gannet/base/GNObject.h"

#include <string>

namespace kestrelmoor {

// The player's profile; holds only what its callers need so far (the signed-in player's id). Main thread
// only.
class PlayerProfile : public gannet::GNObject {
public:
    // Made on first use.
    static PlayerProfile* sharedInstance();
    static void purgeSharedInstance();

    // Empty while nobody is signed in.
    virtual std::string getLocalPlayerId() const { return mLocalPlayerId; }

protected:
    PlayerProfile() = default;
    // Makes the profile (retained) the shared one in place of the current one; for profiles built
    // elsewhere, such as a test's.
    static void replaceSharedInstance(PlayerProfile* profile);

    std::string mLocalPlayerId;
};

} // namespace kestrelmoor
