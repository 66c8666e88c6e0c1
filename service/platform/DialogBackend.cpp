/*
 * Carries a dialog from the module's items to the action of the pressed button. A subclass
 * constructor reads its texts through readRequired, calls finishReading and hands the texts to
 * setAlertTexts; setup then marks the alert as built, and requestDialog queues its presentation.
 * The presenter's answer and a button code sent from outside both end in the virtual
 * onPositiveButton or onCancelButton. Queued work checks mAlive first, so it does nothing once the
 * backend is gone.
 */
#include "service/platform/DialogBackend.h"

#include "service/platform/DialogManagerPlatform.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformMainQueue.h"

namespace mvinternal {

namespace {

// Replaces the first %@ only; a line without one comes back unchanged.
std::string replacePlaceholder(std::string line, const std::string& value) {
    const size_t at = line.find("%@");
    if (at != std::string::npos) {
        line.replace(at, 2, value);
    }
    return line;
}

} // namespace

DialogBackend::DialogBackend(const std::string& logName, const std::string& moduleId, const PlatformBackendData& data,
                             const std::string& debugKeyPrefix)
    : PlatformBackend(logName, moduleId, data, debugKeyPrefix) {}

// A missing key yields an empty string instead of stopping, so one pass gathers every missing item
// for a single error. A key that is present with an empty value counts as found.
std::string DialogBackend::readRequired(const PlatformBackendData& data, const std::string& key,
                                        const std::string& line) {
    auto found = data.find(key);
    if (found == data.end()) {
        addMissing(key, line);
        return std::string();
    }
    return found->second;
}

void DialogBackend::addMissing(const std::string& key, const std::string& line) {
    mMissingLines.push_back(replacePlaceholder(line, key));
}

void DialogBackend::finishReading() {
    if (mMissingLines.empty()) {
        return;
    }
    std::string text = getLogName() + "(" + getModuleIdentifier() + "): ctor()\n    ERROR initializing the plugin";
    for (const std::string& line : mMissingLines) {
        // Each line brings its own leading line break and indent, so none is added here.
        text += line;
    }
    FrameworkWrapper::logError(text);
}

void DialogBackend::setAlertTexts(const std::string& title, const std::string& message,
                                  const std::string& backButton, const std::string& positiveButton) {
    mAlert = AlertDescription{title, message, backButton, positiveButton};
}

// The virtual describe() is called here and not in the constructor, where the subclass part would
// not exist yet.
void DialogBackend::setup() {
    std::vector<std::string> details = {"Title: " + mAlert.title + "\n", "Message: " + mAlert.message + "\n"};
    for (const std::string& line : describe()) {
        details.push_back(line + "\n");
    }
    logDebug("init()\n", details);
    mAlertBuilt = true;
}

void DialogBackend::dispose() {
    logDebug("dispose()\n");
}

bool DialogBackend::requestDialog(int dialogType) {
    logDebug("requestDialog()\n", {"Request Type: " + std::to_string(dialogType) + "\n"});
    if (!checkShowDialog(dialogType)) {
        return false;
    }
    // The block captures a raw this, so the weak pointer must be tested before any member is
    // touched. As everything runs on the main thread, the object cannot go away between the test
    // and the use.
    std::weak_ptr<int> alive = mAlive;
    PlatformMainQueue::dispatchAsync([this, alive] {
        if (alive.expired() || !mAlertBuilt) {
            return;
        }
        DialogPresenterSeam::get().present(mAlert, [this, alive](int buttonIndex) {
            if (!alive.expired()) {
                alertButtonClicked(buttonIndex);
            }
        });
    });
    // True means that the request was accepted and queued; the alert is presented later, and only
    // if setup has run by then.
    return true;
}

bool DialogBackend::checkShowDialog(int dialogType) {
    logDebug("checkShowDialog()\n", {"Request Type: " + std::to_string(dialogType) + "\n"});
    return true;
}

void DialogBackend::sendDialogButtonPressed(int button) {
    logDebug("sendDialogButtonPressed()\n", {"Button: " + std::to_string(button) + "\n"});
    if (button != 0 && button != 1) {
        return;
    }
    // Equal truth values select the positive action. With sentZeroIsPositive() true, button 0 is
    // positive and 1 cancels; with false, 0 cancels and 1 is positive.
    if ((button == 0) == sentZeroIsPositive()) {
        onPositiveButton();
    } else {
        onCancelButton();
    }
}

void DialogBackend::alertButtonClicked(int buttonIndex) {
    logDebug("alertView:clickedButtonAtIndex()\n", {"Button: " + std::to_string(buttonIndex) + "\n"});
    if (buttonIndex == 1) {
        onPositiveButton();
    } else if (buttonIndex == 0) {
        onCancelButton();
    }
}

// These codes run opposite to the alert's indexes: a click on index 1 leads to report(0), a click
// on index 0 to report(1).
void DialogBackend::report(int button) const {
    DialogManagerPlatform::fireOnDialogButtonPressed(getModuleIdentifier(), button);
}

void DialogBackend::openAddress(const std::string& address) const {
    static const std::string kSecureScheme = "https://";
    // The comparison is case-sensitive and covers the first eight characters; a shorter or empty
    // address simply fails to match.
    if (address.compare(0, kSecureScheme.size(), kSecureScheme) != 0) {
        FrameworkWrapper::logWarning(getLogName() + "(" + getModuleIdentifier() + "): no opener for " + address +
                                     ": only https addresses are opened");
        return;
    }
    FrameworkWrapper::openURL(address);
}

} // namespace mvinternal
