/*
 * Keeps one player's state in memory and moves it to and from two binary files that have no field
 * names, so the order and width of the writes must match the reads exactly. The first request for
 * the shared profile sets defaults, reads both files over them, sets up analytics and then
 * registers with the multiplayer and social gaming services. Reading goes through a small checked
 * reader that stops at a count or length the file cannot hold. Saving commits the play and save
 * times once the player file is written. Time-based offers compare stored seconds with a clock
 * that can be replaced. Letting go of a profile that has an identifier saves it once more.
 */
#include "src/profile/PlayerProfile.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/analytics/AnalyticsManager.h"
#include "service/core/Framework.h"
#include "service/framework/ServiceAccountSettings.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/social/SocialGamingManager.h"
#include "service/util/Random.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace kestrelmoor {

namespace {

// Stands for one reference, from new in sharedInstance or from retain in replaceSharedInstance;
// purgeSharedInstance gives it back.
PlayerProfile* sharedProfile = nullptr;
// A static inside a function is built on first use, so the clock can be set or read whatever the
// order of static initialisation. An empty function means the system clock.
std::function<int64_t()>& clockFunction() {
    static std::function<int64_t()> clock;
    return clock;
}

constexpr const char* kDefaultNameKey = "T_PLAYERNAME_DEFAULT";
constexpr const char* kNoAdsHintKey = "T_LOADING_HINT_NOADS";

// Keeps the order in which ids first came, which is also the order in the file. The search is
// linear.
void appendAbsent(std::vector<int32_t>& ids, int32_t id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(id);
    }
}

bool contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The year, month and day of the time on the local calendar.
int64_t localDate(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    // With 31 slots to a month no two dates share a number and later dates give larger ones. 5
    // March 2024 has tm_year 124 and tm_mon 2: (124 * 12 + 2) * 31 + 5 = 46195.
    return (int64_t{local.tm_year} * 12 + local.tm_mon) * 31 + local.tm_mday;
}

int64_t localMidnight(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime find out whether daylight saving holds at midnight. The flag filled in by
    // localtime_r belongs to the given time, and on a changeover day the two can differ by an
    // hour.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

// A decimal time as the files keep it; 0 when the text holds no number.
int64_t parseTime(const std::string& text) {
    // Reading stops at the first character that is not part of the number, and a value beyond 64
    // bits ends at the nearest limit.
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// Pads to two digits: 7 gives T_LOADING_HINT_07 and 12 gives T_LOADING_HINT_12. The buffer holds
// the prefix with the longest int32 too.
std::string hintKey(int32_t number) {
    char key[40];
    std::snprintf(key, sizeof key, "T_LOADING_HINT_%s%d", number < 10 ? "0" : "", static_cast<int>(number));
    return key;
}

// Reads a file's fields in order; a stated count or length that the bytes left cannot hold ends the read,
// so that what follows reads as past the end of a short file, and nothing is sized by it.
class FieldReader {
public:
    // Borrows the stream; whoever made it still releases it. Fields of fixed size are read
    // straight through operator->, and a failure there shows up in isWhole.
    explicit FieldReader(DataInputStream* stream) : mStream(stream) {}

    // Below 1 reads nothing.
    int32_t count(int32_t bytesPerEntry) {
        // The argument is the least number of bytes an entry takes. With 10 bytes left and 4 per
        // entry, a count of 3 is refused because 10 / 4 is 2. Dividing the bytes left, not
        // multiplying the count, keeps a huge count from overflowing.
        const int32_t n = mStream->readInt();
        if (n < 1) {
            // A negative count is taken as an empty list and does not mark the file as damaged.
            return 0;
        }
        if (n > mStream->bytesLeft() / bytesPerEntry) {
            stop();
            return 0;
        }
        return n;
    }
    std::string string() {
        const int64_t left = mStream->bytesLeft();
        // No text can be longer than the bytes left, so these are the limit, cut to int32 because
        // that is what readString is given.
        std::string text = mStream->readString(static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)));
        if (mStream->hasFailed()) {
            stop();
        }
        return text;
    }
    void stop() {
        // An impossible count is no failed read as far as the stream knows, so the damage is
        // remembered here and isWhole asks for both.
        mDamaged = true;
        mStream->close();
    }
    bool isWhole() const { return !mDamaged && !mStream->hasFailed(); }
    DataInputStream* operator->() const { return mStream; }

private:
    DataInputStream* mStream;
    bool mDamaged = false;
};

