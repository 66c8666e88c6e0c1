/*
 * Asks for a rating on a schedule that survives restarts. The constructor reads the texts, the
 * address and the list of timeouts, then loads or starts the schedule; type 0 requests wait for
 * the stored time. Each cancel moves one timeout further and sets a new time, while the positive
 * button marks the dialog as rated and so ends types 0 and 1. The three stored values (rated, next
 * time, index) are written together by savePreferencesData.
 */
#include "service/platform/DialogBackendRateMe.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/Platform.h"
#include "service/platform/PlatformUserDefaults.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>

namespace mvinternal {

namespace {

constexpr const char* kRatedKey = "dialog.rateme.has.rated";
constexpr const char* kTimeKey = "dialog.rateme.next.notification.time";
constexpr const char* kIndexKey = "dialog.rateme.timeout.index";

// Seconds since the epoch on the wall clock, not a steady clock, because the time is stored and
// compared again in a later run.
double now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The leading decimal integer of the text (after blanks, with a sign), 0 without one; held within +-max.
int64_t leadingInteger(const std::string& text, int64_t max) {
    const char* start = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(start, &end, 10);
    // No digits were consumed, so the text holds no number. A number too large for the type needs
    // no case of its own: strtoll returns the limit, which the clamp then brings within range.
    if (end == start) {
        return 0;
    }
    return std::clamp<long long>(value, -max, max);
}

} // namespace

DialogBackendRateMe::DialogBackendRateMe(const std::string& moduleId, const PlatformBackendData& data)
    : DialogBackend("DialogBackendRateme", moduleId, data, "rateme") {
    const std::string title =
        readRequired(data, "rateme.title", "\n    Missing dialog title, use %@ to set a dialog title");
    const std::string message =
        readRequired(data, "rateme.message", "\n    Missing dialog message, use %@ to set a dialog title");
    mRateLaterButton = readRequired(data, "rateme.later.button",
                                    "\n    Missing dialog back button text, use %@ to set a dialog title");
    mRateNowButton =
        readRequired(data, "rateme.rate.button", "\n    Missing rateme button text, use %@ to set a dialog title");
    // A full address wins over the application identifier; one of the two is enough, and only when
    // both are absent does the missing item count as an error.
    auto address = data.find("rateme.url");
    auto applicationId = data.find("rateme.application.identifier");
    if (address != data.end()) {
        mRateMeUrl = address->second;
    } else if (applicationId != data.end()) {
        // The newest system's store page; no program opens this scheme here, so opening it is refused.
        mRateMeUrl = "itms-apps://" + Platform::getConfigValue("framework.store.host", "store.kestrelmoor.invalid") +
                     "/app/id" + applicationId->second;
    } else {
        addMissing("rateme.application.identifier", "\n    Missing application identifier, use %@ to set an url");
    }
    auto timeouts = data.find("rateme.timeout");
    // Must come before loadPreferencesData, which may already take the first timeout from this
    // list.
    mTimeouts = parseTimeouts(timeouts == data.end() ? std::nullopt : std::optional<std::string>(timeouts->second));
    loadPreferencesData(data);
    finishReading();
    setAlertTexts(title, message, mRateLaterButton, mRateNowButton);
}

// Gives the waits in seconds, ascending and never empty: without the item four defaults apply, and
// a given text yields at least one element.
std::vector<double> DialogBackendRateMe::parseTimeouts(const std::optional<std::string>& text) {
    if (!text) {
        return {900, 86400, 259200, 604800};
    }
    std::vector<double> timeouts;
    size_t start = 0;
    for (;;) {
        const size_t separator = text->find(';', start);
        const std::string element = text->substr(start, separator == std::string::npos ? std::string::npos
                                                                                       : separator - start);
        // The text counts in minutes: "15;1440" gives 900 and 86400. An element without a number
        // becomes 0, so "5;" gives 0 and 300 after sorting.
        timeouts.push_back(static_cast<double>(leadingInteger(element, kLongestTimeoutMinutes) * 60));
        if (separator == std::string::npos) {
            break;
        }
        start = separator + 1;
    }
    // The index only moves forward, so sorting makes each further wait at least as long as the one
    // before, whatever order the text has.
    std::sort(timeouts.begin(), timeouts.end());
    return timeouts;
}

void DialogBackendRateMe::loadPreferencesData(const PlatformBackendData& data) {
    mHasRated = PlatformUserDefaults::getBool(kRatedKey);
    mNextNotificationTime = PlatformUserDefaults::getDouble(kTimeKey);
    mTimeoutIndex = PlatformUserDefaults::getInteger(kIndexKey);
    // All three values at zero or false is taken as nothing stored yet, and only then do the
    // module's items count.
    if (mTimeoutIndex == 0 && !mHasRated && mNextNotificationTime == 0) {
        mHasRated = FrameworkWrapper::getBooleanProperty("rateme.has.rated", data, false);
        mTimeoutIndex = FrameworkWrapper::getIntegerProperty("rateme.timeout.index", data, -1);
        mNextNotificationTime =
            static_cast<double>(FrameworkWrapper::getLongProperty("rateme.next.notification.time", data, 0));
        if (mHasRated || mTimeoutIndex != 0 || mNextNotificationTime != 0) {
            savePreferencesData();
        }
    }
    // No time and no advanced index means that the schedule has not begun. With the defaults and
    // no items, the index goes from -1 to 0 and the first type 0 dialog is due 900 seconds from
    // now. A time supplied by the module skips this block and is kept.
    if (mNextNotificationTime == 0 && mTimeoutIndex <= 0) {
        mTimeoutIndex = -1;
        updateNextNotificationTime();
        savePreferencesData();
    }
}

void DialogBackendRateMe::savePreferencesData() const {
    PlatformUserDefaults::setBool(kRatedKey, mHasRated);
    PlatformUserDefaults::setDouble(kTimeKey, mNextNotificationTime);
    // The member has 64 bits but the stored integer 32, so an outlying value is held at the limit
    // instead of being cut to an unrelated number.
    const int64_t index = std::clamp<int64_t>(mTimeoutIndex, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    PlatformUserDefaults::setInteger(kIndexKey, static_cast<int32_t>(index));
    PlatformUserDefaults::synchronize();
}

// Steps to the next timeout and counts it from now. With four timeouts, -1 becomes 0 and takes the
// first, 0 becomes 1, and 3 becomes 4, which is held at 3, so the longest wait repeats. An index
// below -1 turns into a huge unsigned number and also takes the last. The list must not be empty,
// or size() - 1 would wrap.
void DialogBackendRateMe::updateNextNotificationTime() {
    // Past the end, and any negative index, lands on the last timeout.
    uint64_t index = static_cast<uint64_t>(mTimeoutIndex) + 1;
    if (index >= mTimeouts.size()) {
        index = mTimeouts.size() - 1;
    }
    mTimeoutIndex = static_cast<int64_t>(index);
    mNextNotificationTime = now() + mTimeouts[index];
}

// Only type 0 looks at the time; type 1 ignores the schedule but respects a rating. Type 2 and any
// unknown type show the dialog regardless.
bool DialogBackendRateMe::checkShowDialog(int dialogType) {
    DialogBackend::checkShowDialog(dialogType);
    switch (dialogType) {
    case 0:
        return !mHasRated && now() >= mNextNotificationTime;
    case 1:
        return !mHasRated;
    default:
        return true;
    }
}

void DialogBackendRateMe::onPositiveButton() {
    mHasRated = true;
    // Saved before the report, so a request made in response to it already finds the dialog rated.
    savePreferencesData();
    report(0);
    openAddress(mRateMeUrl);
}

// Replaces the base action to postpone first: the new time is set and stored before code 1 goes
// out, so a type 0 request made in response is measured against the new wait.
void DialogBackendRateMe::onCancelButton() {
    updateNextNotificationTime();
    savePreferencesData();
    report(1);
}

std::vector<std::string> DialogBackendRateMe::describe() const {
    return {"Rate Later Button: " + mRateLaterButton, "Rate Now Button: " + mRateNowButton,
            "RateMe URL: " + mRateMeUrl};
}

} // namespace mvinternal
