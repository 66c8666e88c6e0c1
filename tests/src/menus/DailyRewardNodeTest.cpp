// The daily reward's panel drawn from the kit: the day of the streak it pays and lights, paying once (twice
// the gold after the video), the video row's answers, among them a video closed before it finished, the
// gold animation and the popup closing after it. Pictures hide text: fonts differ between machines.
#include "src/audio/AudioPause.h"
#include "src/menus/DailyRewardNode.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNRetained.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/graphics/SpriteSheetLoader.h"
#include "service/core/Framework.h"
#include "service/interstitial/InterstitialConnector.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/platform/InterstitialBackendAdColony.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "src/util/ResourceManager.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/MenuButtonSpriteWithLabelAndIcon.h"
#include "src/menus/Popup.h"
#include "src/profile/PlayerProfile.h"
#include "src/services/LibraryDelegate.h"
#include "src/util/PauseCounters.h"
#include "support/BattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/HiddenText.h"
#include "support/FreshProfile.h"
#include "support/ReferenceImage.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

class DailyRewardNodeTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        tzset();
        BattleFixture::SetUp();
        // The kit in the low resolution set, its own frames only.
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        kestrelmoor::ResourceManager::purgeSharedInstance();
        for (const char* sheet : {"gfx/hudGlobal", "gfx/hudMenu"}) {
            ASSERT_TRUE(mvutil::loadSpriteSheet(sheet, 0)) << sheet;
        }
        mvutil::Framework::startOnce();
        purgeServices();
        kmtest::purgeProfile();
        rewardClock() = kRewardMorning;
        PlayerProfile::setClock([] { return rewardClock() * 1000000; });
    }
    void TearDown() override {
        runFor(1.0f);
        // Panels outside a scene keep their actions, which hold them, until cleaned up.
        for (auto& panel : panels) {
            panel->cleanup();
        }
        panels.clear();
        purgeServices();
        kmtest::purgeProfile();
        PlayerProfile::setClock(nullptr);
        BattleFixture::TearDown();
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
    int32_t collectToday(int32_t* day = nullptr) {
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        const int32_t before = profile->getGold();
        DailyRewardNode* node = makePanel();
        if (!node) {
            ADD_FAILURE() << "no panel";
            return 0;
        }
        if (day) {
            *day = node->getDay();
        }
        node->onGetItPressed();
        return profile->getGold() - before;
    }
    // The panel in an open large popup, grown in.
    static Popup* openPanel(DailyRewardNode* node) {
        Popup* popup = node ? Popup::createLarge(node) : nullptr;
        if (popup) {
            popup->open(true);
            runFor(0.8f);
        }
        return popup;
    }
    static ::testing::AssertionResult looksAsStored(const char* picture) {
        gannet::GNNode* layer = kestrelmoor::NotificationManager::sharedInstance();
        kmtest::hideText(layer);
        return kmtest::matchesReference(picture, kmtest::drawnOnBlack(layer), 480, 320, 2);
    }

    // A new panel, cleaned up at the end of the test.
    DailyRewardNode* makePanel(DailyRewardNode::Closed closed = nullptr) {
        DailyRewardNode* node = DailyRewardNode::create(std::move(closed));
        if (node) {
            panels.emplace_back(node);
        }
        return node;
    }

    std::vector<gannet::GNRetained<DailyRewardNode>> panels;
    struct ZoneReset {
        ~ZoneReset() { tzset(); }
    } zoneReset;
    kmtest::ScopedEnvironment zone{"TZ", "XST-2"};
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
    DailyRewardNode* node = makePanel();
    ASSERT_EQ(node->getDay(), 3);
    node->collectReward(true);
    node->onGetItPressed();
    node->onRewardedInterstitialFinished("AdColonyDailyRewardInterstitial", 10);
    EXPECT_EQ(profile->getGold(), before + 150);
    EXPECT_TRUE(node->isCollected());
    EXPECT_FALSE(node->isCollectEnabled());
}

