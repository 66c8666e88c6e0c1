#include "src/profile/PlayerProfile.h"

#include "service/l10n/Language.h"

#include <algorithm>
#include <cstdio>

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

void PlayerProfile::raiseXp(int32_t xp) {
    mXp = std::max(mXp, xp);
}

bool PlayerProfile::hasLevelMedal(int32_t levelId) const {
    const auto found = mLevelMedals.find(levelId);
    return found != mLevelMedals.end() && found->second;
}

std::string PlayerProfile::getNextLoadingHint() {
    mLoadingHint = mLoadingHint % 99 + 1;
    char key[32];
    std::snprintf(key, sizeof key, "T_LOADING_HINT_%02d", static_cast<int>(mLoadingHint));
    return mvutil::Language::getString(key);
}

void PlayerProfile::replaceSharedInstance(PlayerProfile* profile) {
    if (profile) {
        profile->retain();
    }
    purgeSharedInstance();
    sharedProfile = profile;
}

} // namespace kestrelmoor
