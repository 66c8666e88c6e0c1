#include "src/profile/PlayerProfile.h"

#include "service/l10n/Language.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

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

void PlayerProfile::addGold(int32_t amount) {
    const int64_t sum = int64_t{mGold} + amount;
    mGold = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, sum)));
}

bool PlayerProfile::hasLevelMedal(int32_t levelId) const {
    const auto found = mLevelMedals.find(levelId);
    return found != mLevelMedals.end() && found->second;
}

bool PlayerProfile::isLikePopupDue() const {
    if (mLikeRewardTaken) {
        return false;
    }
    const int64_t minutes = (static_cast<int64_t>(std::time(nullptr)) - mLikePopupReferenceTime) / 60;
    return minutes >= mLikePopupIntervalMinutes;
}

void PlayerProfile::markLikePopupShown() {
    mLikePopupReferenceTime = static_cast<int64_t>(std::time(nullptr));
}

namespace {
void appendAbsent(std::vector<int32_t>& ids, int32_t id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(id);
    }
}
} // namespace

bool PlayerProfile::isCampaignUnlocked(int32_t campaignId) const {
    return std::find(mUnlockedCampaigns.begin(), mUnlockedCampaigns.end(), campaignId) != mUnlockedCampaigns.end();
}

void PlayerProfile::unlockCampaign(int32_t campaignId) {
    appendAbsent(mUnlockedCampaigns, campaignId);
}

bool PlayerProfile::isLevelUnlocked(int32_t levelId) const {
    return std::find(mUnlockedLevels.begin(), mUnlockedLevels.end(), levelId) != mUnlockedLevels.end();
}

void PlayerProfile::unlockLevel(int32_t levelId) {
    appendAbsent(mUnlockedLevels, levelId);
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