TEST_F(DailyRewardNodeTest, SevenFramesWithTodayLitThenTheGoldAnimationClosesThePopupAndTellsTheOwnerOnce) {
    rewardClock() += kRewardDay;
    const int32_t startGold = PlayerProfile::sharedInstance()->getGold();
    int closes = 0;
    DailyRewardNode* node = makePanel([&closes] { ++closes; });
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->getDayFrames().size(), 7u);
    for (size_t j = 0; j < 7; ++j) {
        SCOPED_TRACE(j + 1);
        gannet::GNSprite* frame = node->getDayFrames()[j].get();
        EXPECT_EQ(frame->getTag(), static_cast<int>(j + 1));
        // Today's and earlier days' texts are white, later ones grey; today's gold pulses.
        for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(frame->getChildren())) {
            if (auto* text = dynamic_cast<gannet::GNLabelTTF*>(child)) {
                EXPECT_EQ(text->getColor().g, j == 0 ? 255 : 180);
            }
        }
        EXPECT_EQ(frame->getChildByTag(DailyRewardNode::kGoldIconTag)->numberOfRunningActions(), j == 0 ? 1u : 0u);
    }
    Popup* popup = openPanel(node);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(looksAsStored("daily_reward_panel"));

    node->onGetItPressed();
    runFor(1.0f);
    EXPECT_TRUE(looksAsStored("daily_reward_collected"));
    node->onGetItPressed();
    EXPECT_EQ(closes, 0);
    runFor(1.9f);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(popup->isClosing());
    node->onRewardAnimationFinished();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(PlayerProfile::sharedInstance()->getGold() - startGold, 50);
}

TEST_F(DailyRewardNodeTest, WithoutTheVideoNetworkThereIsNoVideoRow) {
    DailyRewardNode* node = makePanel();
    EXPECT_FALSE(node->hasVideoRow());
    EXPECT_EQ(node->getActionByTag(49), nullptr);
    node->onRewardedInterstitialReceived("AdColonyDailyRewardInterstitial", 0);
    EXPECT_FALSE(node->isDoubleEnabled());
    node->onDoublePressed();
    EXPECT_TRUE(node->isCollectEnabled());
    // Alone, the collect button starts at a quarter of the width.
    EXPECT_FLOAT_EQ(node->getCollectButton()->getPositionX(), node->getContentSize().width * 0.25f);
    EXPECT_FLOAT_EQ(node->getCollectButton()->getAnchorPoint().x, 0.0f);
}

TEST_F(DailyRewardNodeTest, TheVideoIsAskedForUntilItArrivesAndADismissedVideoGivesTheButtonsBack) {
    offerTheVideo();
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    rewardClock() += kRewardDay;
    const int32_t before = profile->getGold();
    DailyRewardNode* node = makePanel();
    ASSERT_TRUE(node->hasVideoRow());
    EXPECT_FALSE(node->isDoubleEnabled());
    // The double button at the left, the collect button at the right, each the other's neighbour.
    EXPECT_FLOAT_EQ(node->getDoubleButton()->getPositionX(), 2.5f);
    EXPECT_FLOAT_EQ(node->getCollectButton()->getPositionX(), node->getContentSize().width - 2.5f);
    EXPECT_EQ(node->getCollectButton()->getUpNeighbor(), node->getDoubleButton());
    EXPECT_EQ(node->getButtons().size(), 2u);
    EXPECT_NE(node->getDoubleButton()->getChildByTag(DailyRewardNode::kFirstDotTag), nullptr);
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
    EXPECT_EQ(node->getDoubleButton()->getChildByTag(DailyRewardNode::kFirstDotTag), nullptr);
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
}

