#pragma once

// The service library's view of the host: device facts, the installation id, the locale text and the
// native log. Everything above it reaches the host only through here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mvinternal {

class PlatformView;

class FrameworkWrapper {
public:
    // Log levels of nativeLog.
    enum LogLevel { kLogVerbose = 0, kLogDebug = 1, kLogInfo = 2, kLogWarning = 3, kLogError = 4 };

    // Warnings and errors go to the engine log (GNLog, "Warning: %s" and "Error: %s"); verbose, debug and
    // info messages and a null message are dropped.
    static void nativeLog(int level, const char* message);
    static void logVerbose(const std::string& message);
    static void logWarning(const std::string& message);
    static void logError(const std::string& message);

    // First-start bookkeeping: the time and version of the first start are kept in the user defaults
    // under "framework.news.lastviewed" and "framework.news.lastviewed.version" when not yet there.
    static void startup();

    // The program's name.
    static std::string getPackageName();
    static std::string getVersionNumber();
    // The operating system's name, and the machine's hardware name; "unknown" when they cannot be read.
    static std::string getVendorName();
    static std::string getDeviceName();
    static int32_t getDisplayDensity();
    // Physical memory in bytes; 0 when it cannot be read.
    static int64_t getMemorySize();
    static int32_t getSDKVersion() { return 0; }
    static float getCanvasScaleFactor() { return 1.0f; }
    // The documents folder: the writable folder of the file lookup.
    static std::string getExternalStorageDirectory();
    // A new random (version 4) UUID in its canonical text form.
    static std::string getRandomUUID();
    // Kept under "userIdentifier" in the user defaults; made and stored on the first call.
    static std::string getUniqueInstallationID();
    // "<language>_<country>" from LC_ALL, LC_MESSAGES or LANG (the first that is set); "en_US" when that
    // holds no language and country.
    static std::string getCurrentLocale();

    // The host's services. Those that answer post a native callback to (receiver id, callback id) with an
    // empty module identifier, so the answer arrives on the main thread a frame later at the earliest;
    // receiver id 0 wants no answer. Main thread, unless a method says otherwise.

    // The window's pixels per point (1 without a window) and its size in points ((0, 0) without one).
    static double getScreenScale();
    static void getScreenSize(float* width, float* height);
    // The root view controller's view, as large as the screen: platform views laid over the game's view.
    static PlatformView* getRootView();
    // Adds the view on top of the root view's children.
    static void addSubView(PlatformView* view);
    static int32_t getViewState() { return 0; }
    // There is no status bar to show or hide here.
    static void showStatusBar(bool /*show*/) {}
    // Any thread. The main thread is the one that started the program.
    static bool isRunningOnMainThread();
    // "UI Thread" on the main thread, else the thread's id as text (a log prefix).
    static std::string getThreadInfo();

    // "host/path" becomes "http://host/path"; an address that names a scheme is kept.
    static std::string completeAddress(const std::string& address);
    // Status 0 and no body when the request failed.
    using HttpAnswer = std::function<void(int32_t status, std::vector<unsigned char> body)>;
    // The answer runs on a transport thread; without one the request still runs. Any thread.
    static void httpGetRequest(HttpAnswer answer, const std::string& address);
    // Answers with the status as text and the body as data.
    static void httpGetRequest(int32_t receiverId, int32_t callbackId, const std::string& address);
    // Any method, a body (none when empty) and the request's own headers; answers as the GET does.
    static void httpRequest(int32_t receiverId, int32_t callbackId, const std::string& address,
                            const std::string& method, const std::vector<unsigned char>& body,
                            const std::map<std::string, std::string>& headers);

    // Shows the alert in a later frame: with both button texts the cancel text is button 0 and the default
    // text button 1; with one text that is the only button; with none nothing is shown. Answers "1" for
    // the default button, "0" for the cancel button.
    static void displaySystemDialog(int32_t receiverId, int32_t callbackId, const std::string& title,
                                    const std::string& message, const std::string& defaultButton,
                                    const std::string& cancelButton);
    // In a later frame: the text in a toast near the bottom of the window, for 5 s with duration 1, else 3 s.
    static void displayToast(const std::string& text, int32_t duration);
    static void openURL(const std::string& address);
    // The store's page of the app, on the store host of the configuration ("framework.store.host").
    static void openRateMe(const std::string& appId);
    static void setKeepScreenOn(bool on);
    // This host cannot vibrate.
    static bool isVibraSupported() { return false; }
    static void vibrate(int32_t /*durationMs*/) {}
    // In the current locale and the local time zone.
    static std::string formatTimestampToLocalizedDate(int64_t secondsSince1970);
    static std::string formatTimestampToLocalizedDateLong(int64_t secondsSince1970);
    // Answers without arguments once the sheet is done, whatever the outcome. The image path may be empty.
    static void share(int32_t receiverId, int32_t callbackId, const std::string& title, const std::string& message,
                      const std::string& imagePath);

