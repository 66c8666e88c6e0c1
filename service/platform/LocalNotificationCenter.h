#pragma once

// Local notifications the program schedules for later, and the application's badge number.

#include "service/platform/PlatformSeam.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mvinternal {

struct LocalNotification {
    // Seconds since 1970.
    int64_t fireDate = 0;
    // Empty: no alert.
    std::string alertBody;
    // Empty: silent.
    std::string soundName;
    // 0: no badge.
    int32_t badgeNumber = 0;
    std::map<std::string, std::string> userInfo;
};

// Main thread only.
class LocalNotificationCenter {
public:
    // Bits of the notification types the user allows.
    enum Type { kTypeBadge = 1, kTypeSound = 2, kTypeAlert = 4 };

    virtual ~LocalNotificationCenter() = default;

    // The types allowed; none while the program has not asked for any.
    virtual std::optional<int32_t> allowedTypes() = 0;
    virtual void requestTypes(int32_t types) = 0;
    virtual std::vector<LocalNotification> scheduledNotifications() = 0;
    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;
    virtual int32_t badgeNumber() = 0;
    virtual void setBadgeNumber(int32_t number) = 0;
};

using LocalNotificationCenterSeam = PlatformSeam<LocalNotificationCenter>;
template <> LocalNotificationCenter& PlatformSeam<LocalNotificationCenter>::native();

} // namespace mvinternal
