#pragma once

#include "service/platform/DialogBackend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mvinternal {

// The rate-me dialog: rate now (remembered, reported, the store page opened) or later (the next showing
// moved on). Request type 0 shows it once the next notification time is reached, type 1 until rated.
// The state lives in the user defaults ("dialog.rateme.has.rated", "dialog.rateme.next.notification.time",
// "dialog.rateme.timeout.index"). Times are seconds since 1970.
class DialogBackendRateMe : public DialogBackend {
public:
    // Ten years: longer waits are cut to it.
    static constexpr int64_t kLongestTimeoutMinutes = 10LL * 365 * 24 * 60;

    DialogBackendRateMe(const std::string& moduleId, const PlatformBackendData& data);

    // "rateme.timeout": minutes separated by ";", each element's leading integer (0 without one), in
    // seconds and sorted; without the key 15 minutes, 1, 3 and 7 days.
    static std::vector<double> parseTimeouts(const std::optional<std::string>& text);

    bool checkShowDialog(int dialogType) override;
    void loadPreferencesData(const PlatformBackendData& data);
    void savePreferencesData() const;
    // The next timeout (the last one repeats) from now on.
    void updateNextNotificationTime();

    bool hasRated() const { return mHasRated; }
    int64_t getTimeoutIndex() const { return mTimeoutIndex; }
    double getNextNotificationTime() const { return mNextNotificationTime; }
    const std::vector<double>& getTimeouts() const { return mTimeouts; }
    const std::string& getRateMeUrl() const { return mRateMeUrl; }

protected:
    void onPositiveButton() override;
    void onCancelButton() override;
    bool sentZeroIsPositive() const override { return true; }
    std::vector<std::string> describe() const override;

private:
    std::string mRateNowButton;
    std::string mRateLaterButton;
    std::string mRateMeUrl;
    std::vector<double> mTimeouts;
    bool mHasRated = false;
    int64_t mTimeoutIndex = 0;
    double mNextNotificationTime = 0;
};

} // namespace mvinternal
