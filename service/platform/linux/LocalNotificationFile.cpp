// Linux shows no local notifications: the scheduled ones, the badge number and the allowed types are
// kept in "notifications.plist" in the writable folder, so that they survive a restart as they would on a
// phone. A damaged file counts as empty and is replaced by the next change.

#include "service/platform/LocalNotificationCenter.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNPropertyList.h"

#include <cerrno>
#include <memory>

namespace mvinternal {

namespace {

using gannet::GNPropertyList;
using Value = GNPropertyList::Value;

// Everything the file holds, in memory for the length of one call. allowedTypes stays empty until
// requestTypes has stored a value, which keeps "never requested" apart from a stored 0.
struct NotificationState {
    std::optional<int32_t> allowedTypes;
    int32_t badgeNumber = 0;
    std::vector<LocalNotification> scheduled;
};

// A missing key and a value of another kind both read as 0, so one bad field does not cost the
// whole entry.
int64_t integerOf(const Value* value) {
    return value && value->kind == GNPropertyList::Kind::Integer ? value->integer : 0;
}

std::string textOf(const Value* value) {
    return value && value->kind == GNPropertyList::Kind::String ? value->text : std::string();
}

// The reverse of valueOf; the key names in the two must stay the same, since a key not found here
// silently becomes 0 or an empty text.
LocalNotification notificationFrom(const Value& entry) {
    LocalNotification notification;
    notification.fireDate = integerOf(entry.find("fireDate"));
    notification.alertBody = textOf(entry.find("alertBody"));
    notification.soundName = textOf(entry.find("soundName"));
    notification.badgeNumber = static_cast<int32_t>(integerOf(entry.find("badgeNumber")));
    if (const Value* userInfo = entry.find("userInfo"); userInfo && userInfo->kind == GNPropertyList::Kind::Dictionary) {
        // keys and elements run in parallel: keys[i] names elements[i]. A value that is not a
        // string keeps its key, with an empty text.
        for (size_t i = 0; i < userInfo->keys.size(); ++i) {
            notification.userInfo[userInfo->keys[i]] = textOf(userInfo->elements[i].get());
        }
    }
    return notification;
}

Value valueOf(const LocalNotification& notification) {
    Value entry = Value::makeDictionary();
    entry.addEntry("fireDate", Value::makeInteger(notification.fireDate));
    entry.addEntry("alertBody", Value::makeString(notification.alertBody));
    entry.addEntry("soundName", Value::makeString(notification.soundName));
    entry.addEntry("badgeNumber", Value::makeInteger(notification.badgeNumber));
    Value userInfo = Value::makeDictionary();
    for (const auto& [key, text] : notification.userInfo) {
        userInfo.addEntry(key, Value::makeString(text));
    }
    entry.addEntry("userInfo", std::move(userInfo));
    return entry;
}

// Holds no data between calls: each getter reads the file afresh, and each change loads the whole
// state, alters one field and saves it all, so the other fields are carried over.
class FileNotificationCenter : public LocalNotificationCenter {
public:
    std::optional<int32_t> allowedTypes() override { return load().allowedTypes; }

    // Nobody is asked: the types count as allowed at once. They replace the earlier ones rather
    // than adding to them, so 1 followed by 4 leaves 4, not 5.
    void requestTypes(int32_t types) override {
        NotificationState state = load();
        state.allowedTypes = types;
        save(state);
    }

    std::vector<LocalNotification> scheduledNotifications() override { return load().scheduled; }

    // Appends without looking for an equal entry: the same notification scheduled twice is kept
    // twice, in the order of the calls.
    void schedule(const LocalNotification& notification) override {
        NotificationState state = load();
        state.scheduled.push_back(notification);
        save(state);
    }

    // Empties only the list; the badge number and the allowed types stay as they were.
    void cancelAll() override {
        NotificationState state = load();
        state.scheduled.clear();
        save(state);
    }

    int32_t badgeNumber() override { return load().badgeNumber; }

    void setBadgeNumber(int32_t number) override {
        NotificationState state = load();
        state.badgeNumber = number;
        save(state);
    }

private:
    static std::string path() {
        return gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + "notifications.plist";
    }

    // Always gives a usable state: whatever cannot be read keeps its default, and the caller is
    // not told.
    static NotificationState load() {
        NotificationState state;
        unsigned long size = 0;
        std::string error;
        const std::unique_ptr<unsigned char[]> bytes(
            gannet::GNFileUtils::readWholeFile(path(), "rb", &size, false, &error));
        if (!bytes) {
            // No file is the ordinary case before the first save, so it gives the defaults without
            // a warning.
            if (errno != ENOENT) {
                gannet::gnLogWarning(
                    "notifications.plist cannot be read (%s); no notifications are scheduled", error.c_str());
            }
            return state;
        }
        Value root;
        if (!GNPropertyList::parse(bytes.get(), size, &root, &error) ||
            root.kind != GNPropertyList::Kind::Dictionary) {
            gannet::gnLogWarning("notifications.plist cannot be read (%s); no notifications are scheduled",
                                 error.empty() ? "no dictionary" : error.c_str());
            return state;
        }
        // The key's presence decides: without it the optional stays empty, while a value that is
        // not an integer counts as 0.
        if (const Value* types = root.find("allowedTypes")) {
            state.allowedTypes = static_cast<int32_t>(integerOf(types));
        }
        // integerOf gives 64 bits, but save wrote an int32_t, so the narrowing loses nothing in a
        // file written here.
        state.badgeNumber = static_cast<int32_t>(integerOf(root.find("badgeNumber")));
        if (const Value* scheduled = root.find("scheduled"); scheduled && scheduled->kind == GNPropertyList::Kind::Array) {
            for (const auto& entry : scheduled->elements) {
                // An element of another kind is skipped and the rest still load; the next save
                // leaves it out of the file.
                if (entry->kind == GNPropertyList::Kind::Dictionary) {
                    state.scheduled.push_back(notificationFrom(*entry));
                }
            }
        }
        return state;
    }

    // Builds the file anew from the state, so a key that load does not read is gone after the next
    // change. A new field needs a line both here and in load.
    static void save(const NotificationState& state) {
        Value root = Value::makeDictionary();
        // Left out while unset; writing a 0 instead would come back from load as an answer already
        // given.
        if (state.allowedTypes) {
            root.addEntry("allowedTypes", Value::makeInteger(*state.allowedTypes));
        }
        root.addEntry("badgeNumber", Value::makeInteger(state.badgeNumber));
        Value scheduled = Value::makeArray();
        for (const LocalNotification& notification : state.scheduled) {
            scheduled.addElement(valueOf(notification));
        }
        root.addEntry("scheduled", std::move(scheduled));
        // A failure is only logged: the caller does not learn of it, and since the next call loads
        // from the file again, the change is not remembered in memory either.
        if (!gannet::GNFileUtils::writeFileAtomically(path(), GNPropertyList::toXML(root))) {
            gannet::gnLogError("notifications.plist cannot be written");
        }
    }
};

} // namespace

// Made at the first call and shared by all later ones.
template <> LocalNotificationCenter& PlatformSeam<LocalNotificationCenter>::native() {
    static FileNotificationCenter center;
    return center;
}

} // namespace mvinternal
