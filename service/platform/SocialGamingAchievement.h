#pragma once

// An achievement as a platform-side social gaming backend keeps it: the game's and the platform's
// identifiers, its kind and the steps reached. Platform main queue only.

#include <cstdint>
#include <memory>
#include <string>

namespace mvinternal {

class SocialGamingAchievement {
public:
    static constexpr uint64_t kTypeOther = 0;
    static constexpr uint64_t kTypeDefault = 1;
    static constexpr uint64_t kTypeIncremental = 2;

    // No steps reached, locked.
    static std::shared_ptr<SocialGamingAchievement>
    createWithAchievementId(const std::string& localIdentifier, const std::string& remoteIdentifier,
                            uint64_t type, int32_t totalProgress);

    const std::string& localIdentifier() const { return mLocalIdentifier; }
    const std::string& remoteIdentifier() const { return mRemoteIdentifier; }
    uint64_t achievementType() const { return mAchievementType; }
    int32_t currentProgress() const { return mCurrentProgress; }
    int32_t totalProgress() const { return mTotalProgress; }
    bool isUnlocked() const { return mIsUnlocked; }
    void setCurrentProgress(int32_t progress) { mCurrentProgress = progress; }
    void setIsUnlocked(bool unlocked) { mIsUnlocked = unlocked; }

    // Progress -1 and locked: what the platform reports is not known yet.
    void clear();
    float getPercentageProgress() const;
    // The steps the percentage stands for, truncated; the progress only ever rises.
    void setPercentage(float percent);

private:
    std::string mLocalIdentifier;
    std::string mRemoteIdentifier;
    uint64_t mAchievementType = kTypeOther;
    int32_t mTotalProgress = 1;
    int32_t mCurrentProgress = 0;
    bool mIsUnlocked = false;
};

} // namespace mvinternal
