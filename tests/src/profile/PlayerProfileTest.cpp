/*
 * Checks the rules of the player profile and how it comes back from "user.sav" and "onlinecfg.sav"
 * after a restart. Each test has its own folders, a fixed time zone and a clock that stands still
 * until the test moves it, so dates and play times can be compared exactly. The profile is a
 * shared instance: its first use reads the files, and a purge saves it before dropping it. A test
 * that supplies its own file therefore purges first, writes the file next and then asks for the
 * profile again.
 */
#include "src/profile/PlayerProfile.h"

#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/social/SocialGamingManager.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/SocialGamingRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using kestrelmoor::DataInputStream;
using kestrelmoor::DataOutputStream;
using kestrelmoor::PlayerProfile;

namespace {

// 3 May 2015, 10:00 in the test's zone (UTC+2).
constexpr int64_t kMorning = 1430640000;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

class PlayerProfileTest : public testing::Test {
protected:
    PlayerProfileTest() {
        // The zone member has already set TZ when this body runs; tzset makes the C library take
        // it over before any local date is worked out.
        tzset();
        setTime(kMorning);
    }
    ~PlayerProfileTest() override {
        // The purge saves the profile, so it comes first, while the test's clock is still set. The
        // folders are members and outlive this body.
        PlayerProfile::purgeSharedInstance();
        PlayerProfile::setClock(nullptr);
        mvutil::Language::loadStrings(nullptr, "", mvutil::Locale::getCurrentLocale());
    }

