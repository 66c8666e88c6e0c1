// The daily reward's panel: the day of the streak it pays, paying once (twice the gold after the video),
// and the video row's answers, among them a video closed before it finished.
#include "src/menus/DailyRewardNode.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNRetained.h"
#include "service/core/Framework.h"
#include "service/interstitial/InterstitialConnector.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/platform/InterstitialBackendAdColony.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/services/LibraryDelegate.h"
#include "support/FreshProfile.h"
#include "support/ResourceFolders.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using kestrelmoor::DailyRewardNode;
using kestrelmoor::PlayerProfile;

// 3 May 2015, 10:00 in the test's zone (UTC+2).
constexpr int64_t kRewardMorning = 1430640000;
constexpr int64_t kRewardDay = 86400;

int64_t& rewardClock() {
    static int64_t seconds = kRewardMorning;
    return seconds;
}

// Stands for the video network's module; it never has a video ready by itself.
class DailyVideoModule : public mvinternal::InterstitialConnector {
public:
    using InterstitialConnector::InterstitialConnector;
    void requestInterstitial() override {}
    bool isInterstitialReady() override { return false; }
    void showInterstitial() override {}
};

class DailyRewardNodeTest : public testing::Test {
protected:
    DailyRewardNodeTest() { tzset(); }
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        mvutil::Framework::startOnce();
        purgeServices();
        kmtest::purgeProfile();
        rewardClock() = kRewardMorning;
        PlayerProfile::setClock([] { return rewardClock() * 1000000; });
    }
    void TearDown() override {
        purgeServices();
        kmtest::purgeProfile();
        PlayerProfile::setClock(nullptr);
        gannet::GNPoolManager::purgePoolManager();
    }
    static void purgeServices() {
        kestrelmoor::LibraryDelegate::purgeSharedInstance();
        mvutil::InterstitialManager::purgeSharedInstance();
        mvutil::VirtualCurrencyManager::purgeSharedInstance();
        mvutil::Framework::runMainThreadTasks();
    }
    // The daily video's module served by the video network's backend type.
    static void offerTheVideo() {
        mvutil::InterstitialManager::addModuleType("adcolony", [](const std::string& id, const std::string& type) {
            return new DailyVideoModule(id, type);
        });
        // The type may be the build's own, which needs its identifiers.
        mvinternal::InterstitialBackendAdColony::resetProcessState();
        mvutil::InterstitialManager* interstitials = mvutil::InterstitialManager::sharedInstance();
        interstitials->addModule("AdColonyDailyRewardInterstitial", "adcolony", mvinternal::kPlatformEvery);
        interstitials->setItemData("AdColonyDailyRewardInterstitial.adcolony.application.identifier", "app");
        interstitials->setItemData("AdColonyDailyRewardInterstitial.adcolony.zone.identifier", "zone");
        kestrelmoor::LibraryDelegate::sharedInstance();
    }
    // Opens a panel, takes the plain reward, and answers the gold it paid.
    static int32_t collectToday(int32_t* day = nullptr) {
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        const int32_t before = profile->getGold();
        DailyRewardNode* node = DailyRewardNode::create(nullptr);
        if (day) {
            *day = node->getDay();
        }
        node->close();
        return profile->getGold() - before;
    }

    struct ZoneReset {
        ~ZoneReset() { tzset(); }
    } zoneReset;
    kmtest::ScopedEnvironment zone{"TZ", "XST-2"};
    kmtest::ResourceFolders folders;
};

TEST_F(DailyRewardNodeTest, ConsecutiveDaysWalkTheStreakAndAMissedDayStartsItAgain) {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    EXPECT_FALSE(profile->isDailyRewardDue()) << "not on the day the profile is made";
    for (int32_t day = 1; day <= 8; ++day) {
        SCOPED_TRACE(day);
        rewardClock() += kRewardDay;
        ASSERT_TRUE(profile->isDailyRewardDue());
        int32_t paidDay = 0;
        const int32_t expectedDay = day <= 7 ? day : 1;
        EXPECT_EQ(collectToday(&paidDay), 50 * expectedDay);
        EXPECT_EQ(paidDay, expectedDay);
        EXPECT_EQ(profile->getDailyRewardDay(), expectedDay);
        EXPECT_FALSE(profile->isDailyRewardDue());
    }

    // Collected on day 1 at 10:00; the streak holds until 48 h after that day's midnight.
    rewardClock() += kRewardDay + 13 * 3600;
    EXPECT_EQ(collectToday(), 100);
    rewardClock() += 2 * kRewardDay - 10 * 3600;
    int32_t paidDay = 0;
    EXPECT_EQ(collectToday(&paidDay), 50);
    EXPECT_EQ(paidDay, 1);
    EXPECT_EQ(profile->getDailyRewardDay(), 1);

    // Saved with the profile.
    PlayerProfile::purgeSharedInstance();
    EXPECT_EQ(PlayerProfile::sharedInstance()->getDailyRewardDay(), 1);
}

