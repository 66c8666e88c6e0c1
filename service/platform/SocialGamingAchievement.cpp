/*
 * Creates achievements and converts their progress between steps and percent. Progress is kept as
 * whole steps out of mTotalProgress; setPercentage only ever raises it, and clear is what takes it
 * back.
 */
#include "service/platform/SocialGamingAchievement.h"

namespace mvinternal {

std::shared_ptr<SocialGamingAchievement>
SocialGamingAchievement::createWithAchievementId(const std::string& localIdentifier,
                                                 const std::string& remoteIdentifier, uint64_t type,
                                                 int32_t totalProgress) {
    auto achievement = std::make_shared<SocialGamingAchievement>();
    achievement->mLocalIdentifier = localIdentifier;
    achievement->mRemoteIdentifier = remoteIdentifier;
    achievement->mAchievementType = type;
    achievement->mTotalProgress = totalProgress;
    return achievement;
}

void SocialGamingAchievement::clear() {
    // Below step 0, so that even setPercentage(0) is taken as progress afterwards.
    mCurrentProgress = -1;
    mIsUnlocked = false;
}

float SocialGamingAchievement::getPercentageProgress() const {
    return static_cast<float>(mCurrentProgress) / static_cast<float>(mTotalProgress) * 100.0f;
}

void SocialGamingAchievement::setPercentage(float percent) {
    // The cast drops the fraction: 50 percent of 5 steps is 2.5 and counts as 2.
    const auto steps = static_cast<int32_t>(static_cast<float>(mTotalProgress) * percent / 100.0f);
    if (steps > mCurrentProgress) {
        mCurrentProgress = steps;
    }
}

} // namespace mvinternal