// Random answers of the daily video's module, delivered by the service to the glue and to an open panel,
// among offer-wall coins and the turn change's interstitial pacing: a button stays pressable unless a video
// shows, the reward is paid once (twice the day's gold after a finished video), every pacing call ends with
// one message 100, the gold is what was credited, and input and sound are free again at the end.
TEST_F(DailyRewardNodeTest, RandomVideoAnswersAgainstAnOpenPanelPayOnceAndLeaveNothingPaused) {
    offerTheVideo();
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    mvutil::InterstitialManager* interstitials = mvutil::InterstitialManager::sharedInstance();
    // The service's own reports (a video shown while none is loaded is reported closed) come after.
    const auto answer = [interstitials](int32_t code, int32_t amount = 0, bool thenQueued = true) {
        interstitials->onNativeMessage(code, "AdColonyDailyRewardInterstitial", {std::to_string(amount)});
        if (thenQueued) {
            mvutil::Framework::runMainThreadTasks();
        }
    };
    kestrelmoor::LibraryDelegate* glue = kestrelmoor::LibraryDelegate::sharedInstance();
    kmtest::MessageLog stepEnds({100});
    std::mt19937 random(20261218);
    const auto pick = [&random](int32_t count) { return static_cast<int32_t>(random() % static_cast<uint32_t>(count)); };
    int doubledRounds = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        rewardClock() += kRewardDay;
        const int32_t before = profile->getGold();
        DailyRewardNode* node = makePanel();
        ASSERT_NE(node, nullptr);
        const int32_t dayGold = profile->getDailyRewardAmount(node->getDay());
        ASSERT_NE(openPanel(node), nullptr);
        int32_t expected = 0;
        int32_t coins = 0;
        for (int step = 0; step < 8 && !node->isCollected(); ++step) {
            switch (pick(6)) {
            case 0:
                answer(mvutil::InterstitialManager::kRewardedReceived);
                ASSERT_TRUE(node->isDoubleEnabled());
                break;
            case 1:
                answer(mvutil::InterstitialManager::kFailedToReceive, 1);
                break;
            case 2:
                // The video shows when it can; it ends watched or closed early.
                node->onDoublePressed();
                answer(mvutil::InterstitialManager::kPresent, 0, false);
                if (pick(2) == 0 && !node->isCollectEnabled()) {
                    answer(mvutil::InterstitialManager::kRewardedFinished, pick(100), false);
                    expected = 2 * dayGold;
                }
                answer(mvutil::InterstitialManager::kDismissed);
                break;
            case 3: {
                const int32_t amount = pick(300) - 50;
                glue->onCurrencyUpdate("Offerwall", amount);
                coins += std::max(amount, 0);
                break;
            }
            case 4: {
                rewardClock() += pick(900);
                const size_t endsBefore = stepEnds.entries.size();
                glue->requestDefaultInterstitial();
                // The service's answer comes in the next frame, as in the game's loop.
                runFor(1.0f / 60.0f);
                mvutil::Framework::runMainThreadTasks();
                runFor(21.0f);
                EXPECT_EQ(stepEnds.entries.size(), endsBefore + 1) << "one message 100 a step";
                break;
            }
            default:
                runFor(3.1f);
                break;
            }
            EXPECT_TRUE(node->isCollected() || node->isCollectEnabled()) << "a button is left to press";
        }
        if (!node->isCollected()) {
            node->onGetItPressed();
            expected = dayGold;
        }
        // Later answers and presses pay nothing more.
        answer(mvutil::InterstitialManager::kRewardedFinished, 50);
        node->onGetItPressed();
        runFor(3.0f);
        answer(mvutil::InterstitialManager::kRewardedFinished, 50);
        EXPECT_EQ(profile->getGold() - before, expected + coins);
        doubledRounds += expected == 2 * dayGold ? 1 : 0;
    }
    // Both endings came up.
    EXPECT_GT(doubledRounds, 0);
    EXPECT_LT(doubledRounds, 12);
    EXPECT_FALSE(kestrelmoor::isInputManagerPaused());
    EXPECT_FALSE(kestrelmoor::isAudioPaused());
}

} // namespace
