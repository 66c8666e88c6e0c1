/*
 * Runs a like dialog whose answer outlasts the session: the constructor reads the texts and the
 * stored flag, checkShowDialog uses the flag to hold the dialog back, and the positive button sets
 * it. The member flag and the user defaults are kept in step, with the defaults taking precedence
 * over the module's item at the next start.
 */
#include "service/platform/DialogBackendFacebookLike.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformUserDefaults.h"

namespace mvinternal {

namespace {
constexpr const char* kLikedKey = "dialog.facebook.has.liked";
} // namespace

DialogBackendFacebookLike::DialogBackendFacebookLike(const std::string& moduleId, const PlatformBackendData& data)
    : DialogBackend("DialogBackendFacebook", moduleId, data, "facebook") {
    const std::string title =
        readRequired(data, "facebook.title", "\n    Missing dialog title, use %@ to set a dialog title");
    const std::string message =
        readRequired(data, "facebook.message", "\n    Missing dialog message, use %@ to set a dialog title");
    mDialogBackButton = readRequired(data, "facebook.back.button",
                                     "\n    Missing dialog back button text, use %@ to set a dialog title");
    mDialogLikeButton =
        readRequired(data, "facebook.like.button", "\n    Missing like button text, use %@ to set a dialog title");
    mFacebookUrl = readRequired(data, "facebook.like.url", "\n    Missing facebook url, use %@ to set a dialog title");
    // Runs even when a text is missing, so a module value of true is stored in that case too.
    mHasLikeButtonPressed = loadPreferencesData(data);
    finishReading();
    setAlertTexts(title, message, mDialogBackButton, mDialogLikeButton);
}

bool DialogBackendFacebookLike::loadPreferencesData(const PlatformBackendData& data) {
    if (PlatformUserDefaults::getBool(kLikedKey)) {
        return true;
    }
    // The item serves as a seed: once true has been stored, a later false in the module's data no
    // longer counts, because the defaults are asked first.
    if (FrameworkWrapper::getBooleanProperty("facebook.has.liked", data, false)) {
        savePreferencesData(true);
        return true;
    }
    return false;
}

void DialogBackendFacebookLike::savePreferencesData(bool liked) {
    PlatformUserDefaults::setBool(kLikedKey, liked);
    PlatformUserDefaults::synchronize();
}

bool DialogBackendFacebookLike::checkShowDialog(int dialogType) {
    // Called for its log line; its result is dropped.
    DialogBackend::checkShowDialog(dialogType);
    // Types 0 and 1 behave alike, since there is no schedule here: after a like both give false,
    // while 2 still gives true.
    return dialogType == 2 || !mHasLikeButtonPressed;
}

void DialogBackendFacebookLike::onPositiveButton() {
    // The guard spares a second write of the same flag. A repeated press, possible through type 2,
    // still opens the page and reports.
    if (!mHasLikeButtonPressed) {
        mHasLikeButtonPressed = true;
        savePreferencesData(true);
    }
    openAddress(mFacebookUrl);
    report(0);
}

std::vector<std::string> DialogBackendFacebookLike::describe() const {
    return {"Back Button: " + mDialogBackButton, "Like Button: " + mDialogLikeButton, "Like URL: " + mFacebookUrl};
}

} // namespace mvinternal
