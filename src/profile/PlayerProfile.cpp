#include "src/profile/PlayerProfile.h"

namespace kestrelmoor {

namespace {

PlayerProfile* sharedProfile = nullptr;

} // namespace

PlayerProfile* PlayerProfile::sharedInstance() {
    if (!sharedProfile) {
        sharedProfile = new PlayerProfile();
    }
    return sharedProfile;
}

void PlayerProfile::purgeSharedInstance() {
    if (sharedProfile) {
        sharedProfile->release();
        sharedProfile = nullptr;
    }
}

void PlayerProfile::replaceSharedInstance(PlayerProfile* profile) {
    if (profile) {
        profile->retain();
    }
    purgeSharedInstance();
    sharedProfile = profile;
}

} // namespace kestrelmoor
