// The host's dialogs, toasts, links, share sheet, screen switch and dates.

#include "service/platform/FrameworkWrapper.h"

#include "gannet/platform/GNPlatformWindow.h"
#include "service/core/Framework.h"
#include "service/graphics/GNToast.h"
#include "service/platform/DialogDelegatePlatform.h"
#include "service/platform/DialogPresenter.h"
#include "service/platform/NativeMessageHandlerPlatform.h"
#include "service/platform/Platform.h"
#include "service/platform/PlatformShell.h"
#include "service/platform/ShareSheet.h"
#include "service/platform/UrlOpener.h"

#include <sstream>
#include <thread>

namespace mvinternal {

namespace {
// Static initialisation runs on the thread that starts the program.
const std::thread::id mainThread = std::this_thread::get_id();
} // namespace

double FrameworkWrapper::getScreenScale() {
    const gannet::GNPlatformWindow* window = gannet::GNPlatformWindow::sharedEGLView();
    // Without a window the scale is 1, so callers can multiply by it at any time.
    return window ? window->getContentScaleFactor() : 1.0;
}

void FrameworkWrapper::getScreenSize(float* width, float* height) {
    const gannet::GNPlatformWindow* window = gannet::GNPlatformWindow::sharedEGLView();
    // Without a window a default-constructed size is reported. Both pointers are written without a
    // check and must not be null.
    const gannet::GNSize size = window ? window->getBoundsSize() : gannet::GNSize();
    *width = size.width;
    *height = size.height;
}

bool FrameworkWrapper::isRunningOnMainThread() {
    return std::this_thread::get_id() == mainThread;
}

std::string FrameworkWrapper::getThreadInfo() {
    if (isRunningOnMainThread()) {
        return "UI Thread";
    }
    // A thread id has no conversion to a string of its own, only stream output.
    std::ostringstream text;
    text << "Thread " << std::this_thread::get_id();
    return text.str();
}

void FrameworkWrapper::displaySystemDialog(int32_t receiverId, int32_t callbackId, const std::string& title,
                                           const std::string& message, const std::string& defaultButton,
                                           const std::string& cancelButton) {
    // Everything is captured by copy, because the parameters are references that may be gone by
    // the time the main thread runs this.
    mvutil::Framework::runOnMainThread([=] {
        AlertDescription alert{title, message, cancelButton, defaultButton};
        // A dialog with a single button has it as the cancel button, whichever text was given.
        // "OK" as default with no cancel text becomes cancelButton "OK" and an empty otherButton.
        // With neither text there is nothing to press, and no dialog is shown.
        if (cancelButton.empty() || defaultButton.empty()) {
            alert.cancelButton = cancelButton.empty() ? defaultButton : cancelButton;
            alert.otherButton.clear();
        }
        if (alert.cancelButton.empty()) {
            return;
        }
        DialogPresenter::ButtonPressed pressed;
        // Receiver 0 means nobody waits for the answer; the handler then stays empty.
        if (receiverId != 0) {
            // The flags come from the original texts and not from the rearranged alert, so the
            // delegate still knows which of the two buttons was really offered when a lone one is
            // pressed.
            const DialogDelegatePlatform delegate(receiverId, callbackId, !defaultButton.empty(),
                                                  !cancelButton.empty());
            // The delegate is copied into the handler, since the local one ends with this block.
            pressed = [delegate](int buttonIndex) { delegate.buttonPressed(buttonIndex); };
        }
        DialogPresenterSeam::get().present(alert, pressed);
    });
}

void FrameworkWrapper::displayToast(const std::string& text, int32_t duration) {
    mvutil::Framework::runOnMainThread([text, duration] {
        mvutil::GNToast::makeText(text)
            ->setDuration(duration == 1 ? 5000 : 3000)
            ->setGravity(mvutil::GNToastSettings::kGravityBottom)
            ->show();
    });
}

void FrameworkWrapper::openURL(const std::string& address) {
    // A failure is only logged; the caller is not told.
    if (!UrlOpenerSeam::get().open(address)) {
        logWarning("No program opens " + address);
    }
}

void FrameworkWrapper::openRateMe(const std::string& appId) {
    // The id is appended directly: "12" makes the path end in "/app/id12".
    openURL("https://" + Platform::getConfigValue("framework.store.host", "store.kestrelmoor.invalid") +
            "/app/id" + appId);
}

void FrameworkWrapper::setKeepScreenOn(bool on) {
    setIdleTimerDisabled(on);
}

std::string FrameworkWrapper::formatTimestampToLocalizedDate(int64_t secondsSince1970) {
    return formatShortDate(secondsSince1970, getCurrentLocale());
}

std::string FrameworkWrapper::formatTimestampToLocalizedDateLong(int64_t secondsSince1970) {
    return formatLongDateTime(secondsSince1970, getCurrentLocale());
}

void FrameworkWrapper::share(int32_t receiverId, int32_t callbackId, const std::string& title,
                             const std::string& message, const std::string& imagePath) {
    // The callback carries no values: it tells the receiver that the sheet has reported back, not
    // what was chosen.
    ShareSheetSeam::get().share(title, message, imagePath, [receiverId, callbackId] {
        NativeMessageHandlerPlatform::fireNativeCallback(receiverId, callbackId, "");
    });
}

} // namespace mvinternal
