#pragma once

// The device facts and the service configuration, read once at the library's start. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

namespace gannet {
class GNDictionary;
class GNImage;
}

namespace mvinternal {

class Platform {
public:
    // Reads the device facts and "framework.plist" from the writable folder; when that file is missing an
    // empty one is written there. A file that exists but cannot be read is left alone.
    static void setup();

    // The configuration's text under the key. A key without a text gets the default stored under it (in
    // memory), so later calls return that first default.
    static std::string getConfigValue(const std::string& key, const std::string& defaultValue);
    static void releaseConfig();

    // Makes every folder of the path up to its last "/", mode 0775; existing ones are fine. False at the
    // first other failure.
    static bool createDirectories(const std::string& path);

    // Hands the image's pixels to the gallery in place; the image (owned by the call from here on) is
    // released once the platform has answered. The callback may be empty.
    static void saveToGallery(const std::string& title, const std::string& text, gannet::GNImage* image,
                              std::function<void(bool saved, const std::string& address)> callback);

    static const std::string& getPackageName() { return sPackageName; }
    static const std::string& getVersionNumber() { return sVersionNumber; }
    static const std::string& getUniqueInstallationId() { return sUniqueInstallationId; }
    static const std::string& getVendorName() { return sVendorName; }
    static const std::string& getDeviceName() { return sDeviceName; }
    static const std::string& getExternalStorageDirectory() { return sExternalStorageDirectory; }
    static int32_t getDisplayDensity() { return sDisplayDensity; }
    static int64_t getMemorySize() { return sMemorySize; }
    static int32_t getSDKVersion() { return sSDKVersion; }
    static float getCanvasScaleFactor() { return sCanvasScaleFactor; }
    static int32_t getCapabilities() { return sCapabilities; }
    static const std::string& getConfigPath() { return sConfigPath; }

private:
    static inline std::string sPackageName;
    static inline std::string sVersionNumber;
    static inline std::string sUniqueInstallationId;
    static inline std::string sVendorName;
    static inline std::string sDeviceName;
    static inline std::string sExternalStorageDirectory;
    // A second copy of the documents folder, kept apart from the first.
    static inline std::string sDocumentsDirectory;
    static inline int32_t sDisplayDensity = 0;
    static inline int64_t sMemorySize = 0;
    static inline int32_t sSDKVersion = 0;
    static inline float sCanvasScaleFactor = 0.0f;
    static inline int32_t sCapabilities = 0;
    static inline gannet::GNDictionary* sConfig = nullptr;
    static inline std::string sConfigPath;
};

} // namespace mvinternal
