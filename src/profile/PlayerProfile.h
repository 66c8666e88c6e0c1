#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace kestrelmoor {

// The player's profile; holds only what its callers need so far: the signed-in player's id, the name, gold
// and experience, the settings the battle and the settings node read (ads, volumes, animation speed,
// voices, the no-controller flag), the level medals, the unlocks, the social-page popup's clock, the last
// level and campaigns shown, the tutorial question, the loading hints, the analytics consent, the daily
// reward and the cloud question. Saving is counted, not yet written. Main thread only.
class PlayerProfile : public gannet::GNObject {
public:
    // Made on first use.
    static PlayerProfile* sharedInstance();
    static void purgeSharedInstance();

    // Empty while nobody is signed in.
    virtual std::string getLocalPlayerId() const { return mLocalPlayerId; }
    void setLocalPlayerId(const std::string& playerId) { mLocalPlayerId = playerId; }
    const std::string& getPlayerName() const { return mPlayerName; }
    void setPlayerName(const std::string& name) { mPlayerName = name; }

    int32_t getGold() const { return mGold; }
    void setGold(int32_t gold) { mGold = gold; }
    // Kept within int32 either way.
    void addGold(int32_t amount);
    // The gold statistics: gold spent in battles, in total.
    void reportGoldSpent(int32_t amount) { mGoldSpent += amount; }
    int32_t getReportedGoldSpent() const { return mGoldSpent; }
    // The gold statistics of the game service; summed until that service exists.
    void reportGoldEarned(int32_t amount) { mReportedGoldEarned += amount; }
    int32_t getReportedGoldEarned() const { return mReportedGoldEarned; }
    int32_t getXp() const { return mXp; }
    // Only upward.
    void raiseXp(int32_t xp);

    bool isAdsEnabled() const { return mAdsEnabled; }
    void setAdsEnabled(bool enabled) { mAdsEnabled = enabled; }
    // 0 to 1; music goes to sound channel 0, effects to channel 1.
    float getMusicVolume() const { return mMusicVolume; }
    void setMusicVolume(float volume) { mMusicVolume = volume; }
    float getSoundVolume() const { return mSoundVolume; }
    void setSoundVolume(float volume) { mSoundVolume = volume; }
    // Kept below 1: the shared context's "animation.speed" is 1 minus this.
    float getAnimationSpeed() const { return mAnimationSpeed; }
    // 1 or more stores 0.9999.
    void setAnimationSpeed(float speed) { mAnimationSpeed = speed >= 1.0f ? 0.9999f : speed; }
    // Unit voices on selection.
    bool isVoicesEnabled() const { return mVoicesEnabled; }
    void setVoicesEnabled(bool enabled) { mVoicesEnabled = enabled; }
    // A finished level has an entry; its medal is the entry's value.
    bool hasLevelResult(int32_t levelId) const { return mLevelMedals.count(levelId) != 0; }
    bool hasLevelMedal(int32_t levelId) const;
    void setLevelMedal(int32_t levelId, bool medal) { mLevelMedals[levelId] = medal; }
    // The social-page reward popup: due once the interval has passed since the reference time, never
    // after the reward was taken. Times are seconds since the epoch.
    bool isLikePopupDue() const;
    void markLikePopupShown();
    void setLikeRewardTaken(bool taken) { mLikeRewardTaken = taken; }
    void setLikePopupReferenceTime(int64_t seconds) { mLikePopupReferenceTime = seconds; }
    int64_t getLikePopupReferenceTime() const { return mLikePopupReferenceTime; }
    void setLikePopupIntervalMinutes(int32_t minutes) { mLikePopupIntervalMinutes = minutes; }

