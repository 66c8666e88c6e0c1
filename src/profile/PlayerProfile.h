#pragma once

#include "gannet/base/GNObject.h"
#include "src/profile/MyMultiplayerDelegate.h"
#include "src/profile/MySocialgamingDelegate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// Everything the game keeps about its player between runs: name, gold and experience, unlocks and medals,
// settings, achievement counters, the timers of repeated offers, the values that configure the ad, offer
// wall and rate-me services, and what the cloud save carries. Kept in "user.sav" and "onlinecfg.sav" in
// the writable folder. Passive: whoever changes something the player must not lose calls save. Listens to
// the multiplayer and social gaming services to learn who is signed in. Main thread only.
class PlayerProfile : public gannet::GNObject, public MyMultiplayerDelegate, public MySocialgamingDelegate {
public:
    static constexpr int32_t kFileVersion = 8;
    static constexpr int32_t kAchievementCounterCount = 13;
    static constexpr const char* kUserFileName = "user.sav";
    static constexpr const char* kOnlineConfigFileName = "onlinecfg.sav";
    // Store transactions whose purchase was credited and saved: a transaction the store reports again
    // (the program ended before it was finished) is recognised. The latest this many are kept.
    static constexpr size_t kMaxCreditedTransactions = 64;

    // Made, read from the player files and registered with the services on first use.
    static PlayerProfile* sharedInstance();
    // Null before the first sharedInstance and after a purge.
    static PlayerProfile* peekSharedInstance();
    // Leaves the services and lets go of the profile, which saves itself on the way out.
    static void purgeSharedInstance();
    // The wall clock in microseconds since the epoch; an empty function puts the system clock back.
    static void setClock(std::function<int64_t()> microsecondsNow);
    // That clock in seconds since 1970.
    static int64_t clockSeconds() { return nowSeconds(); }
    // Whether the file reads whole as a "user.sav", without touching the shared profile.
    static bool isPlayerFile(const std::string& path);

    ~PlayerProfile() override;

    // Writes "user.sav", then "onlinecfg.sav". Only a "user.sav" that was written clears the first start
    // and moves the play and save times on. False when either file could not be written.
    bool save();
    // Reads "user.sav" over the current values and closes the stream. False when the file ended inside
    // its version's fields or stated a count or length its bytes cannot hold: what could be read is kept,
    // the rest reads as the end of a short file.
    bool load(DataInputStream* stream);
    // The two files' bytes as save writes them (the play and save times as they are).
    void writeUserFile(DataOutputStream* stream, int64_t playTime, int64_t saveTime) const;
    void writeOnlineConfigFile(DataOutputStream* stream) const;
    // Reads "onlinecfg.sav" into the maps and intervals and closes the stream; false as load.
    bool loadOnlineConfig(DataInputStream* stream);
    // With the default name still in place, takes the signed-in social gaming player's name; true then.
    bool adoptSocialGamingName();
    // Rebuilds the analytics manager with the module the player's answer allows.
    void configureAnalytics();

    // Empty while nobody is signed in.
    virtual std::string getLocalPlayerId() const { return mLocalPlayerId; }
    void setLocalPlayerId(const std::string& playerId) { mLocalPlayerId = playerId; }
    const std::string& getPlayerName() const { return mPlayerName; }
    void setPlayerName(const std::string& name) { mPlayerName = name; }
    bool isOnlineSignedIn() const { return mOnlineSignedIn; }

    int32_t getGold() const { return mGold; }
    void setGold(int32_t gold) { mGold = gold; }
    // Kept within int32; not clamped at 0 (a file read is).
    void addGold(int32_t amount);
    int32_t getXp() const { return mXp; }
    // Only upward.
    void raiseXp(int32_t xp);
    // Quest events of the game service ("quest.event.gold.earned" and "quest.event.gold.spent" in the
    // account settings); nothing without an identifier.
    void reportGoldEarned(int32_t amount);
    void reportGoldSpent(int32_t amount);

    bool hasCreditedTransaction(const std::string& transactionId) const;
    // Forgets the oldest beyond kMaxCreditedTransactions; the caller saves.
    void addCreditedTransaction(const std::string& transactionId);
    const std::vector<std::string>& getCreditedTransactions() const { return mCreditedTransactions; }