// The quest event's identifier is an account setting; without one nothing is sent.
void sendGoldEvent(const char* setting, int32_t amount) {
    const std::string identifier = mvinternal::ServiceAccountSettings::get(setting);
    if (!identifier.empty()) {
        mvutil::SocialGamingManager::sharedInstance()->sendQuestEvent(identifier, amount, "");
    }
}

// Writes the count, then key and value pairs sorted by key, as std::map iterates. loadOnlineConfig
// relies on that order when it numbers the timeout keys by position.
void writeMap(DataOutputStream* stream, const std::map<std::string, int32_t>& values) {
    stream->writeInt(static_cast<int32_t>(values.size()));
    for (const auto& entry : values) {
        stream->writeString(entry.first);
        stream->writeInt(entry.second);
    }
}

} // namespace

PlayerProfile* PlayerProfile::sharedInstance() {
    if (!sharedProfile) {
        auto* profile = new PlayerProfile();
        // Set before init runs, so code reached from init that asks for the shared profile gets
        // this one and does not start building a second.
        sharedProfile = profile;
        profile->init();
        mvutil::MultiplayerManager::sharedInstance()->addDelegate(profile, "");
        mvutil::SocialGamingManager::sharedInstance()->addDelegate(profile, "");
    }
    return sharedProfile;
}

PlayerProfile* PlayerProfile::peekSharedInstance() {
    return sharedProfile;
}

void PlayerProfile::purgeSharedInstance() {
    PlayerProfile* profile = sharedProfile;
    if (!profile) {
        return;
    }
    // Peeking keeps the purge from creating a service just to leave it. Both registrations must go
    // before the release, or the services would hold a pointer to a destroyed profile.
    if (auto* multiplayer = mvutil::MultiplayerManager::peekSharedInstance()) {
        multiplayer->removeDelegate(profile, "");
    }
    if (auto* social = mvutil::SocialGamingManager::peekSharedInstance()) {
        social->removeDelegate(profile, "");
    }
    // Cleared first, so that peekSharedInstance already answers null while the destructor runs and
    // saves.
    sharedProfile = nullptr;
    profile->release();
}

void PlayerProfile::replaceSharedInstance(PlayerProfile* profile) {
    if (profile) {
        // Retained before the purge: if the profile is the current one already, the purge would
        // otherwise drop its last reference. Unlike sharedInstance, this neither runs init nor
        // registers with the services. Null just leaves no shared profile.
        profile->retain();
    }
    purgeSharedInstance();
    sharedProfile = profile;
}

void PlayerProfile::setClock(std::function<int64_t()> microsecondsNow) {
    clockFunction() = std::move(microsecondsNow);
}