    static void setTime(int64_t seconds) {
        // The clock counts in microseconds, while the profile's own times are in seconds.
        PlayerProfile::setClock([seconds] { return seconds * 1000000; });
    }
    static PlayerProfile* profile() { return PlayerProfile::sharedInstance(); }
    // The profile as the next start reads it.
    static PlayerProfile* restarted() {
        // The purge writes the current state to the files and the next access reads it back.
        // Profile pointers taken earlier must not be used after this.
        PlayerProfile::purgeSharedInstance();
        return PlayerProfile::sharedInstance();
    }
    // Gives an empty vector when the file cannot be opened, which is why callers check the size
    // before they index into it.
    std::vector<unsigned char> bytes(const char* name) const {
        std::ifstream in(folders.writablePath(name), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    // Writes a player file through the game's stream.
    void writeFile(const char* name, const std::function<void(DataOutputStream*)>& fields) const {
        auto* out = new DataOutputStream();
        ASSERT_TRUE(out->initWithPath(folders.writablePath(name)));
        fields(out);
        out->close();
        out->release();
    }
    // Items 1 to 37 of "user.sav": the given version, name and gold, one unlocked campaign.
    static void writeCommonItems(DataOutputStream* out, int32_t version, int32_t gold) {
        // A version 5 file may end after these items, but a version 8 file that does so counts as
        // damaged. The tests rely on the byte layout: numbers are written with the high byte
        // first, and a string is a 4-byte length followed by its characters.
        out->writeInt(version);
        out->writeString("Old");
        out->writeInt(gold);
        for (int i = 0; i < 15; ++i) {
            out->writeInt(i);  // xp, start count, 13 counters
        }
        out->writeFloat(0.25f);
        out->writeFloat(0.5f);
        out->writeFloat(1.0f);
        out->writeShort(0);
        out->writeShort(1);
        // Item 24, a count of 1 followed by campaign 7. Two tests work out the byte position of
        // this count.
        out->writeIntList({7});
        out->writeIntList({});
        out->writeInt(0);
        out->writeInt(3);
        out->writeInt(4);
        out->writeFloat(0.5f);
        out->writeInt(2);
        out->writeByte(1);
        out->writeShort(6);
        out->writeInt(1000);
        out->writeLong(99);
        out->writeByte(0);
        out->writeShort(0);
        out->writeByte(0);
    }

    // Destroyed after the zone: the library reads the restored zone again.
    struct ZoneReset {
        ~ZoneReset() { tzset(); }
    } zoneReset;
    // In this notation the sign is reversed: -2 means two hours ahead of UTC. No summer time is
    // named, so each local day has 24 hours.
    kmtest::ScopedEnvironment zone{"TZ", "XST-2"};
    kmtest::ResourceFolders folders;
};

TEST_F(PlayerProfileTest, AFirstStartHasTheDefaults) {
    PlayerProfile* p = profile();
    EXPECT_TRUE(p->isFirstStart());
    EXPECT_EQ(p->getPlayerName(), mvutil::Language::getString("T_PLAYERNAME_DEFAULT"));
    EXPECT_EQ(p->getGold(), 0);
    EXPECT_EQ(p->getXp(), 0);
    EXPECT_FLOAT_EQ(p->getMusicVolume(), 0.5f) << "channel 0";
    EXPECT_FLOAT_EQ(p->getSoundVolume(), 0.75f) << "channel 1";
    EXPECT_FLOAT_EQ(p->getAnimationSpeed(), 0.0f);
    EXPECT_EQ(p->getAnalyticsPopupInterval(), 432000);
    EXPECT_EQ(p->getInterstitialInterval(), 600);
    EXPECT_EQ(p->getDailyRewardAmount(7), 350);
    EXPECT_FALSE(p->isCampaignUnlocked(0));
    EXPECT_FALSE(p->getProfileId().empty());
    // A new profile does not get a reward on its first day. It started at 10:00, so the reward
    // falls due 14 hours later, at local midnight, and not after a full 24 hours.
    EXPECT_FALSE(p->isDailyRewardDue());
    setTime(kMorning + 14 * kHour);  // 00:00 of the next day
    EXPECT_TRUE(p->isDailyRewardDue());
}

TEST_F(PlayerProfileTest, TheDailyRewardFollowsTheLocalCalendar) {
    struct Case {
        const char* what;
        int64_t collected;
        int64_t now;
        bool due;
        bool streakKept;
    };
    const int64_t lateEvening = kMorning + 13 * kHour + 59 * 60;  // 23:59
    // What counts is the calendar day, not the hours passed. Two minutes across midnight make the
    // reward due, while five hours within one day do not. The streak lasts through the whole next
    // day: 10:00 plus 38 hours is midnight at its end, so one second earlier still keeps the
    // streak. The case 31 days on has the same day number, 3 May and 3 June, and must not pass for
    // the same day.
    const Case cases[] = {
        {"later the same day", kMorning, kMorning + 5 * kHour, false, true},
        {"23:59, then 00:01", lateEvening, lateEvening + 2 * 60, true, true},
        {"the clock set back", kMorning, kMorning - kDay, false, false},
        {"the same day of the next month", kMorning, kMorning + 31 * kDay, true, false},
        {"23:59:59 of the next day", kMorning, kMorning + 38 * kHour - 1, true, true},
        {"midnight after the next day", kMorning, kMorning + 38 * kHour, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTime(c.collected);
        // Marks the reward as collected at this case's own time, which replaces what the case
        // before left behind.
        profile()->markDailyRewardCollected();
        setTime(c.now);
        EXPECT_EQ(profile()->isDailyRewardDue(), c.due);
        EXPECT_EQ(profile()->isDailyRewardStreakKept(), c.streakKept);
    }
}

TEST_F(PlayerProfileTest, SmallRulesOfTheSettersAndCounters) {
    PlayerProfile* p = profile();
    // Pairs of the day already reached and the day expected after one more step. A reset gives day
    // 0, the first step leads to 1, and after day 7 the count starts again at 1, not at 0.
    for (const auto& step : std::vector<std::pair<int, int>>{{0, 1}, {3, 4}, {7, 1}}) {
        p->resetDailyRewardDay();
        for (int i = 0; i < step.first; ++i) {
            p->advanceDailyRewardDay();
        }
        p->advanceDailyRewardDay();
        EXPECT_EQ(p->getDailyRewardDay(), step.second) << "after day " << step.first;
    }
    p->setAnimationSpeed(1.0f);
    // The full value 1 is held just below, at 0.9999, while lower values are kept as they are.
    EXPECT_FLOAT_EQ(p->getAnimationSpeed(), 0.9999f);
    p->setAnimationSpeed(0.5f);
    EXPECT_FLOAT_EQ(p->getAnimationSpeed(), 0.5f);
    p->unlockLevel(12);
    p->unlockLevel(12);
    p->addGold(-30);
    EXPECT_EQ(p->getGold(), -30) << "not clamped while running";
    EXPECT_TRUE(p->save());
    PlayerProfile* next = restarted();
    EXPECT_EQ(next->getGold(), 0) << "negative gold reads as 0";
    EXPECT_TRUE(next->isLevelUnlocked(12));
}

TEST_F(PlayerProfileTest, TimedOffersComeBackAfterTheirPause) {
    PlayerProfile* p = profile();
    EXPECT_TRUE(p->isAnalyticsPopupDue()) << "never answered";
    p->answerAnalyticsPopup(false);
    // Exactly 432000 seconds, or five days, is still too early; the popup needs one second more.
    // The like offer below differs, as it is due again at exactly 300 minutes.
    setTime(kMorning + 432000);
    EXPECT_FALSE(p->isAnalyticsPopupDue());
    setTime(kMorning + 432001);
    EXPECT_TRUE(p->isAnalyticsPopupDue());
    p->answerAnalyticsPopup(true);
    setTime(kMorning + 100 * kDay);
    EXPECT_FALSE(p->isAnalyticsPopupDue()) << "never again once allowed";

    p->markFacebookLikeOffered();
    setTime(kMorning + 100 * kDay + 299 * 60);
    EXPECT_FALSE(p->isFacebookLikeDue());
    setTime(kMorning + 100 * kDay + 300 * 60);
    EXPECT_TRUE(p->isFacebookLikeDue());
    p->setFacebookLiked();
    EXPECT_FALSE(p->isFacebookLikeDue());
}

TEST_F(PlayerProfileTest, LoadingHintsComeInOrderThenAtRandom) {
    std::set<std::string> hints;
    for (int n = 1; n <= 12; ++n) {
        // The number has two digits, so the ninth key ends in "09" and the tenth in "10".
        const std::string key = (n < 10 ? "T_LOADING_HINT_0" : "T_LOADING_HINT_") + std::to_string(n);
        mvutil::Language::addEntry(key, "hint");
        hints.insert(key);
    }
    PlayerProfile* p = profile();
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(p->nextLoadingHintKey(), (n < 10 ? "T_LOADING_HINT_0" : "T_LOADING_HINT_") + std::to_string(n));
    }
    // The twelve numbered hints have each been shown once in order, so from here on the keys are
    // drawn at random.
    std::map<std::string, int> drawn;
    for (int i = 0; i < 1300; ++i) {
        ++drawn[p->nextLoadingHintKey()];
    }
    // This key is missing from the ordered round and joins only the random one, which makes 13
    // possible keys.
    hints.insert("T_LOADING_HINT_NOADS");
    EXPECT_EQ(drawn.size(), 13u);
    for (const auto& entry : drawn) {
        EXPECT_EQ(hints.count(entry.first), 1u) << entry.first;
        // 1300 draws over 13 keys give about 100 each, with a usual spread of about 10, so 50
        // leaves room for chance but catches a key that is hardly drawn.
        EXPECT_GT(entry.second, 50) << entry.first << " about 1 in 13";
    }
    p->setAdsEnabled(false);
    for (int i = 0; i < 100; ++i) {
        EXPECT_NE(p->nextLoadingHintKey(), "T_LOADING_HINT_NOADS");
    }
}

TEST_F(PlayerProfileTest, ASavedProfileReadsBackWhole) {
    // The values set here mostly differ from the defaults, for example 0.3 against 0.75 for the
    // sound volume. A field missing from the file would come back as its default and fail below.
    PlayerProfile* p = profile();
    p->setPlayerName("Ada");
    p->addGold(1234);
    p->raiseXp(77);
    p->incrementStartCount();
    p->setAchievementCounter(12, 5);
    p->setSoundVolume(0.3f);
    p->setMusicVolume(0.6f);
    p->setVibrationLevel(1.0f);
    p->clearTutorialQuestion();
    p->unlockCampaign(2);
    p->unlockLevel(20);
    p->unlockLevel(21);
    p->setLevelMedal(20, true);
    // A level result without a medal is a state of its own, different from no result at all.
    p->setLevelMedal(21, false);
    p->setLastCampaign(2);
    p->setLastMultiplayerCampaign(3);
    p->setAnimationSpeed(0.25f);
    p->setAdsEnabled(false);
    p->setSocialGamingPopupInterval(-3);
    p->answerAnalyticsPopup(true);
    p->setSpecialRewardCollected();
    p->setFacebookLiked();
    p->setLastPlayedLevel(21);
    p->advanceDailyRewardDay();
    p->setVoicesEnabled(false);
    p->setCloudSyncEnabled(true);
    p->setInitialCloudSyncShown(true);
    p->incrementUploadCount();
    p->setRateMeValue("RateMe.extra", 9);
    p->setInterstitialInterval(42);
    const std::string id = p->getProfileId();
    // The profile was made at kMorning, so the save that follows adds 90 seconds of play time.
    setTime(kMorning + 90);
    ASSERT_TRUE(p->save());
    EXPECT_FALSE(p->isFirstStart());
    EXPECT_EQ(p->getPlayTime(), 90);
    EXPECT_EQ(p->getSaveTime(), kMorning + 90);
    const std::vector<unsigned char> first = bytes("user.sav");
    ASSERT_GE(first.size(), 4u);
    // The file begins with its version, 8, as four bytes with the high byte first.
    EXPECT_EQ(std::vector<unsigned char>(first.begin(), first.begin() + 4), (std::vector<unsigned char>{0, 0, 0, 8}));

    PlayerProfile* q = restarted();
    EXPECT_FALSE(q->isFirstStart());
    EXPECT_EQ(q->getPlayerName(), "Ada");
    EXPECT_EQ(q->getGold(), 1234);
    EXPECT_EQ(q->getXp(), 77);
    EXPECT_EQ(q->getStartCount(), 1);
    EXPECT_EQ(q->getAchievementCounter(12), 5);
    EXPECT_FLOAT_EQ(q->getSoundVolume(), 0.3f);
    EXPECT_FLOAT_EQ(q->getMusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(q->getVibrationLevel(), 1.0f);
    EXPECT_FALSE(q->isTutorialQuestionPending());
    EXPECT_TRUE(q->isCampaignUnlocked(2));
    EXPECT_TRUE(q->hasLevelMedal(20));
    EXPECT_TRUE(q->hasLevelResult(21));
    EXPECT_FALSE(q->hasLevelMedal(21));
    EXPECT_EQ(q->getLastCampaign(), 2);
    EXPECT_EQ(q->getLastMultiplayerCampaign(), 3);
    EXPECT_FLOAT_EQ(q->getAnimationSpeed(), 0.25f);
    EXPECT_FALSE(q->isAdsEnabled());
    EXPECT_EQ(q->getSocialGamingPopupInterval(), -3);
    EXPECT_TRUE(q->isAnalyticsEnabled());
    EXPECT_TRUE(q->isSpecialRewardCollected());
    EXPECT_TRUE(q->isFacebookLiked());
    EXPECT_EQ(q->getLastPlayedLevel(), 21);
    EXPECT_EQ(q->getDailyRewardDay(), 1);
    EXPECT_FALSE(q->isVoicesEnabled());
    EXPECT_TRUE(q->isCloudSyncEnabled());
    EXPECT_TRUE(q->isInitialCloudSyncShown());
    EXPECT_EQ(q->getProfileId(), id);
    EXPECT_EQ(q->getUploadCount(), 1);
    EXPECT_GE(q->getPlayTime(), 90) << "the purge saved once more";
    EXPECT_EQ(q->getRateMeValues().at("RateMe.extra"), 9);
    EXPECT_EQ(q->getInterstitialInterval(), 42);

    // Saved again at the same moment, the bytes are the same.
    ASSERT_TRUE(q->save());
    // The clock has not moved, so another save adds no play time. After one more load and save the
    // bytes must be identical, which shows that reading drops or reorders nothing that is written.
    const std::vector<unsigned char> again = bytes("user.sav");
    PlayerProfile* r = restarted();
    ASSERT_TRUE(r->save());
    EXPECT_EQ(bytes("user.sav"), again);
}

TEST_F(PlayerProfileTest, ASaveTimeAfter2038ReadsBack) {
    profile()->save();
    PlayerProfile::purgeSharedInstance();
    // Beyond 2147483647, the largest signed 32-bit number, so a time cut down to 32 bits would not
    // come back.
    setTime(4102444800);  // 2100
    ASSERT_TRUE(profile()->save());
    PlayerProfile* q = restarted();
    EXPECT_EQ(q->getSaveTime(), 4102444800);
}

TEST_F(PlayerProfileTest, OlderFilesKeepTheDefaultsOfWhatTheyLack) {
    // The file has to be there before the profile is first used, since that is when it is read.
    writeFile("user.sav", [](DataOutputStream* out) { writeCommonItems(out, 5, -500); });
    PlayerProfile* p = profile();
    EXPECT_FALSE(p->isFirstStart());
    EXPECT_EQ(p->getPlayerName(), "Old");
    EXPECT_EQ(p->getGold(), 0) << "negative gold reads as 0";
    EXPECT_TRUE(p->isCampaignUnlocked(7));
    EXPECT_EQ(p->getLastPlayedLevel(), -1);
    EXPECT_TRUE(p->isVoicesEnabled());
    EXPECT_FALSE(p->isCloudSyncEnabled());
    // The old file has no profile id, so one of 36 characters is made for it, the length of a UUID
    // in text form.
    EXPECT_EQ(p->getProfileId().size(), 36u);
    EXPECT_TRUE(std::filesystem::exists(folders.writablePath("user.sav"))) << "a whole old file is not damaged";

    // Purged before the new file is written, because the purge's own save would otherwise replace
    // it.
    PlayerProfile::purgeSharedInstance();
    writeFile("user.sav", [](DataOutputStream* out) {
        // Version 7 goes on after the common items with the last played level, a time as text, the
        // daily reward day and the voices switch.
        writeCommonItems(out, 7, 10);
        out->writeInt(33);
        out->writeString("1430000000");
        out->writeByte(3);
        out->writeByte(0);
        // What a version 8 file would hold next; a version 7 reader stops before it.
        out->writeString("1");
        out->writeLong(5);
        out->writeByte(1);
    });
    PlayerProfile* q = profile();
    EXPECT_EQ(q->getLastPlayedLevel(), 33);
    EXPECT_EQ(q->getDailyRewardDay(), 3);
    EXPECT_FALSE(q->isVoicesEnabled());
    // A reader that went on past the end of version 7 would take the extra bytes for a switched-on
    // sync and a play time of 5.
    EXPECT_FALSE(q->isCloudSyncEnabled());
    EXPECT_EQ(q->getPlayTime(), 0);
}

TEST_F(PlayerProfileTest, ARestoreReadIntoTheProfileKeepsEachUnlockOnce) {
    profile()->unlockCampaign(1);
    profile()->unlockLevel(10);
    ASSERT_TRUE(profile()->save());
    auto* in = new DataInputStream();
    ASSERT_TRUE(in->initWithPath(folders.writablePath("user.sav")));
    // Loads into the profile that already holds both unlocks, as a restore does. The lists in the
    // file must merge with those in memory and not be appended to them.
    EXPECT_TRUE(profile()->load(in));
    in->release();
    profile()->save();
    const std::vector<unsigned char> saved = bytes("user.sav");
    // Item 24 follows the version, the name, 16 ints, 3 floats and 2 shorts.
    const size_t listAt = 8 + mvutil::Language::getString("T_PLAYERNAME_DEFAULT").size() + 64 + 16;
    ASSERT_GT(saved.size(), listAt + 4);
    // The list's count is four bytes with the high byte first, so its low byte is at offset 3. The
    // 8 in listAt covers the version and the name's length, 64 the sixteen ints, and 16 the three
    // floats and two shorts. A campaign stored twice would give 2 here.
    EXPECT_EQ(saved[listAt + 3], 1) << "one campaign";
}

TEST_F(PlayerProfileTest, TheOnlineConfigurationFile) {
    writeFile("onlinecfg.sav", [](DataOutputStream* out) {
        // A map is stored as its count followed by pairs of key and value. Here one pair comes
        // first, then an empty map, then the interstitial interval 120, the timer 4 and a map of
        // two pairs.
        out->writeInt(1);
        out->writeString("DefaultInterstitials.AdmobInterstitials.weight");
        out->writeInt(9);
        out->writeInt(0);
        out->writeInt(120);
        out->writeInt(4);
        out->writeInt(2);
        out->writeString("rateme.timeout.0");
        out->writeInt(0);
        out->writeString("plain");
        out->writeInt(5);
    });
    PlayerProfile* p = profile();
    EXPECT_EQ(p->getInterstitialManagerValues().at("DefaultInterstitials.AdmobInterstitials.weight"), 9);
    // Values from the file are laid over the defaults, so one stored key still leaves four in the
    // map.
    EXPECT_EQ(p->getInterstitialManagerValues().size(), 4u);
    EXPECT_EQ(p->getInterstitialInterval(), 120);
    EXPECT_EQ(p->getSupersonicTimer(), 4);
    const auto rateMe = p->getRateMeValues();
    // A key that starts with "rateme." is read back with "RateMe." in front, while "plain" stays
    // as it is. The stored 0 replaces the default of 30, and timeout.1, which the file lacks,
    // keeps its default of 120.
    EXPECT_EQ(rateMe.at("RateMe.rateme.timeout.0"), 0);
    EXPECT_EQ(rateMe.at("RateMe.rateme.timeout.1"), 120);
    EXPECT_EQ(rateMe.at("plain"), 5);

    PlayerProfile::purgeSharedInstance();
    writeFile("onlinecfg.sav", [](DataOutputStream*) {});
    PlayerProfile* q = profile();
    // From an empty file the interval reads as 0 and not as its default of 600, whereas the maps
    // keep their default entries.
    EXPECT_EQ(q->getInterstitialInterval(), 0);
    EXPECT_EQ(q->getOfferwallValues().size(), 2u);
    EXPECT_EQ(q->getRateMeValues().at("RateMe.rateme.timeout.0"), 30);
}

TEST_F(PlayerProfileTest, ADamagedUserFileIsKeptAsideAndReadAsFarAsItGoes) {
    struct Case {
        const char* what;
        std::function<void(DataOutputStream*)> fields;
        int32_t gold;
    };
    const Case cases[] = {
        {"a huge list count", [](DataOutputStream* out) { writeCommonItems(out, 8, 40); }, 40},
        {"a name longer than the file",
         [](DataOutputStream* out) {
             out->writeInt(8);
             // Stands where the name's length belongs and claims 2^30 characters, though four
             // bytes follow. Reading stops there, so the 40 after it is not taken as gold.
             out->writeInt(1 << 30);
             out->writeInt(40);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerProfile::purgeSharedInstance();
        // The purge has just saved a "user.sav" of its own, which must not remain for this case.
        std::filesystem::remove(folders.writablePath("user.sav"));
        writeFile("user.sav", c.fields);
        if (std::string(c.what) == "a huge list count") {
            // Item 24's count is 1 in the common items: make it claim far more than the file holds.
            std::vector<unsigned char> file = bytes("user.sav");
            const size_t listAt = 8 + 3 + 64 + 16;
            // Changes the high byte of the count at offset 8 + 3 + 64 + 16 = 91, turning 1 into
            // 0x7f000001, over two billion entries. The gold comes before it and is still read as
            // 40, but campaign 7 comes after it and stays locked.
            file[listAt] = 0x7f;
            std::ofstream(folders.writablePath("user.sav"), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        }
        // Capturing starts before the profile is asked for, as the damage is reported during that
        // first read.
        kmtest::LogCapture log;
        PlayerProfile* p = profile();
        const std::string text = log.take();
        EXPECT_NE(text.find("user.sav"), std::string::npos) << text;
        EXPECT_EQ(p->getGold(), c.gold);
        EXPECT_FALSE(p->isCampaignUnlocked(7));
        EXPECT_FALSE(std::filesystem::exists(folders.writablePath("user.sav")));
        int kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folders.writable.path())) {
            kept += entry.path().filename().string().rfind("user.sav.damaged-", 0) == 0 ? 1 : 0;
        }
        // At least one, because the file kept aside in the round before may still be in the
        // folder.
        EXPECT_GE(kept, 1);
    }
    PlayerProfile::purgeSharedInstance();
    writeFile("user.sav", [](DataOutputStream* out) { writeCommonItems(out, 8, 15); });
    kmtest::LogCapture log;
    EXPECT_EQ(profile()->getGold(), 15) << "a version 8 file that ends after item 37 is cut short";
    EXPECT_NE(log.take().find("damaged"), std::string::npos);
}

TEST_F(PlayerProfileTest, AFailedSaveKeepsTheOldFileAndTheClocks) {
    ASSERT_TRUE(profile()->save());
    PlayerProfile* p = restarted();
    const std::vector<unsigned char> before = bytes("user.sav");
    p->addGold(10);
    // A successful save clears this flag, so finding it still set below shows that the failed save
    // did not count as one.
    p->setFirstStart(true);
    const int64_t playTime = p->getPlayTime();
    const int64_t saveTime = p->getSaveTime();
    // The file becomes a link into a folder that does not exist: the write fails when the stream closes.
    const std::string path = folders.writablePath("user.sav");
    std::filesystem::rename(path, path + ".old");
    std::filesystem::create_symlink(folders.writablePath("missing/user.sav"), path);
    // The clock moves on by 500 seconds, so play time or save time would visibly change if the
    // failed save updated them.
    setTime(kMorning + 500);
    EXPECT_FALSE(p->save());
    EXPECT_TRUE(p->isFirstStart());
    EXPECT_EQ(p->getPlayTime(), playTime);
    EXPECT_EQ(p->getSaveTime(), saveTime);
    // Puts the real file back under its name, both for the comparison and for the save that the
    // purge makes at the end of the test.
    std::filesystem::remove(path);
    std::filesystem::rename(path + ".old", path);
    EXPECT_EQ(bytes("user.sav"), before);
}

TEST_F(PlayerProfileTest, SignInsOfBothServicesSetTheLocalPlayer) {
    PlayerProfile* p = profile();
    gannet::GNRetained<mvutil::MultiplayerParticipant> participant(
        mvutil::MultiplayerParticipant::create("", "m1", "G:1", "Ada", ""));
    // The holder keeps a reference of its own, so the one that came with create is given up here;
    // the participant then lives as long as the holder.
    participant->release();
    p->onLoginSuccess("", participant.get());
    EXPECT_EQ(p->getLocalPlayerId(), "G:1");
    EXPECT_TRUE(p->isOnlineSignedIn());
    p->onLogoutSuccess("");
    EXPECT_TRUE(p->getLocalPlayerId().empty());
    // Signed in again first, so that the failure has a player id to clear.
    p->onLoginSuccess("", participant.get());
    p->onLoginFailure("");
    EXPECT_TRUE(p->getLocalPlayerId().empty()) << "the multiplayer service's failure signs out as well";
    kmtest::SocialGamingRecorder::start();
    // Counts the requests made so far, since starting the recorder may already have caused some;
    // the sign-in has to add exactly one.
    const size_t requests = kmtest::SocialGamingRecorder::requestsNamed("requestAchievements").size();
    p->onLogin("", nullptr);
    EXPECT_EQ(kmtest::SocialGamingRecorder::requestsNamed("requestAchievements").size(), requests + 1);
}

} // namespace
