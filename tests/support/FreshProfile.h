#pragma once

// Lets go of the shared profile and of the player files it saves on the way out, so that the next use
// starts as a first start, as it did before the profile kept files.

#include "gannet/support/GNFileUtils.h"
#include "src/profile/PlayerProfile.h"

#include <cstdio>
#include <string>

namespace kmtest {

inline void removePlayerFiles() {
    const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
    if (!folder.empty()) {
        std::remove((folder + kestrelmoor::PlayerProfile::kUserFileName).c_str());
        std::remove((folder + kestrelmoor::PlayerProfile::kOnlineConfigFileName).c_str());
    }
}

inline void purgeProfile() {
    kestrelmoor::PlayerProfile::purgeSharedInstance();
    removePlayerFiles();
}

} // namespace kmtest