int64_t PlayerProfile::nowMicroseconds() {
    if (clockFunction()) {
        return clockFunction()();
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t PlayerProfile::nowSeconds() {
    const int64_t micro = nowMicroseconds();
    // Rounds down on both sides of 1970, where plain division would round towards zero: -1
    // microsecond gives second -1, and -1000001 gives -2.
    return micro >= 0 ? micro / 1000000 : -((-micro + 999999) / 1000000);
}

bool PlayerProfile::isPlayerFile(const std::string& path) {
    auto* stream = new DataInputStream();
    // Built without init, so the probe reads no files but the given one and sets up no analytics.
    auto* probe = new PlayerProfile();
    const bool whole = stream->initWithPath(path) && probe->load(stream);
    // An empty identifier keeps the probe from saving itself over the player's files.
    probe->mProfileId.clear();
    probe->release();
    stream->release();
    return whole;
}

PlayerProfile::~PlayerProfile() {
    // Teardown is the one save nobody asks for; a profile made by hand for a test never read the files.
    if (!mProfileId.empty()) {
        // Comes before the save, so that a name adopted now still reaches the file.
        adoptSocialGamingName();
        save();
    }
}

void PlayerProfile::init() {
    // The defaults come before the files because a file of an older version, or a config without
    // some key, leaves the fields it lacks at these values.
    mPlayerName = mvutil::Language::getString(kDefaultNameKey);
    mGold = 0;
    mXp = 0;
    mStartCount = 0;
    mSocialGamingPopupInterval = 4;
    // Five days, in seconds.
    mAnalyticsPopupInterval = 432000;
    mAnalyticsPopupTime = 0;
    mAnalyticsEnabled = false;
    std::fill(std::begin(mAchievementCounters), std::end(mAchievementCounters), 0);
    mInterstitialManagerValues = {{"DefaultInterstitials.AdmobInterstitials.weight", 2},
                                  {"DefaultInterstitials.AdColonyInterstitials.weight", 6},
                                  {"DefaultInterstitials.ChartboostInterstitials.weight", 2},
                                  {"DefaultInterstitials.SponsorpayInterstitials.weight", 0}};
    mOfferwallValues = {{"Offerwall.SponsorpayOfferwall.weight", 1}, {"Offerwall.SuperSonicOfferwall.weight", 0}};
    mRateMeValues = {{"RateMe.rateme.timeout.0", 30}, {"RateMe.rateme.timeout.1", 120}};
    mInterstitialInterval = 600;
    mSupersonicTimer = 0;
    mSpecialRewardCollected = false;
    mFacebookLiked = false;
    mLastCampaign = -1;
    mLastMultiplayerCampaign = -1;
    mMusicVolume = 0.5f;
    mSoundVolume = 0.75f;
    mAnimationSpeed = 0.0f;
    mVibrationLevel = 0.5f;
    mVibrationEnabled = mvutil::Framework::isVibraSupported();
    // load adds to these lists and does not replace them, so they have to start empty.
    mUnlockedCampaigns.clear();
    mUnlockedLevels.clear();
    mLevelMedals.clear();
    // One moment serves as save time, last daily reward and last like offer. A new player
    // therefore waits until the next local date for the first reward, and the full timeout for the
    // like offer.
    const int64_t start = nowSeconds();
    mUploadCount = 0;
    mSaveTime = start;
    mPlayTime = 0;
    mPlayClockStart = nowMicroseconds();
    // A player file of version 8 brings its own identifier, which replaces this one. Having one is
    // also what makes the destructor save.
    mProfileId = mvutil::Framework::getRandomUUID();
    mLastDailyRewardTime = start;
    mDailyRewardDay = 0;
    mFacebookLikeTime = start;
    mDailyRewardAmounts.clear();
    for (int32_t day = 1; day <= 7; ++day) {
        // From 50 on day 1 to 350 on day 7. The amounts are not part of either file, so a change
        // made by setDailyRewardAmount lasts for this run.
        mDailyRewardAmounts[day] = 50 * day;
    }

    const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
    const std::string userPath = folder + kUserFileName;
    auto* user = new DataInputStream();
    // With no writable folder, or no file that can be opened, this counts as a first start and the
    // defaults stand.
    mFirstStart = folder.empty() || !user->initWithPath(userPath);
    if (!mFirstStart && !load(user)) {
        std::string error;
        // Has to happen now: the next save writes to the same path and would replace the damaged
        // file.
        const std::string kept = gannet::GNFileUtils::keepDamagedFile(userPath, &error);
        gannet::gnLogError("PlayerProfile: %s is damaged; what could be read is used, the file is kept as %s",
                           gannet::gnQuotedExcerpt(userPath).c_str(),
                           kept.empty() ? ("nothing: " + error).c_str() : gannet::gnQuotedExcerpt(kept).c_str());
    }
    user->release();
    auto* online = new DataInputStream();
    if (!folder.empty() && online->initWithPath(folder + kOnlineConfigFileName)) {
        // Values are entered into the default maps by key, so a key the file lacks keeps its
        // default.
        loadOnlineConfig(online);
    }
    online->release();

    // Reached when the file held an empty name; the default set above was overwritten by it.
    if (mPlayerName.empty()) {
        mvutil::SocialGamingPlayer* player = mvutil::SocialGamingManager::sharedInstance()->getLocalPlayer("");
        mPlayerName = player ? player->getName() : mvutil::Language::getString(kDefaultNameKey);
    }
    // Comes after the files, since the player's stored answer decides which module is chosen.
    configureAnalytics();
}

void PlayerProfile::configureAnalytics() {
    mvutil::AnalyticsManager::purgeSharedInstance();
    mvutil::AnalyticsManager* analytics = mvutil::AnalyticsManager::sharedInstance();
    // Declaring the module again drops its items, so the tracking id (an account setting) is set anew.
    analytics->setItemData("module.Analytics", mAnalyticsEnabled ? "google" : "none");
    analytics->setItemData("Analytics.google.application.identifier",
                           mvinternal::ServiceAccountSettings::get("google.application.identifier"));
    analytics->initModules();
}

void PlayerProfile::writeUserFile(DataOutputStream* stream, int64_t playTime, int64_t saveTime) const {
    // The format has no tags: each write here pairs with the read at the same place in load,
    // including whether a flag takes a byte, a short or an int. Changing one side alone shifts
    // every field after it.
    stream->writeInt(kFileVersion);
    stream->writeString(mPlayerName);
    stream->writeInt(mGold);
    stream->writeInt(mXp);
    stream->writeInt(mStartCount);
    for (int32_t counter : mAchievementCounters) {
        stream->writeInt(counter);
    }
    stream->writeFloat(mMusicVolume);
    stream->writeFloat(mSoundVolume);
    stream->writeFloat(mVibrationLevel);
    stream->writeShort(mTutorialQuestionPending ? 1 : 0);
    stream->writeShort(mVibrationEnabled ? 1 : 0);
    stream->writeIntList(mUnlockedCampaigns);
    stream->writeIntList(mUnlockedLevels);
    // Each medal takes 8 bytes, two ints, which is the entry size load gives to its count check.
    stream->writeInt(static_cast<int32_t>(mLevelMedals.size()));
    for (const auto& medal : mLevelMedals) {
        stream->writeInt(medal.first);
        stream->writeInt(medal.second ? 1 : 0);
    }
    stream->writeInt(mLastCampaign);
    stream->writeInt(mLastMultiplayerCampaign);
    stream->writeFloat(mAnimationSpeed);
    stream->writeInt(mLoadingHintsSeen);
    stream->writeByte(mAdsEnabled ? 1 : 0);
    stream->writeShort(mSocialGamingPopupInterval);
    stream->writeInt(mAnalyticsPopupInterval);
    stream->writeLong(mAnalyticsPopupTime);
    stream->writeByte(mAnalyticsEnabled ? 1 : 0);
    stream->writeShort(mSpecialRewardCollected ? 1 : 0);
    stream->writeByte(mFacebookLiked ? 1 : 0);
    stream->writeInt(mLastPlayedLevel);
    // Times kept as decimal text are read back by parseTime, while the popup time and play time
    // are 8-byte numbers.
    stream->writeString(std::to_string(mLastDailyRewardTime));
    stream->writeByte(mDailyRewardDay);
    stream->writeByte(mVoicesEnabled ? 1 : 0);
    stream->writeString(std::to_string(mFacebookLikeTime));
    // Play and save time come as arguments because save must write the new values before it knows
    // whether it may keep them in the members.
    stream->writeLong(playTime);
    stream->writeByte(mCloudSyncEnabled ? 1 : 0);
    stream->writeByte(mInitialCloudSyncShown ? 1 : 0);
    stream->writeString(mProfileId);
    stream->writeLong(mUploadCount);
    stream->writeString(std::to_string(saveTime));
    stream->writeInt(mCloudInfoNumber);
    // After the version's last field, so readers of the version stop before it; absent until the first
    // credited purchase, which leaves the files of players who never bought anything as they were.
    if (!mCreditedTransactions.empty()) {
        stream->writeInt(static_cast<int32_t>(mCreditedTransactions.size()));
        for (const std::string& transactionId : mCreditedTransactions) {
            stream->writeString(transactionId);
        }
    }
}

bool PlayerProfile::hasCreditedTransaction(const std::string& transactionId) const {
    return std::find(mCreditedTransactions.begin(), mCreditedTransactions.end(), transactionId) !=
           mCreditedTransactions.end();
}

void PlayerProfile::addCreditedTransaction(const std::string& transactionId) {
    // An id already known keeps its place and does not become the newest.
    if (transactionId.empty() || hasCreditedTransaction(transactionId)) {
        return;
    }
    mCreditedTransactions.push_back(transactionId);
    // Both load and new purchases add through here, so the list is at most one over the limit and
    // one erase is enough: the 65th id pushes out the first.
    if (mCreditedTransactions.size() > kMaxCreditedTransactions) {
        mCreditedTransactions.erase(mCreditedTransactions.begin());
    }
}

void PlayerProfile::writeOnlineConfigFile(DataOutputStream* stream) const {
    // loadOnlineConfig reads in this same order: two maps, two ints, then the rate-me map.
    writeMap(stream, mInterstitialManagerValues);
    writeMap(stream, mOfferwallValues);
    stream->writeInt(mInterstitialInterval);
    stream->writeInt(mSupersonicTimer);
    writeMap(stream, mRateMeValues);
}

bool PlayerProfile::save() {
    // Counts requests, including those that then fail.
    ++mSaveCount;
    const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
    bool written = false;
    if (!folder.empty()) {
        auto* user = new DataOutputStream();
        if (user->initWithPath(folder + kUserFileName)) {
            // The play and save times move on only when the file that holds them was written.
            const int64_t clock = nowMicroseconds();
            // Adds the whole seconds since the last successful save: 100 stored and 90.5 seconds
            // passed give 190. After a failed write neither part moves, so the next save covers
            // the full span again.
            const int64_t playTime = mPlayTime + (clock - mPlayClockStart) / 1000000;
            const int64_t saveTime = nowSeconds();
            writeUserFile(user, playTime, saveTime);
            user->close();
            // Asked after the close, so a failure while closing counts as well.
            if (!user->hasFailed()) {
                written = true;
                mFirstStart = false;
                mPlayTime = playTime;
                mPlayClockStart = clock;
                mSaveTime = saveTime;
            }
        }
        user->release();
        // Written even when the player file failed, since the two do not depend on each other; the
        // result still needs both.
        auto* online = new DataOutputStream();
        if (online->initWithPath(folder + kOnlineConfigFileName)) {
            writeOnlineConfigFile(online);
            online->close();
            written = written && !online->hasFailed();
        } else {
            written = false;
        }
        online->release();
    }
    return written;
}

bool PlayerProfile::load(DataInputStream* stream) {
    FieldReader in(stream);
    // The fields up to mFacebookLiked are read for every version. The later ones depend on the
    // version, and an older file leaves them as they were before the call.
    const int32_t version = in->readInt();
    mPlayerName = in.string();
    // A negative balance in the file becomes 0.
    mGold = std::max(0, in->readInt());
    mXp = in->readInt();
    mStartCount = in->readInt();
    for (int32_t& counter : mAchievementCounters) {
        counter = in->readInt();
    }
    mMusicVolume = in->readFloat();
    mSoundVolume = in->readFloat();
    mVibrationLevel = in->readFloat();
    mTutorialQuestionPending = in->readShort() != 0;
    mVibrationEnabled = in->readShort() != 0;
    // A restore reads into a profile that has its lists already: an id is kept once.
    for (std::vector<int32_t>* list : {&mUnlockedCampaigns, &mUnlockedLevels}) {
        for (int32_t n = in.count(4); n > 0; --n) {
            appendAbsent(*list, in->readInt());
        }
    }
    for (int32_t n = in.count(8); n > 0; --n) {
        const int32_t level = in->readInt();
        // The file's medal replaces the one held for that level, while levels the file does not
        // mention keep theirs. Unlocks, by contrast, are only added.
        mLevelMedals[level] = in->readInt() != 0;
    }
    mLastCampaign = in->readInt();
    mLastMultiplayerCampaign = in->readInt();
    mAnimationSpeed = in->readFloat();
    mLoadingHintsSeen = in->readInt();
    mAdsEnabled = in->readByte() == 1;
    // The cast gives a 16-bit value its sign back: 0xFFFF becomes -1. The reward day below does
    // the same with 8 bits.
    mSocialGamingPopupInterval = static_cast<int16_t>(in->readShort());
    mAnalyticsPopupInterval = in->readInt();
    mAnalyticsPopupTime = in->readLong();
    mAnalyticsEnabled = in->readByte() == 1;
    mSpecialRewardCollected = in->readShort() == 1;
    mFacebookLiked = in->readByte() == 1;
    if (version > 5) {
        mLastPlayedLevel = in->readInt();
        mLastDailyRewardTime = parseTime(in.string());
        mDailyRewardDay = static_cast<int8_t>(in->readByte());
    }
    if (version >= 7) {
        mVoicesEnabled = in->readByte() == 1;
    }
    if (version >= 8) {
        mFacebookLikeTime = parseTime(in.string());
        mPlayTime = in->readLong();
        mCloudSyncEnabled = in->readByte() == 1;
        mInitialCloudSyncShown = in->readByte() == 1;
        mProfileId = in.string();
        mUploadCount = static_cast<int32_t>(in->readLong());
        // Read whole: a save after 2038 keeps its time.
        mSaveTime = parseTime(in.string());
        mCloudInfoNumber = in->readInt();
        // The list of transactions is optional, so a file that ends here is still whole.
        if (in->bytesLeft() > 0) {
            // Each id takes at least its two length bytes. A restore keeps the ids known here too.
            for (int32_t n = in.count(2); n > 0; --n) {
                addCreditedTransaction(in.string());
            }
        }
    }
    const bool whole = in.isWhole();
    stream->close();
    return whole;
}

bool PlayerProfile::loadOnlineConfig(DataInputStream* stream) {
    FieldReader in(stream);
    auto readMap = [&in](std::map<std::string, int32_t>& values, bool rateMe) {
        const int32_t n = in.count(8);
        for (int32_t i = 0; i < n; ++i) {
            std::string key = in.string();
            if (rateMe && key.find("timeout") != std::string::npos) {
                // Timeout keys are renamed by their position in the map. As the writer sorts by
                // key, the two defaults come back at positions 0 and 1 under the names they had.
                key = "RateMe.rateme.timeout." + std::to_string(i);
            }
            values[key] = in->readInt();
        }
    };
    readMap(mInterstitialManagerValues, false);
    readMap(mOfferwallValues, false);
    mInterstitialInterval = in->readInt();
    mSupersonicTimer = in->readInt();
    readMap(mRateMeValues, true);
    const bool whole = in.isWhole();
    stream->close();
    return whole;
}

bool PlayerProfile::adoptSocialGamingName() {
    // Compares with the default in the current language. A player who typed exactly that text is
    // treated as not having chosen a name.
    if (mPlayerName != mvutil::Language::getString(kDefaultNameKey)) {
        return false;
    }
    // Peeks because the destructor calls this too, and teardown should not bring the service back
    // to life.
    mvutil::SocialGamingManager* social = mvutil::SocialGamingManager::peekSharedInstance();
    mvutil::SocialGamingPlayer* player = social ? social->getLocalPlayer("") : nullptr;
    if (!player) {
        return false;
    }
    mPlayerName = player->getName();
    return true;
}

void PlayerProfile::raiseXp(int32_t xp) {
    mXp = std::max(mXp, xp);
}

void PlayerProfile::addGold(int32_t amount) {
    // Added in 64 bits and then clamped: 2147483000 + 1000 is 2147484000, which is stored as
    // 2147483647 and does not wrap.
    const int64_t sum = int64_t{mGold} + amount;
    mGold = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, sum)));
}