TEST_F(DailyRewardNodeTest, AMonthLaterOnTheSameDayOfTheMonthTheRewardIsOffered) {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    rewardClock() += kRewardDay;
    collectToday();
    rewardClock() += 31 * kRewardDay;
    EXPECT_TRUE(profile->isDailyRewardDue());
    int32_t paidDay = 0;
    EXPECT_EQ(collectToday(&paidDay), 50);
    EXPECT_EQ(paidDay, 1);
}

TEST_F(DailyRewardNodeTest, TheRewardIsPaidOnceAndDoubledAfterTheVideo) {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    profile->setDailyRewardAmount(3, 75);
    rewardClock() += kRewardDay;
    collectToday();
    rewardClock() += kRewardDay;
    collectToday();
    rewardClock() += kRewardDay;
    const int32_t before = profile->getGold();
    DailyRewardNode* node = DailyRewardNode::create(nullptr);
    ASSERT_EQ(node->getDay(), 3);
    node->collectReward(true);
    node->onGetItPressed();
    node->onRewardedInterstitialFinished("AdColonyDailyRewardInterstitial", 10);
    node->close();
    EXPECT_EQ(profile->getGold(), before + 150);
    EXPECT_TRUE(node->isCollected());
    EXPECT_FALSE(node->isCollectEnabled());
}

TEST_F(DailyRewardNodeTest, ClosingPassesOnceToTheOwner) {
    int closes = 0;
    DailyRewardNode* node = DailyRewardNode::create([&closes] { ++closes; });
    node->close();
    node->close();
    EXPECT_EQ(closes, 1);
}

TEST_F(DailyRewardNodeTest, WithoutTheVideoNetworkThereIsNoVideoRow) {
    DailyRewardNode* node = DailyRewardNode::create(nullptr);
    EXPECT_FALSE(node->hasVideoRow());
    EXPECT_EQ(node->getActionByTag(49), nullptr);
    node->onRewardedInterstitialReceived("AdColonyDailyRewardInterstitial", 0);
    EXPECT_FALSE(node->isDoubleEnabled());
    node->onDoublePressed();
    EXPECT_TRUE(node->isCollectEnabled());
}

TEST_F(DailyRewardNodeTest, TheVideoIsAskedForUntilItArrivesAndADismissedVideoGivesTheButtonsBack) {
    offerTheVideo();
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    rewardClock() += kRewardDay;
    const int32_t before = profile->getGold();
    gannet::GNRetained<DailyRewardNode> node(DailyRewardNode::create(nullptr));
    ASSERT_TRUE(node->hasVideoRow());
    EXPECT_FALSE(node->isDoubleEnabled());
    EXPECT_NE(node->getActionByTag(49), nullptr);

    // Answers for other modules change nothing; a failure asks again later.
    node->onRewardedInterstitialReceived("AdColonyRewardInterstitials", 0);
    EXPECT_FALSE(node->isDoubleEnabled());
    node->stopActionByTag(49);
    node->onFailedToReceiveInterstitial("AdColonyDailyRewardInterstitial", 0);
    EXPECT_NE(node->getActionByTag(49), nullptr);

    node->onRewardedInterstitialReceived("AdColonyDailyRewardInterstitial", 0);
    EXPECT_EQ(node->getActionByTag(49), nullptr);
    EXPECT_TRUE(node->isDoubleEnabled());
    node->onDoublePressed();
    EXPECT_FALSE(node->isCollectEnabled());
    EXPECT_FALSE(node->isDoubleEnabled());

    // Closed before it finished: collect can be pressed again; the video is not ready any more.
    node->onInterstitialDismissed("AdColonyDailyRewardInterstitial");
    EXPECT_TRUE(node->isCollectEnabled());
    EXPECT_FALSE(node->isDoubleEnabled());
    EXPECT_FALSE(node->isCollected());

    node->onRewardedInterstitialReceived("AdColonyDailyRewardInterstitial", 0);
    node->onDoublePressed();
    node->onRewardedInterstitialFinished("AdColonyDailyRewardInterstitial", 0);
    node->onInterstitialDismissed("AdColonyDailyRewardInterstitial");
    EXPECT_EQ(profile->getGold(), before + 100);
    EXPECT_FALSE(node->isCollectEnabled());
    node->close();
}

} // namespace