    // Set until a game controller has been seen.
    bool hasNoControllerFlag() const { return mNoControllerFlag; }
    void clearNoControllerFlag() { mNoControllerFlag = false; }
    // The last single-player level whose battle was built; 0 or less: none.
    int32_t getLastPlayedLevel() const { return mLastLevel; }
    void setLastPlayedLevel(int32_t levelId) { mLastLevel = levelId; }
    // The campaign shown last in the single-player and the local-multiplayer level selection; -1: none.
    int32_t getLastCampaign() const { return mLastCampaign; }
    void setLastCampaign(int32_t campaignId) { mLastCampaign = campaignId; }
    int32_t getLastMultiplayerCampaign() const { return mLastMultiplayerCampaign; }
    void setLastMultiplayerCampaign(int32_t campaignId) { mLastMultiplayerCampaign = campaignId; }
    // Set for a new profile until the level selection has asked whether to play the tutorial.
    bool isTutorialQuestionPending() const { return mTutorialQuestionPending; }
    void clearTutorialQuestion() { mTutorialQuestionPending = false; }
    bool isCampaignUnlocked(int32_t campaignId) const;
    // Appends only when absent.
    void unlockCampaign(int32_t campaignId);
    bool isLevelUnlocked(int32_t levelId) const;
    void unlockLevel(int32_t levelId);
    // The localised "T_LOADING_HINT_" text of the next two-digit number, from 01 to 99 and round again.
    std::string getNextLoadingHint();

    // A stick axis counts only beyond this, either way.
    float getStickThreshold() const { return mStickThreshold; }
    // No player file existed at start and nothing has been saved since.
    bool isFirstStart() const { return mFirstStart; }
    void setFirstStart(bool firstStart) { mFirstStart = firstStart; }

    // Made on this device and not yet named by the player; set by whoever makes the profile.
    bool isNewProfile() const { return mNewProfile; }
    void setNewProfile(bool newProfile) { mNewProfile = newProfile; }
    // Asked until answered; usage events are sent only with consent.
    bool isAnalyticsQuestionDue() const { return !mAnalyticsQuestionAnswered; }
    bool hasAnalyticsConsent() const { return mAnalyticsConsent; }
    void setAnalyticsConsent(bool consent) {
        mAnalyticsConsent = consent;
        mAnalyticsQuestionAnswered = true;
    }
    bool isDailyRewardDue() const { return mDailyRewardDue; }
    void setDailyRewardDue(bool due) { mDailyRewardDue = due; }
    // Signed in to the social gaming service.
    bool isSignedIn() const { return !getLocalPlayerId().empty(); }
    // The first question whether to keep the progress in the cloud.
    bool isCloudQuestionAnswered() const { return mCloudQuestionAnswered; }
    void setCloudQuestionAnswered(bool answered) { mCloudQuestionAnswered = answered; }

    void save() {
        ++mSaveCount;
        mFirstStart = false;
    }
    int32_t getSaveCount() const { return mSaveCount; }

protected:
    PlayerProfile() = default;
    // Makes the profile (retained) the shared one in place of the current one; for profiles built
    // elsewhere, such as a test's.
    static void replaceSharedInstance(PlayerProfile* profile);

    std::string mLocalPlayerId;

private:
    std::string mPlayerName;
    int32_t mGold = 0;
    int32_t mGoldSpent = 0;
    int32_t mXp = 0;
    int32_t mReportedGoldEarned = 0;
    bool mAdsEnabled = true;
    float mMusicVolume = 1.0f;
    float mSoundVolume = 1.0f;
    float mAnimationSpeed = 0.0f;
    bool mVoicesEnabled = true;
    std::map<int32_t, bool> mLevelMedals;
    bool mNoControllerFlag = true;
    int32_t mLastLevel = -1;
    int32_t mLastCampaign = -1;
    int32_t mLastMultiplayerCampaign = -1;
    bool mTutorialQuestionPending = true;
    std::vector<int32_t> mUnlockedCampaigns;
    std::vector<int32_t> mUnlockedLevels;
    int32_t mLoadingHint = 0;
    int32_t mSaveCount = 0;
    float mStickThreshold = 0.1f;
    bool mFirstStart = true;
    bool mNewProfile = false;
    bool mAnalyticsQuestionAnswered = false;
    bool mAnalyticsConsent = false;
    bool mDailyRewardDue = false;
    bool mCloudQuestionAnswered = false;
    bool mLikeRewardTaken = false;
    int64_t mLikePopupReferenceTime = static_cast<int64_t>(std::time(nullptr));
    int32_t mLikePopupIntervalMinutes = 60 * 24 * 3;
};

} // namespace kestrelmoor
