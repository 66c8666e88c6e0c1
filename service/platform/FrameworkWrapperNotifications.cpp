// Local notifications and the badge, kept by the notification center of the host.

#include "service/platform/FrameworkWrapper.h"

#include "service/platform/AppController.h"
#include "service/platform/LocalNotificationCenter.h"

#include <ctime>

namespace mvinternal {

namespace {

const char* const kStartedFromNotificationKey = "com.mv.framework.STARTED_FROM_NOTIFICATION";
const char* const kNotificationDataKey = "com.mv.framework.NOTIFICATION_DATA";

// Null when there is no controller. Otherwise the pointer leads into the controller's own data, so
// callers read it at once and do not keep it.
const NotificationData* launchNotificationData() {
    AppController* controller = AppController::sharedInstance();
    return controller ? &controller->getNotificationData() : nullptr;
}

} // namespace

void FrameworkWrapper::requestNotificationPermission() {
    LocalNotificationCenterSeam::get().requestTypes(LocalNotificationCenter::kTypeAlert |
                                                    LocalNotificationCenter::kTypeBadge |
                                                    LocalNotificationCenter::kTypeSound);
}

void FrameworkWrapper::scheduleSystemNotification(const std::string& /*title*/, const std::string& message,
                                                  const std::string& sound, const std::string& /*fourthText*/,
                                                  bool badge, int64_t delaySeconds, const std::string& data) {
    LocalNotificationCenter& center = LocalNotificationCenterSeam::get();
    // Everything counts as allowed unless the center reports a set of types; an empty optional
    // therefore restricts nothing.
    bool alertAllowed = true;
    bool badgeAllowed = true;
    bool soundAllowed = true;
    if (const std::optional<int32_t> types = center.allowedTypes()) {
        alertAllowed = (*types & LocalNotificationCenter::kTypeAlert) != 0;
        badgeAllowed = (*types & LocalNotificationCenter::kTypeBadge) != 0;
        soundAllowed = (*types & LocalNotificationCenter::kTypeSound) != 0;
    }

    LocalNotification notification;
    // This is the mark hasPendingNotification looks for after a launch. The data entry is added
    // only when there is some, and getNotificationData returns an empty text without it.
    notification.userInfo[kStartedFromNotificationKey] = "1";
    if (!data.empty()) {
        notification.userInfo[kNotificationDataKey] = data;
    }
    if (alertAllowed) {
        notification.alertBody = message;
    }
    if (soundAllowed && !sound.empty()) {
        // A name without a dot gets the default extension: "chime" becomes "chime.aiff", while
        // "chime.wav" stays.
        notification.soundName = sound.find('.') == std::string::npos ? sound + ".aiff" : sound;
    }
    if (badge && badgeAllowed) {
        // The number is fixed now but shown later, so waiting notifications that carry a badge are
        // counted in. With 2 on the badge and three waiting, two of them badged, this one gets 2 +
        // 2 + 1 = 5.
        int32_t badged = 0;
        for (const LocalNotification& pending : center.scheduledNotifications()) {
            badged += pending.badgeNumber > 0;
        }
        notification.badgeNumber = center.badgeNumber() + badged + 1;
    }
    // The delay is turned into an absolute time in seconds, counted from this call.
    notification.fireDate = static_cast<int64_t>(std::time(nullptr)) + delaySeconds;
    center.schedule(notification);
}

void FrameworkWrapper::removeAllSystemNotifications() {
    LocalNotificationCenter& center = LocalNotificationCenterSeam::get();
    center.cancelAll();
    const std::optional<int32_t> types = center.allowedTypes();
    // The badge is reset only where badges are allowed or no types are reported, the same reading
    // scheduleSystemNotification uses.
    if (!types || (*types & LocalNotificationCenter::kTypeBadge) != 0) {
        center.setBadgeNumber(0);
    }
}

bool FrameworkWrapper::hasPendingNotification() {
    const NotificationData* data = launchNotificationData();
    if (!data) {
        return false;
    }
    auto found = data->find(kStartedFromNotificationKey);
    if (found == data->end()) {
        return false;
    }
    const std::string& flag = found->second;
    // The comparison is exact: "0", "false", "NO" and an empty text mean no, and any other text
    // means yes, even "False". The "1" stored when scheduling passes.
    return !flag.empty() && flag != "0" && flag != "false" && flag != "NO";
}

std::string FrameworkWrapper::getNotificationData() {
    const NotificationData* data = launchNotificationData();
    if (!data) {
        return std::string();
    }
    auto found = data->find(kNotificationDataKey);
    return found != data->end() ? found->second : std::string();
}

} // namespace mvinternal