void PlayerProfile::reportGoldEarned(int32_t amount) {
    sendGoldEvent("quest.event.gold.earned", amount);
}

void PlayerProfile::reportGoldSpent(int32_t amount) {
    sendGoldEvent("quest.event.gold.spent", amount);
}

std::string PlayerProfile::nextLoadingHintKey() {
    const std::string next = hintKey(mLoadingHintsSeen + 1);
    // getString handing back the key itself is taken to mean that no such text exists. With 3
    // hints seen, number 4 is tried; if it has a text it is returned and counted. The count is
    // saved, so hints added later under the next numbers are shown before repeats begin.
    if (mvutil::Language::getString(next) != next) {
        ++mLoadingHintsSeen;
        return next;
    }
    // With no hint seen and no extra one, the draw below would have the empty range 1 to 0, so the
    // key goes back without a text.
    if (mLoadingHintsSeen < 1 && !mAdsEnabled) {
        return next;
    }
    const int32_t extra = mAdsEnabled ? 1 : 0;
    // The no-ads hint takes the number after the last hint. With 12 seen and ads on, the draw is 1
    // to 13 and 13 selects it.
    const int32_t r = mvutil::randomInt(mvutil::defaultRandom(), 1, mLoadingHintsSeen + extra);
    return r > mLoadingHintsSeen ? std::string(kNoAdsHintKey) : hintKey(r);
}

