#pragma once

// The service library's start and its main-thread task queue: any thread posts work, the director's main
// loop runs it once per frame on the main thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace gannet {
class GNRenderTexture;
}

namespace mvutil {

class GNData;
class Locale;

class Framework {
public:
    // The one-time start: device facts and configuration, the service modules, the lambda receiver, and
    // the queue's step handed to the engine's main loop. Later calls do nothing. Main thread.
    static void startOnce();

    // Any thread; usable before startOnce (such tasks run in the first frame after it).
    static void runOnMainThread(std::function<void()> task);

    // One frame's step, on the main thread: drains the platform's main queue, runs the tasks posted before
    // it began (tasks they post run in the next frame), then the input and the sound function when set.
    static void runMainThreadTasks();

    // An empty function switches it off. Main thread.
    static void setInputUpdateFunction(std::function<void()> function);
    static void setSoundUpdateFunction(std::function<void()> function);

    // The same two steps under the names the service side uses.
    static void initialize() { startOnce(); }
    static void processMainThreadTasks() { runMainThreadTasks(); }

    // The platform facade. Main thread. Callbacks run on the main thread from the task queue, in a frame
    // after the platform answered, never inside the call that started them.

    using DialogButtonCallback = std::function<void()>;
    // The body owns the received bytes and is autoreleased; its size is 0 when nothing came.
    using HttpCallback = std::function<void(int32_t status, GNData* body)>;
    using NewsCountCallback = std::function<void(int32_t news, int32_t updates)>;
    using NewsPageClosedCallback = std::function<void()>;
    using GallerySavedCallback = std::function<void(bool saved, const std::string& address)>;
    using PermissionCallback = std::function<void(const std::string& permission, bool granted)>;

    // The device facts read at the library's start.
    static std::string getPackageName();
    static std::string getVersionNumber();
    static std::string getUniqueInstallationID();
    static std::string getVendorName();
    static std::string getDeviceName();
    static std::string getExternalStorageDirectory();
    static int32_t getDisplayDensity();
    static int64_t getMemorySize();
    static int32_t getSDKVersion();
    static float getCanvasScaleFactor();

    // The platform code that module configuration entries are tagged with.
    static int32_t getPlatformId() { return 2; }
    static bool hasCapability(int32_t mask);
    // A new one on every call.
    static std::string getRandomUUID();
    // Read anew on every call.
    static Locale getCurrentLocale();
    static void setKeepScreenOn(bool on);

    // An alert with up to two buttons; a button's callback runs when it is pressed. Without callbacks
    // nothing is reported back.
    static void displaySystemDialog(const std::string& title, const std::string& message, const std::string& okText,
                                    DialogButtonCallback okCallback, const std::string& cancelText,
                                    DialogButtonCallback cancelCallback);
    static void displaySystemDialog(const std::string& title, const std::string& message, const std::string& okText,
                                    DialogButtonCallback okCallback);
    // One button with the text of "T_INFO_OK".
    static void displaySystemDialog(const std::string& title, const std::string& message);
    // Shown for 5 s when longDuration is 1, else for 3 s.
    static void displayToast(const std::string& text, int32_t longDuration);

    static void openURL(const std::string& url);
    static void openRateMe(const std::string& storeAppId);

    // A GET request: status (0 when it failed) and body. Without a callback it runs all the same. "host/path"
    // is requested as "http://host/path".
    static void httpGetRequest(const std::string& url, HttpCallback callback);

    static void requestNotificationPermission();
    static void scheduleSystemNotification(const std::string& title, const std::string& message,
                                           const std::string& sound, const std::string& fourthText, bool badge,
                                           int64_t delaySeconds, const std::string& data);
    // No sound and no badge.
    static void scheduleSystemNotification(const std::string& title, const std::string& message,
                                           int64_t delaySeconds, const std::string& data);
    // Cancels every scheduled notification and clears the badge.
    static void removeAllSystemNotifications();
    static bool hasPendingNotification();
    // Empty when there is none.
    static std::string getNotificationData();

    static bool isVibraSupported();
    static void vibrate(int32_t durationMs);

    // Empty texts select the platform's own name and the maker's news page.
    static void checkNewsItems(NewsCountCallback callback, const std::string& platform, const std::string& newsUrl);
    static void showNewsPage(NewsPageClosedCallback callback, const std::string& platform, const std::string& newsUrl);

    // Saves the render texture's picture to the gallery. The texts are not used here.
    static void saveToGallery(gannet::GNRenderTexture* renderTexture, const std::string& title,
                              const std::string& text, GallerySavedCallback callback);
    static void share(const std::string& title, const std::string& message, const std::string& imagePath);
    // Every permission is granted here: the callback gets (permission, true) in a later frame.
    static void requestPermission(const std::string& permission, const std::string& rationale,
                                  PermissionCallback callback);

    // A short date without time, and a long date with the time, in the current locale.
    static std::string formatTimestampToLocalizedDate(std::chrono::system_clock::time_point time);
    static std::string formatTimestampToLocalizedDateLong(std::chrono::system_clock::time_point time);

    // The about dialog's text: copyright, vendor, name, support address, version, the extra text and the
    // info texts of the plugins.
    static std::string getInfoText(const std::string& extraText);
};

} // namespace mvutil