    bool isAdsEnabled() const { return mAdsEnabled; }
    void setAdsEnabled(bool enabled) { mAdsEnabled = enabled; }
    // 0 to 1: music on sound channel 0 (the settings' "IconMusic" slider), effects on channel 1.
    float getMusicVolume() const { return mMusicVolume; }
    void setMusicVolume(float volume) { mMusicVolume = volume; }
    float getSoundVolume() const { return mSoundVolume; }
    void setSoundVolume(float volume) { mSoundVolume = volume; }
    // Kept below 1: the shared context's "animation.speed" is 1 minus this. 1 or more stores 0.9999.
    float getAnimationSpeed() const { return mAnimationSpeed; }
    void setAnimationSpeed(float speed) { mAnimationSpeed = speed >= 1.0f ? 0.9999f : speed; }
    bool isVoicesEnabled() const { return mVoicesEnabled; }
    void setVoicesEnabled(bool enabled) { mVoicesEnabled = enabled; }
    bool isVibrationEnabled() const { return mVibrationEnabled; }
    void setVibrationEnabled(bool enabled) { mVibrationEnabled = enabled; }
    float getVibrationLevel() const { return mVibrationLevel; }
    void setVibrationLevel(float level) { mVibrationLevel = level; }
    // A stick axis counts only beyond this, either way.
    float getStickThreshold() const { return mStickThreshold; }
    // No player file existed at start and nothing has been saved since.
    bool isFirstStart() const { return mFirstStart; }
    void setFirstStart(bool firstStart) { mFirstStart = firstStart; }
    bool isTutorialQuestionPending() const { return mTutorialQuestionPending; }
    void clearTutorialQuestion() { mTutorialQuestionPending = false; }
    // Set until a game controller has been seen in this run.
    bool hasNoControllerFlag() const { return mNoControllerFlag; }
    void clearNoControllerFlag() { mNoControllerFlag = false; }
    int32_t getStartCount() const { return mStartCount; }
    void incrementStartCount() { ++mStartCount; }
    int32_t getSocialGamingPopupInterval() const { return mSocialGamingPopupInterval; }
    void setSocialGamingPopupInterval(int32_t interval) { mSocialGamingPopupInterval = interval; }
    // -1: none.
    int32_t getLastCampaign() const { return mLastCampaign; }
    void setLastCampaign(int32_t campaignId) { mLastCampaign = campaignId; }
    int32_t getLastMultiplayerCampaign() const { return mLastMultiplayerCampaign; }
    void setLastMultiplayerCampaign(int32_t campaignId) { mLastMultiplayerCampaign = campaignId; }
    int32_t getLastPlayedLevel() const { return mLastPlayedLevel; }
    void setLastPlayedLevel(int32_t levelId) { mLastPlayedLevel = levelId; }
    // Each numbered loading hint text once in order, then one of them or, with ads on, the no-ads hint.
    std::string nextLoadingHintKey();

    bool isCampaignUnlocked(int32_t campaignId) const;
    // Appends only when absent.
    void unlockCampaign(int32_t campaignId);
    bool isLevelUnlocked(int32_t levelId) const;
    void unlockLevel(int32_t levelId);
    // A finished level has an entry; its medal is the entry's value.
    bool hasLevelResult(int32_t levelId) const { return mLevelMedals.count(levelId) != 0; }
    bool hasLevelMedal(int32_t levelId) const;
    void setLevelMedal(int32_t levelId, bool medal) { mLevelMedals[levelId] = medal; }
    void setSpecialRewardCollected() { mSpecialRewardCollected = true; }
    bool isSpecialRewardCollected() const { return mSpecialRewardCollected; }
    bool isFacebookLiked() const { return mFacebookLiked; }
    void setFacebookLiked() { mFacebookLiked = true; }

    // Index 0 to 12; others read 0 and change nothing.
    int32_t getAchievementCounter(int32_t index) const;
    void incrementAchievementCounter(int32_t index);
    void setAchievementCounter(int32_t index, int32_t value);

    void setAnalyticsPopupInterval(int32_t seconds) { mAnalyticsPopupInterval = seconds; }
    int32_t getAnalyticsPopupInterval() const { return mAnalyticsPopupInterval; }
    bool isAnalyticsPopupDue() const;
    // The caller saves.
    void answerAnalyticsPopup(bool allowed);
    bool isAnalyticsEnabled() const { return mAnalyticsEnabled; }
    // Due on a later local date than the last collection.
    bool isDailyRewardDue() const;
    // Until 48 hours after local midnight of the last collection's day.
    bool isDailyRewardStreakKept() const;
    void markDailyRewardCollected() { mLastDailyRewardTime = nowSeconds(); }
    int32_t getDailyRewardDay() const { return mDailyRewardDay; }
    void advanceDailyRewardDay() { mDailyRewardDay = mDailyRewardDay > 6 ? 1 : mDailyRewardDay + 1; }
    void resetDailyRewardDay() { mDailyRewardDay = 0; }
    int32_t getDailyRewardAmount(int32_t day) const;
    void setDailyRewardAmount(int32_t day, int32_t gold) { mDailyRewardAmounts[day] = gold; }
    void setFacebookTimeout(int32_t minutes) { mFacebookTimeout = minutes; }
    bool isFacebookLikeDue() const;
    void markFacebookLikeOffered() { mFacebookLikeTime = nowSeconds(); }

