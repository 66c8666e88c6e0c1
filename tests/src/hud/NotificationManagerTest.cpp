/*
 * Checks how popups, the pause overlay and the turn screen share one notification layer, and when
 * the daily reminder falls due. A popup is opened at once or queued behind the one shown, and
 * closing it takes effect only after the scheduler has run its animation, so the tests step the
 * scheduler by hand after a close. A random run compares the order of appearance with a plain list
 * of numbers. The reminder is computed for fixed time zones and then read back from the scheduled
 * notifications.
 */
#include "src/hud/NotificationManager.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base/GNPoolManager.h"
#include "service/core/Framework.h"
#include "service/platform/LocalNotificationCenter.h"
#include "src/hud/FullscreenOverlay.h"
#include "src/hud/PauseOverlay.h"
#include "src/menus/Popup.h"
#include "support/BattleFixture.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <vector>

using namespace kestrelmoor;

namespace {

class NotificationManagerTest : public kmtest::BattleFixture {
protected:
    NotificationManager* layer() { return NotificationManager::sharedInstance(); }
    // Adds the number of the top popup when it is a new one.
    // Lets a closing popup's animation run out.
    static void finishClosing() {
        // 24 frames of 1/60 s are 0.4 s of scheduler time, spent without a real wait.
        for (int frame = 0; frame < 24; ++frame) {
            gannet::GNDirector::sharedDirector()->getScheduler()->update(1.0f / 60.0f);
        }
    }
    // Records changes only, so a popup that stays on top over several steps is entered once. It
    // reads the tag of the content and therefore suits only popups created with a numbered node.
    void noteTop(std::vector<int>& shown) {
        if (Popup* top = layer()->getTopPopup()) {
            const int number = top->getContent()->getTag();
            if (shown.empty() || shown.back() != number) {
                shown.push_back(number);
            }
        }
    }
};

TEST_F(NotificationManagerTest, TheBackKeyGoesToThePauseOverlayThenThePopupThenTheTurnScreen) {
    EXPECT_FALSE(layer()->onBackKey()) << "nothing shown: the scene takes the key";
    int taps = 0;
    // The tap counter shows whether the key really reached the screen, which the result of
    // onBackKey alone would not tell.
    FullscreenOverlay* screen = FullscreenOverlay::create(
        layer(), [&taps](gannet::GNTouch*, gannet::GNEvent*) { ++taps; }, nullptr, nullptr);
    layer()->setOverlay(screen);
    Popup* popup = Popup::create(nullptr);
    popup->setBackCancels(true);
    popup->open();
    PauseOverlay* overlay = PauseOverlay::create();
    overlay->show();
    EXPECT_TRUE(PauseOverlay::isShown());
    EXPECT_FALSE(popup->onBack()) << "popups ignore the key under the pause overlay";

    EXPECT_TRUE(layer()->onBackKey());
    EXPECT_FALSE(PauseOverlay::isShown());
    EXPECT_EQ(layer()->getTopPopup(), popup) << "the overlay resumes, the popup stays";
    EXPECT_TRUE(layer()->onBackKey());
    finishClosing();
    EXPECT_EQ(layer()->getTopPopup(), nullptr);
    // The first two presses were used up by the overlay and the popup, so the screen must not have
    // seen either of them.
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(layer()->onBackKey());
    EXPECT_EQ(taps, 1) << "the turn screen is tapped";
    layer()->removeOverlay();
    EXPECT_FALSE(layer()->hasNotifications());
}

TEST_F(NotificationManagerTest, AQueuedPopupWaitsForTheShownOneAndTheSyncPopupIsNeverTheTop) {
    Popup* first = Popup::create(nullptr);
    Popup* second = Popup::create(nullptr);
    first->queue();
    // The first popup came up at once because nothing was shown, so only this one waits and the
    // count is 1.
    second->queue();
    EXPECT_EQ(layer()->getTopPopup(), first);
    EXPECT_EQ(layer()->getQueuedPopupCount(), 1u);
    Popup* sync = Popup::create(nullptr);
    // The sync popup stands beside the queue: it neither covers the top popup nor keeps the second
    // one from coming up while it is open.
    layer()->showSyncPopup(sync);
    EXPECT_EQ(layer()->getTopPopup(), first) << "tag 104 is not a top popup";
    first->close();
    finishClosing();
    EXPECT_TRUE(layer()->isPopupShown());
    EXPECT_EQ(layer()->getTopPopup(), second);
    second->close();
    finishClosing();
    // isPopupShown leaves the sync popup out and hasNotifications counts it, so the two disagree
    // until it closes.
    EXPECT_FALSE(layer()->isPopupShown());
    EXPECT_EQ(layer()->getTopPopup(), nullptr);
    EXPECT_TRUE(layer()->hasNotifications()) << "the sync popup";
    sync->close();
    finishClosing();
    EXPECT_FALSE(layer()->hasNotifications());
}

TEST_F(NotificationManagerTest, PopupsOpenedQueuedAndClosedAtRandomEachShowOnceInOrder) {
    // The fixed seed repeats the same 400 steps on each run, so a failure can be reproduced.
    std::mt19937 random(46);
    std::vector<int> shown;
    std::vector<int> queued;
    int next = 0;
    kmtest::MessageLog opened({10});
    for (int step = 0; step < 400; ++step) {
        Popup* top = layer()->getTopPopup();
        // Popups arrive on half of the draws on average; the other half take the top one away, by
        // closing it or by the back key.
        switch (random() % 4) {
        case 0:
        case 1: {
            // Its content's tag numbers the popup.
            gannet::GNNode* content = gannet::GNNode::create();
            content->setTag(next);
            queued.push_back(next++);
            Popup* popup = Popup::create(content);
            popup->setBackCancels(true);
            popup->queue();
            break;
        }
        case 2:
            if (top) {
                top->close();
                finishClosing();
            }
            break;
        default:
            layer()->onBackKey();
            finishClosing();
            break;
        }
        // Noted after each step, since a step removes at most one popup and its successor could
        // otherwise come and go unseen.
        noteTop(shown);
        // What the steps let go goes now, so that the sanitizer sees a popup freed too early.
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
    }
    // Each close lets the next queued popup up, so the loop empties what the random steps left
    // behind.
    while (Popup* top = layer()->getTopPopup()) {
        top->close();
        finishClosing();
        noteTop(shown);
    }
    EXPECT_EQ(shown, queued) << "each queued popup showed once, in order";
    EXPECT_EQ(layer()->getQueuedPopupCount(), 0u);
    EXPECT_EQ(opened.entries.size(), queued.size()) << "each came up once";
}

TEST_F(NotificationManagerTest, TheDailyReminderComesAMinuteAfterTheNextLocalMidnight) {
    struct Case {
        const char* zone;
        int year, month, day, hour, minute, second;
        int64_t delay;
    };
    // The delay runs to 00:01 of the next local day. At 23:59:30 that is 30 + 60 = 90 seconds. At
    // 00:00:30 it is 86400 - 30 + 60 = 86430, because the 00:01 just ahead belongs to the midnight
    // already past. The clock changes move this by 3600 either way, to 82830 and 90030, so a day
    // cannot be taken as a fixed 86400 seconds.
    const Case cases[] = {
        {"UTC0", 2026, 6, 10, 23, 59, 30, 90},
        {"UTC0", 2026, 6, 10, 0, 0, 30, 86430},
        {"UTC0", 2026, 12, 31, 23, 59, 30, 90},
        // The clocks go forward in the coming night: an hour less.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 2026, 3, 29, 0, 0, 30, 82830},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 2026, 10, 25, 0, 0, 30, 90030},
    };
    for (const Case& c : cases) {
        kmtest::ScopedEnvironment zone("TZ", c.zone);
        // The C library keeps its own copy of the zone and has to reread TZ before mktime uses it.
        tzset();
        std::tm local{};
        // std::tm counts years from 1900 and months from 0.
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        // With -1 mktime decides itself whether summer time applies; a fixed 0 would put the
        // October row, which starts in summer time, an hour off.
        local.tm_isdst = -1;
        EXPECT_EQ(NotificationManager::secondsUntilDailyReward(std::mktime(&local)), c.delay)
            << c.zone << " " << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
    }
    tzset();

    mvutil::Framework::startOnce();
    layer()->scheduleDailyRewardNotification();
    // The repeated call must not add a second reminder.
    layer()->scheduleDailyRewardNotification();
    const auto scheduled = mvinternal::LocalNotificationCenterSeam::get().scheduledNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    // The due time is rebuilt from two later clock readings, which may fall in different seconds;
    // the tolerance of 5 absorbs that.
    const int64_t due = static_cast<int64_t>(std::time(nullptr)) +
                        NotificationManager::secondsUntilDailyReward(std::time(nullptr));
    EXPECT_NEAR(static_cast<double>(scheduled[0].fireDate), static_cast<double>(due), 5.0);
}

} // namespace