bool PlayerProfile::isCampaignUnlocked(int32_t campaignId) const {
    return contains(mUnlockedCampaigns, campaignId);
}

void PlayerProfile::unlockCampaign(int32_t campaignId) {
    appendAbsent(mUnlockedCampaigns, campaignId);
}

bool PlayerProfile::isLevelUnlocked(int32_t levelId) const {
    return contains(mUnlockedLevels, levelId);
}

void PlayerProfile::unlockLevel(int32_t levelId) {
    appendAbsent(mUnlockedLevels, levelId);
}

bool PlayerProfile::hasLevelMedal(int32_t levelId) const {
    const auto found = mLevelMedals.find(levelId);
    return found != mLevelMedals.end() && found->second;
}

int32_t PlayerProfile::getAchievementCounter(int32_t index) const {
    return index >= 0 && index < kAchievementCounterCount ? mAchievementCounters[index] : 0;
}

void PlayerProfile::incrementAchievementCounter(int32_t index) {
    if (index >= 0 && index < kAchievementCounterCount) {
        ++mAchievementCounters[index];
    }
}

void PlayerProfile::setAchievementCounter(int32_t index, int32_t value) {
    if (index >= 0 && index < kAchievementCounterCount) {
        mAchievementCounters[index] = value;
    }
}