    // Asks for alert, badge and sound.
    static void requestNotificationPermission();
    // The title and the fourth text are not used here. A sound name without a "." gets ".aiff"; with the
    // badge asked for, the badge is the application's badge + the pending notifications that carry one + 1.
    // Empty data is not stored.
    static void scheduleSystemNotification(const std::string& title, const std::string& message,
                                           const std::string& sound, const std::string& fourthText, bool badge,
                                           int64_t delaySeconds, const std::string& data);
    static void removeAllSystemNotifications();
    // Whether the program was started from, or reached by, one of its own notifications.
    static bool hasPendingNotification();
    // That notification's data; empty when there is none.
    static std::string getNotificationData();

    // The news page's address with the platform, locale, package, version and the time the page was last
    // viewed; an empty base address is the newsletter page on the configuration's news host
    // ("framework.news.host"), an empty platform "linux".
    static std::string getNewsPageUrl(const std::string& baseAddress, const std::string& platform);
    // Answers with the news and the updates count as texts.
    static void checkNewsItems(int32_t receiverId, int32_t callbackId, const std::string& platform,
                               const std::string& baseAddress);
    // Answers without arguments when the page was closed.
    static void showNewsPage(int32_t receiverId, int32_t callbackId, const std::string& platform,
                             const std::string& baseAddress);
    // The counts a news server's answer carries as "news":"3" and "updates":"2"; (0, 0) unless the status
    // is 200 and the body is UTF-8 shorter than 255 bytes. Any thread.
    static std::pair<int32_t, int32_t> readNewsCounts(int32_t status, const unsigned char* body, size_t length);

    // Saves the picture as a JPEG to the gallery and answers with ("1", its address) or ("0", "").
    // Pixels of 32 bits (RGBA) or 24 bits (RGB), rows from the top, read during the call; the texts are
    // not used.
    static void saveToGalleryWithRawData(int32_t receiverId, int32_t callbackId, const unsigned char* pixels,
                                         size_t length, int32_t width, int32_t height, int32_t bitsPerPixel,
                                         const std::string& title, const std::string& text);
    // The same for an encoded picture in memory or a file; a picture that cannot be decoded is not saved
    // and nothing is answered.
    static void saveToGalleryWithData(int32_t receiverId, int32_t callbackId, const std::vector<unsigned char>& data,
                                      const std::string& title, const std::string& text);
    static void saveToGalleryWithFile(int32_t receiverId, int32_t callbackId, const std::string& path,
                                      const std::string& title, const std::string& text);

    // Typed reads of a backend's data, as the platform reads its strings: the default only when the key is
    // missing. A boolean is true when its text begins, after blanks, with "Y", "y", "T", "t" or a digit 1
    // to 9 (so "none" reads false); numbers are the leading decimal number, 0 without one.
    static std::string getStringProperty(const std::string& key, const std::map<std::string, std::string>& data,
                                         const std::string& defaultValue = std::string());
    static bool getBooleanProperty(const std::string& key, const std::map<std::string, std::string>& data,
                                   bool defaultValue);
    static int32_t getIntegerProperty(const std::string& key, const std::map<std::string, std::string>& data,
                                      int32_t defaultValue);
    static int64_t getLongProperty(const std::string& key, const std::map<std::string, std::string>& data,
                                   int64_t defaultValue);
    static float getFloatProperty(const std::string& key, const std::map<std::string, std::string>& data,
                                  float defaultValue);

    // The staging dictionary that carries a module's configuration values across to its backend.
    static void beginModuleConfiguration();
    // Nothing for a null key or value, or without a staging dictionary.
    static void addModuleConfigurationValue(const char* key, const char* value);
    static void releaseModuleConfiguration();
    // Null without a staging dictionary.
    static const std::map<std::string, std::string>* getModuleConfiguration();
};

} // namespace mvinternal
