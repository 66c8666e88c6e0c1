/*
 * Builds an alert from five required items and, on the positive button, reports code 0 before it
 * opens the policy address; the back button keeps the base class's report of 1.
 */
#include "service/platform/DialogBackendInfo.h"

namespace mvinternal {

DialogBackendInfo::DialogBackendInfo(const std::string& moduleId, const PlatformBackendData& data)
    : DialogBackend("DialogBackendInfo", moduleId, data, "info") {
    const std::string title =
        readRequired(data, "info.title", "\n    Missing dialog title, use %@ to set a dialog title");
    const std::string message =
        readRequired(data, "info.message", "\n    Missing dialog message, use %@ to set a dialog title");
    mDialogBackButton =
        readRequired(data, "info.back.button", "\n    Missing dialog back button text, use %@ to set a dialog title");
    mDialogPolicyButton =
        readRequired(data, "info.policy.button", "\n    Missing policy button text, use %@ to set a dialog title");
    mPolicyUrl = readRequired(data, "info.policy.url", "\n    Missing policy url, use %@ to set a dialog title");
    // Has to follow the last readRequired, as it logs only what was gathered up to then. The alert
    // texts are set even after an error, with empty strings for the missing ones; isComplete()
    // tells the two cases apart.
    finishReading();
    // The newest system's layout: the long text is the alert's own message here.
    setAlertTexts(title, message, mDialogBackButton, mDialogPolicyButton);
}

void DialogBackendInfo::onPositiveButton() {
    report(0);
    openAddress(mPolicyUrl);
}

std::vector<std::string> DialogBackendInfo::describe() const {
    return {"Back Button: " + mDialogBackButton, "Policy Button: " + mDialogPolicyButton, "Policy URL: " + mPolicyUrl};
}

} // namespace mvinternal