bool PlayerProfile::isAnalyticsPopupDue() const {
    if (mAnalyticsEnabled) {
        return false;
    }
    // 0 means the question has not been answered yet.
    if (mAnalyticsPopupTime == 0) {
        return true;
    }
    // After a refusal at second 1000000 and an interval of 432000, the question is due again from
    // 1432001. As the comparison is unsigned, a negative sum counts as very large and is not due.
    return static_cast<uint64_t>(mAnalyticsPopupTime + mAnalyticsPopupInterval) < static_cast<uint64_t>(nowSeconds());
}

void PlayerProfile::answerAnalyticsPopup(bool allowed) {
    // Stamped for a refusal too, since that starts the wait until the question returns.
    mAnalyticsPopupTime = nowSeconds();
    mAnalyticsEnabled = allowed;
    if (allowed) {
        configureAnalytics();
    }
}

bool PlayerProfile::isDailyRewardDue() const {
    const int64_t now = nowSeconds();
    // Any change of date is enough: a reward collected at 23:50 is followed by the next at
    // midnight. The first test keeps a clock that was set back from counting as a new day.
    return now > mLastDailyRewardTime && localDate(now) != localDate(mLastDailyRewardTime);
}

bool PlayerProfile::isDailyRewardStreakKept() const {
    const int64_t now = nowSeconds();
    // 172800 seconds are two days. A reward collected on Monday at 15:00 keeps the streak through
    // Tuesday, up to Wednesday 00:00, when no clock change falls between.
    return now > mLastDailyRewardTime && now < localMidnight(mLastDailyRewardTime) + 172800;
}

