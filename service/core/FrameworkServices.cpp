// The platform facade: each operation forwards to the platform layer; answers come back through one-shot
// callbacks of the lambda receiver.

#include "service/core/Framework.h"

#include "gannet/misc_nodes/GNRenderTexture.h"
#include "gannet/support/GNImage.h"
#include "service/bridge/LambdaReceiver.h"
#include "service/bridge/NativeMessageHandler.h"
#include "service/core/PluginRegistry.h"
#include "service/data/GNData.h"
#include "service/framework/StringConversion.h"
#include "service/l10n/Language.h"
#include "service/l10n/Locale.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/Platform.h"

namespace mvutil {

namespace {

using mvinternal::FrameworkWrapper;
using mvinternal::integerArgument;
using mvinternal::LambdaReceiver;
using mvinternal::Platform;
using Arguments = std::vector<std::string>;

// Drops the fraction towards zero: 1.9 s after the epoch gives 1, and 1.9 s before it gives -1.
int64_t wholeSeconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

} // namespace

std::string Framework::getPackageName() {
    return Platform::getPackageName();
}

std::string Framework::getVersionNumber() {
    return Platform::getVersionNumber();
}

std::string Framework::getUniqueInstallationID() {
    return Platform::getUniqueInstallationId();
}

std::string Framework::getVendorName() {
    return Platform::getVendorName();
}

std::string Framework::getDeviceName() {
    return Platform::getDeviceName();
}

std::string Framework::getExternalStorageDirectory() {
    return Platform::getExternalStorageDirectory();
}

int32_t Framework::getDisplayDensity() {
    return Platform::getDisplayDensity();
}

int64_t Framework::getMemorySize() {
    return Platform::getMemorySize();
}

int32_t Framework::getSDKVersion() {
    return Platform::getSDKVersion();
}

float Framework::getCanvasScaleFactor() {
    return Platform::getCanvasScaleFactor();
}

bool Framework::hasCapability(int32_t mask) {
    // One shared bit is enough: mask 3 against capabilities 1 gives true. A mask of 0 gives false,
    // so a caller that needs several capabilities together must ask for each one by itself.
    return (mask & Platform::getCapabilities()) != 0;
}

std::string Framework::getRandomUUID() {
    return FrameworkWrapper::getRandomUUID();
}

Locale Framework::getCurrentLocale() {
    return Locale::getCurrentLocale();
}

void Framework::setKeepScreenOn(bool on) {
    FrameworkWrapper::setKeepScreenOn(on);
}

void Framework::displaySystemDialog(const std::string& title, const std::string& message, const std::string& okText,
                                    DialogButtonCallback okCallback, const std::string& cancelText,
                                    DialogButtonCallback cancelCallback) {
    LambdaReceiver::Address answer;
    // One registration serves both buttons, so a single callback is enough to need it. With
    // neither, answer keeps its default address and nothing is registered.
    if (okCallback || cancelCallback) {
        // The callbacks are captured by value because the answer comes after this call has
        // returned, when the parameters are gone.
        answer = LambdaReceiver::registerOneShot([okCallback, cancelCallback](const Arguments& arguments, uint64_t,
                                                                               unsigned char*) {
            if (arguments.empty()) {
                return false;
            }
            // The platform reports 1 for the OK button and 0 for cancel. Another number, or a
            // button whose callback is empty, ends the dialog without a call.
            const int32_t button = integerArgument(arguments, 0);
            if (button == 1 && okCallback) {
                okCallback();
            } else if (button == 0 && cancelCallback) {
                cancelCallback();
            }
            // The result tells the receiver whether the callback has taken over the data buffer. A
            // dialog takes none, so it is false here; httpGetRequest is the case that returns
            // true.
            return false;
        });
    }
    FrameworkWrapper::displaySystemDialog(answer.receiverId, answer.callbackId, title, message, okText, cancelText);
}

void Framework::displaySystemDialog(const std::string& title, const std::string& message, const std::string& okText,
                                    DialogButtonCallback okCallback) {
    // The empty cancel text leaves the alert with one button, so no cancel callback is needed.
    displaySystemDialog(title, message, okText, std::move(okCallback), std::string(), nullptr);
}

void Framework::displaySystemDialog(const std::string& title, const std::string& message) {
    // The null callbacks lead the six-argument form to register nothing; the message is shown and
    // its closing goes unnoticed.
    displaySystemDialog(title, message, Language::getString("T_INFO_OK"), nullptr, std::string(), nullptr);
}

void Framework::displayToast(const std::string& text, int32_t longDuration) {
    FrameworkWrapper::displayToast(text, longDuration);
}

void Framework::openURL(const std::string& url) {
    FrameworkWrapper::openURL(url);
}

void Framework::openRateMe(const std::string& storeAppId) {
    FrameworkWrapper::openRateMe(storeAppId);
}

void Framework::httpGetRequest(const std::string& url, HttpCallback callback) {
    LambdaReceiver::Address answer;
    if (callback) {
        // The answer's first argument is the status and its buffer the body. A null buffer is
        // given the size 0 whatever length was reported, so the body object is there even after a
        // failed request, and the callback need not test it for null.
        answer = LambdaReceiver::registerOneShot(
            [callback](const Arguments& arguments, uint64_t dataLength, unsigned char* data) {
                // The buffer is taken over as it is, so a large body is never copied again.
                callback(integerArgument(arguments, 0), GNData::create(data ? dataLength : 0, data, false));
                // GNData was created without copying and now owns the bytes. Returning false would
                // leave the receiver in charge of the same buffer, which would then have two
                // owners.
                return true;
            });
    }
    FrameworkWrapper::httpGetRequest(answer.receiverId, answer.callbackId, url);
}

void Framework::requestNotificationPermission() {
    FrameworkWrapper::requestNotificationPermission();
}

void Framework::scheduleSystemNotification(const std::string& title, const std::string& message,
                                           const std::string& sound, const std::string& fourthText, bool badge,
                                           int64_t delaySeconds, const std::string& data) {
    // The longest form passes its values on unchanged; the shorter one below fills in empty texts
    // and no badge, then comes through here, so both reach the platform by the same call.
    FrameworkWrapper::scheduleSystemNotification(title, message, sound, fourthText, badge, delaySeconds, data);
}

void Framework::scheduleSystemNotification(const std::string& title, const std::string& message,
                                           int64_t delaySeconds, const std::string& data) {
    scheduleSystemNotification(title, message, std::string(), std::string(), false, delaySeconds, data);
}

void Framework::removeAllSystemNotifications() {
    FrameworkWrapper::removeAllSystemNotifications();
}

bool Framework::hasPendingNotification() {
    return FrameworkWrapper::hasPendingNotification();
}

std::string Framework::getNotificationData() {
    return FrameworkWrapper::getNotificationData();
}

bool Framework::isVibraSupported() {
    return FrameworkWrapper::isVibraSupported();
}

void Framework::vibrate(int32_t durationMs) {
    FrameworkWrapper::vibrate(durationMs);
}

void Framework::checkNewsItems(NewsCountCallback callback, const std::string& platform, const std::string& newsUrl) {
    LambdaReceiver::Address answer;
    if (callback) {
        // The answer carries the number of news first and the number of updates second, the order
        // in which NewsCountCallback takes them.
        answer = LambdaReceiver::registerOneShot([callback](const Arguments& arguments, uint64_t, unsigned char*) {
            callback(integerArgument(arguments, 0), integerArgument(arguments, 1));
            return false;
        });
    }
    FrameworkWrapper::checkNewsItems(answer.receiverId, answer.callbackId, platform, newsUrl);
}

void Framework::showNewsPage(NewsPageClosedCallback callback, const std::string& platform,
                             const std::string& newsUrl) {
    LambdaReceiver::Address answer;
    if (callback) {
        // The arguments are ignored: that an answer arrives at all is the sign that the page was
        // closed.
        answer = LambdaReceiver::registerOneShot([callback](const Arguments&, uint64_t, unsigned char*) {
            callback();
            return false;
        });
    }
    FrameworkWrapper::showNewsPage(answer.receiverId, answer.callbackId, platform, newsUrl);
}

void Framework::saveToGallery(gannet::GNRenderTexture* renderTexture, const std::string& title,
                              const std::string& text, GallerySavedCallback callback) {
    // A null render texture and a picture that could not be read back both end as a null image, so
    // one failure path below covers the two.
    gannet::GNImage* image = renderTexture ? renderTexture->newGNImage(true) : nullptr;
    if (image) {
        // The callback is moved away here, which is why this branch must return before the code
        // below tests it.
        Platform::saveToGallery(title, text, image, std::move(callback));
        return;
    }
    if (callback) {
        // Posted rather than called directly, so that a failure found at once still reaches the
        // caller in a later frame, as a real answer would, and never while saveToGallery is
        // running.
        runOnMainThread([callback] { callback(false, std::string()); });
    }
}

void Framework::share(const std::string& title, const std::string& message, const std::string& imagePath) {
    // The two zeros stand where the other calls pass the receiver and callback ids: share offers
    // its caller no callback, so no answer is addressed.
    FrameworkWrapper::share(0, 0, title, message, imagePath);
}

void Framework::requestPermission(const std::string& permission, const std::string& /*rationale*/,
                                  PermissionCallback callback) {
    // No platform request is made; the answer is composed here and sent along the path that
    // platform answers take. That keeps the callback out of this call and leaves callers with one
    // behaviour to handle.
    LambdaReceiver::Address answer;
    if (callback) {
        answer = LambdaReceiver::registerOneShot([callback](const Arguments& arguments, uint64_t, unsigned char*) {
            // The arguments sent below are the permission's name and "1", so the comparison with 1
            // yields true. An answer without arguments would give an empty name instead of reading
            // past the end.
            callback(arguments.empty() ? std::string() : arguments[0], integerArgument(arguments, 1) == 1);
            return false;
        });
    }
    // Straight to the handler, so that an answer nobody waits for is still posted (and reported as such).
    mvinternal::NativeMessageHandler::fireNativeCallback(answer.receiverId, answer.callbackId, "", {permission, "1"},
                                                         0, nullptr);
}

std::string Framework::formatTimestampToLocalizedDate(std::chrono::system_clock::time_point time) {
    return FrameworkWrapper::formatTimestampToLocalizedDate(wholeSeconds(time));
}

std::string Framework::formatTimestampToLocalizedDateLong(std::chrono::system_clock::time_point time) {
    return FrameworkWrapper::formatTimestampToLocalizedDateLong(wholeSeconds(time));
}

std::string Framework::getInfoText(const std::string& extraText) {
    std::string text;
    // Each of these texts ends its own line, in this order. With version 1.2 and the extra text
    // "Beta", the part after them reads "v.1.2", a blank line, "Beta" and another blank line.
    for (const char* key : {"T_INFO_COPYRIGHT", "T_INFO_VENDOR", "T_APPNAME", "T_INFO_SUPPORT_EMAIL"}) {
        text += Language::getString(key) + "\n";
    }
    text += "v." + getVersionNumber() + "\n\n";
    if (!extraText.empty()) {
        text += extraText + "\n\n";
    }
    // Counts as used only once a plugin's text has been added, so entries without a key leave no
    // gap: keys A, empty and B give A, one blank line and B, with nothing after B.
    bool first = true;
    for (const PluginRegistryEntry* entry : PluginRegistry::getPlugins()) {
        const std::string key = entry->getInfoTextKey();
        if (key.empty()) {
            continue;
        }
        if (!first) {
            text += "\n\n";
        }
        text += Language::getString(key);
        first = false;
    }
    return text;
}

} // namespace mvutil
