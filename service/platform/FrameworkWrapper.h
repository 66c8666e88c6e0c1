#pragma once

// The service library's view of the host: device facts, the installation id, the locale text and the
// native log. Everything above it reaches the host only through here.

#include <cstdint>
#include <string>

namespace mvinternal {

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
};

} // namespace mvinternal