    void setInterstitialManagerValue(const std::string& key, int32_t value) { mInterstitialManagerValues[key] = value; }
    std::map<std::string, int32_t> getInterstitialManagerValues() const { return mInterstitialManagerValues; }
    void setOfferwallValue(const std::string& key, int32_t value) { mOfferwallValues[key] = value; }
    std::map<std::string, int32_t> getOfferwallValues() const { return mOfferwallValues; }
    void setRateMeValue(const std::string& key, int32_t minutes) { mRateMeValues[key] = minutes; }
    std::map<std::string, int32_t> getRateMeValues() const { return mRateMeValues; }
    void setInterstitialInterval(int32_t seconds) { mInterstitialInterval = seconds; }
    int32_t getInterstitialInterval() const { return mInterstitialInterval; }
    void setSupersonicTimer(int32_t value) { mSupersonicTimer = value; }
    int32_t getSupersonicTimer() const { return mSupersonicTimer; }

    bool isCloudSyncEnabled() const { return mCloudSyncEnabled; }
    void setCloudSyncEnabled(bool enabled) { mCloudSyncEnabled = enabled; }
    bool isInitialCloudSyncShown() const { return mInitialCloudSyncShown; }
    void setInitialCloudSyncShown(bool shown) { mInitialCloudSyncShown = shown; }
    std::string getProfileId() const { return mProfileId; }
    std::string getSaveTimeText() const { return std::to_string(mSaveTime); }
    int64_t getSaveTime() const { return mSaveTime; }
    void setSaveTime(int64_t seconds) { mSaveTime = seconds; }
    int64_t getPlayTime() const { return mPlayTime; }
    int32_t getUploadCount() const { return mUploadCount; }
    void incrementUploadCount() { ++mUploadCount; }
    int32_t getCloudInfoNumber() const { return mCloudInfoNumber; }
    // How many times save has been asked for in this run.
    int32_t getSaveCount() const { return mSaveCount; }

    // Multiplayer and social gaming sign-in.
    void onLoginSuccess(const std::string& moduleId, mvutil::MultiplayerParticipant* localParticipant) override;
    void onLoginFailed(const std::string& moduleId) override;
    void onLogout(const std::string& moduleId) override;
    void onLoginFailure(const std::string& moduleId) override { onLoginFailed(moduleId); }
    void onLogoutSuccess(const std::string& moduleId) override { onLogout(moduleId); }
    void onLogin(const std::string& moduleId, mvutil::SocialGamingPlayer* localPlayer) override;

protected:
    PlayerProfile() = default;
    // The defaults, then the two files; the step sharedInstance runs after the constructor.
    void init();
    // Makes the profile (retained) the shared one in place of the current one; for profiles built
    // elsewhere, such as a test's.
    static void replaceSharedInstance(PlayerProfile* profile);
    static int64_t nowMicroseconds();
    static int64_t nowSeconds();

    std::string mLocalPlayerId;
    bool mOnlineSignedIn = false;

private:
    int32_t mStartCount = 0;
    int32_t mSocialGamingPopupInterval = 4;
    bool mNoControllerFlag = true;
    int32_t mAnalyticsPopupInterval = 0;
    int64_t mAnalyticsPopupTime = 0;
    bool mAnalyticsEnabled = false;
    bool mVoicesEnabled = true;
    int32_t mGold = 0;
    int32_t mXp = 0;
    int32_t mAchievementCounters[kAchievementCounterCount] = {};
    int32_t mLastCampaign = -1;
    int32_t mLastMultiplayerCampaign = -1;
    int32_t mLoadingHintsSeen = 0;
    bool mFirstStart = true;
    bool mTutorialQuestionPending = true;
    bool mVibrationEnabled = true;
    float mMusicVolume = 0.0f;
    float mSoundVolume = 0.0f;
    float mAnimationSpeed = 0.0f;
    float mVibrationLevel = 0.5f;
    int32_t mLastPlayedLevel = -1;
    bool mSpecialRewardCollected = false;
    bool mFacebookLiked = false;
    int32_t mInterstitialInterval = 0;
    int32_t mSupersonicTimer = 0;
    float mStickThreshold = 0.1f;
    std::map<std::string, int32_t> mInterstitialManagerValues;
    std::map<std::string, int32_t> mOfferwallValues;
    std::map<std::string, int32_t> mRateMeValues;
    int32_t mFacebookTimeout = 300;
    int64_t mFacebookLikeTime = 0;
    bool mAdsEnabled = true;
    std::string mPlayerName;
    std::vector<int32_t> mUnlockedCampaigns;
    std::vector<int32_t> mUnlockedLevels;
    std::map<int32_t, bool> mLevelMedals;
    bool mCloudSyncEnabled = false;
    bool mInitialCloudSyncShown = false;
    int64_t mSaveTime = 0;
    int64_t mPlayTime = 0;
    int32_t mUploadCount = 0;
    int64_t mPlayClockStart = nowMicroseconds();
    std::string mProfileId;
    int32_t mCloudInfoNumber = 0;
    int64_t mLastDailyRewardTime = 0;
    int32_t mDailyRewardDay = 0;
    std::map<int32_t, int32_t> mDailyRewardAmounts;
    int32_t mSaveCount = 0;
    std::vector<std::string> mCreditedTransactions;
};

} // namespace kestrelmoor