int32_t PlayerProfile::getDailyRewardAmount(int32_t day) const {
    const auto found = mDailyRewardAmounts.find(day);
    // Day 0, the state after a reset, has no entry and so is worth 0 unless one was set.
    return found == mDailyRewardAmounts.end() ? 0 : found->second;
}

bool PlayerProfile::isFacebookLikeDue() const {
    if (mFacebookLiked) {
        return false;
    }
    // The timeout is in minutes: with the default of 300, the offer is due once 18000 seconds have
    // passed.
    return static_cast<double>(nowSeconds() - mFacebookLikeTime) / 60.0 >= static_cast<double>(mFacebookTimeout);
}

void PlayerProfile::onLoginSuccess(const std::string& /*moduleId*/, mvutil::MultiplayerParticipant* localParticipant) {
    // Signing in without a participant still counts as signed in, but leaves the id empty.
    mLocalPlayerId = localParticipant ? localParticipant->getPlayerId() : std::string();
    mOnlineSignedIn = true;
}

void PlayerProfile::onLoginFailed(const std::string& /*moduleId*/) {
    // onLoginFailure forwards here, and onLogoutSuccess to onLogout, so a single pair of handlers
    // covers the callbacks of both services.
    mLocalPlayerId.clear();
}

void PlayerProfile::onLogout(const std::string& /*moduleId*/) {
    mLocalPlayerId.clear();
}

void PlayerProfile::onLogin(const std::string& /*moduleId*/, mvutil::SocialGamingPlayer* /*localPlayer*/) {
    // The local player id is not touched here; among the callbacks, only onLoginSuccess fills it.
    mvutil::SocialGamingManager::sharedInstance()->requestAchievements("");
    mOnlineSignedIn = true;
}

} // namespace kestrelmoor
