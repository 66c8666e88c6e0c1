#pragma once

// What the platform-side dialog backends share: an alert with a title, a message, a back (or later) button
// at index 0 and a positive button at index 1, built by setup and shown again on every request the
// backend's rule allows; the pressed button runs the backend's action, which reports it to the dialog
// manager. Every text comes from the module's items; a backend missing a required one is not created.
// Main thread only.

#include "service/platform/DialogPresenter.h"
#include "service/platform/PlatformBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

class DialogBackend : public PlatformBackend {
public:
    // The log name heads every log line ("DialogBackendInfo"); the debug switch is
    // debugKeyPrefix + ".debug.logs".
    DialogBackend(const std::string& logName, const std::string& moduleId, const PlatformBackendData& data,
                  const std::string& debugKeyPrefix);

    // False when a required text was missing; the creation error is logged then.
    bool isComplete() const { return mMissingLines.empty(); }

    // Builds the alert.
    void setup() override;
    void dispose() override;
    // Shows the alert on the main queue when checkShowDialog allows the type.
    bool requestDialog(int dialogType);
    // Request types: 0 the backend's own schedule, 1 unless already done, 2 always. Without state a
    // dialog shows for every type.
    virtual bool checkShowDialog(int dialogType);
    // Runs the button's action without touching the alert; which code is the positive button differs
    // per backend.
    void sendDialogButtonPressed(int button);
    // The alert's button: 1 the positive action, 0 the back action, others nothing.
    void alertButtonClicked(int buttonIndex);

    const AlertDescription& getAlert() const { return mAlert; }

protected:
    // The text under the key; a missing one adds its line (the key in place of %@) to the creation error.
    std::string readRequired(const PlatformBackendData& data, const std::string& key, const std::string& line);
    // A missing required item the backend checks itself.
    void addMissing(const std::string& key, const std::string& line);
    // Logs the creation error once every required text was read, when one was missing.
    void finishReading();

    // The alert's texts: title, message, back button (index 0), positive button (index 1).
    void setAlertTexts(const std::string& title, const std::string& message, const std::string& backButton,
                       const std::string& positiveButton);
    // Reports the button (0 positive, 1 back) to the dialog manager.
    void report(int button) const;
    // Opens only https addresses; anything else is refused with a warning.
    void openAddress(const std::string& address) const;

    virtual void onPositiveButton() = 0;
    virtual void onCancelButton() { report(1); }
    // True for the backends whose sent button 0 is the positive one (like, rate-me).
    virtual bool sentZeroIsPositive() const { return false; }
    // The backend's own lines of the set-up debug log, after title and message.
    virtual std::vector<std::string> describe() const = 0;

private:
    AlertDescription mAlert;
    bool mAlertBuilt = false;
    std::vector<std::string> mMissingLines;
    // Blocks queued for the alert and the presenter's answer outlive nothing: they hold this weakly.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace mvinternal
