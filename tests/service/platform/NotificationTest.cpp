/*
 * Tests local notifications from scheduling through Framework to what the notification center
 * stores, and from launch data back to the pending notification. The center behind
 * LocalNotificationCenterSeam holds the scheduled list, the application's badge and the allowed
 * types, and these together decide what a new notification contains. Scheduling does not wait for
 * delivery, so the tests read the stored entries straight away.
 */
#include "service/core/Framework.h"

#include "gannet/platform/GNApplication.h"
#include "gannet/platform/GNDirectorCaller.h"
#include "service/platform/AppController.h"
#include "service/platform/LocalNotificationCenter.h"
#include "support/LogCapture.h"
#include "support/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

using mvinternal::LocalNotification;
using mvinternal::LocalNotificationCenter;
using mvinternal::LocalNotificationCenterSeam;
using mvutil::Framework;

namespace {

class NotificationTest : public kmtest::ServiceLibraryTest {
protected:
    static LocalNotificationCenter& center() { return LocalNotificationCenterSeam::get(); }
    static std::vector<LocalNotification> scheduled() { return center().scheduledNotifications(); }
    // Fixes the title, the text and a delay of 60 seconds, so a test names only the parts it
    // varies.
    static void schedule(const std::string& sound, bool badge, const std::string& data = "") {
        Framework::scheduleSystemNotification("Title", "Your fleet is ready", sound, "", badge, 60, data);
    }
};

} // namespace

TEST_F(NotificationTest, BadgeCountsTheApplicationsBadgeAndThePendingBadgedNotifications) {
    schedule("", true);
    schedule("", false);
    schedule("", true);
    schedule("", true);
    std::vector<int32_t> badges;
    for (const LocalNotification& notification : scheduled()) {
        badges.push_back(notification.badgeNumber);
    }
    // Each badged notification gets the next number and an unbadged one gets 0 without using a
    // number up, hence 1, 0, 2, 3.
    EXPECT_EQ(badges, (std::vector<int32_t>{1, 0, 2, 3}));

    center().setBadgeNumber(4);
    schedule("", true);
    // The application's badge of 4, the three badged notifications still pending and the new one
    // give 8.
    EXPECT_EQ(scheduled().back().badgeNumber, 4 + 3 + 1);

    Framework::removeAllSystemNotifications();
    EXPECT_TRUE(scheduled().empty());
    EXPECT_EQ(center().badgeNumber(), 0);
}

TEST_F(NotificationTest, SoundsWithoutAnExtensionGetAiffAndDataTravelsInTheUserInfo) {
    struct Case {
        const char* sound;
        const char* expected;
    };
    // An empty sound stays empty instead of becoming ".aiff". This case comes last, so the entry
    // examined below is the one without a sound.
    const Case cases[] = {{"ping", "ping.aiff"}, {"a.wav", "a.wav"}, {"", ""}};
    for (const Case& c : cases) {
        schedule(c.sound, false, "reward");
        EXPECT_EQ(scheduled().back().soundName, c.expected);
    }
    const std::time_t now = std::time(nullptr);
    const LocalNotification last = scheduled().back();
    EXPECT_EQ(last.alertBody, "Your fleet is ready");
    // The clock is read after scheduling, so the expected time can be slightly late; the 5 seconds
    // allow for that.
    EXPECT_NEAR(static_cast<double>(last.fireDate), static_cast<double>(now + 60), 5.0);
    EXPECT_EQ(last.userInfo, (std::map<std::string, std::string>{
                                 {"com.mv.framework.STARTED_FROM_NOTIFICATION", "1"},
                                 {"com.mv.framework.NOTIFICATION_DATA", "reward"}}));

    Framework::scheduleSystemNotification("Title", "Short form", 30, "");
    // Empty data leaves the key out altogether instead of storing an empty value.
    EXPECT_EQ(scheduled().back().userInfo.count("com.mv.framework.NOTIFICATION_DATA"), 0u);
    EXPECT_EQ(scheduled().back().badgeNumber, 0);
}

TEST_F(NotificationTest, OnlyAllowedPartsAreScheduledOnceThePermissionWasAskedFor) {
    Framework::requestNotificationPermission();
    EXPECT_EQ(center().allowedTypes(), 7);
    center().setBadgeNumber(2);

    // A new request replaces the allowed types instead of adding to them. Sound and badge are then
    // dropped from the notification, but it is still scheduled.
    center().requestTypes(LocalNotificationCenter::kTypeAlert);
    schedule("ping", true);
    EXPECT_EQ(scheduled().back().alertBody, "Your fleet is ready");
    EXPECT_EQ(scheduled().back().soundName, "");
    EXPECT_EQ(scheduled().back().badgeNumber, 0);
    // Badges not allowed: the badge stays.
    Framework::removeAllSystemNotifications();
    EXPECT_EQ(center().badgeNumber(), 2);

    center().requestTypes(LocalNotificationCenter::kTypeSound | LocalNotificationCenter::kTypeBadge);
    schedule("ping", true);
    EXPECT_EQ(scheduled().back().alertBody, "");
    EXPECT_EQ(scheduled().back().soundName, "ping.aiff");
    // The list was emptied above while the application's badge stayed at 2, so this notification
    // gets 2 + 0 + 1 = 3.
    EXPECT_EQ(scheduled().back().badgeNumber, 3);
}

TEST_F(NotificationTest, DamagedFileCountsAsEmptyAndIsReplacedByTheNextChange) {
    // The text breaks off inside a tag, as a write cut short would leave it. It must not stop
    // later scheduling.
    folders.writable.write("notifications.plist", "<plist><dict><key>scheduled</key><arr");
    kmtest::LogCapture capture;
    EXPECT_TRUE(scheduled().empty());
    EXPECT_NE(capture.take().find("notifications.plist cannot be read"), std::string::npos);
    schedule("", true);
    EXPECT_EQ(scheduled().size(), 1u);
}

TEST_F(NotificationTest, PendingNotificationComesFromTheLaunchData) {
    EXPECT_FALSE(Framework::hasPendingNotification());
    EXPECT_EQ(Framework::getNotificationData(), "");

    // The factory returns no application and the window is headless, so the launch runs without a
    // game or a display.
    mvinternal::AppController controller{[]() -> gannet::GNApplication* { return nullptr; }};
    mvinternal::AppLaunchOptions options;
    options.window.headless = true;
    options.notification = {{"com.mv.framework.STARTED_FROM_NOTIFICATION", "1"},
                            {"com.mv.framework.NOTIFICATION_DATA", "daily"}};
    std::string error;
    ASSERT_TRUE(controller.didFinishLaunching(options, &error)) << error;
    EXPECT_TRUE(Framework::hasPendingNotification());
    EXPECT_EQ(Framework::getNotificationData(), "daily");

    controller.applicationWillEnterForeground();
    EXPECT_FALSE(Framework::hasPendingNotification());
    // The key alone is not enough: with the value "0" the notification does not count as pending.
    controller.didReceiveLocalNotification({{"com.mv.framework.STARTED_FROM_NOTIFICATION", "0"}});
    EXPECT_FALSE(Framework::hasPendingNotification());
    // The launch start hook and the director caller are process-wide, so both are cleared to keep
    // them out of later tests.
    gannet::GNApplication::setServiceLibraryStart(nullptr);
    gannet::GNDirectorCaller::destroy();
}
