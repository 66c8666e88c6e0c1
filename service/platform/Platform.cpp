/*
 * Takes a snapshot of the device facts into static fields and keeps the configuration as one
 * dictionary in memory. setup has to run first: until then the getters return empty or zero values
 * and getConfigValue only echoes its default. Defaults added by later lookups stay in memory,
 * because setup is the only place here that writes the file.
 */
#include "service/platform/Platform.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNFileUtils.h"
#include "service/platform/FrameworkWrapper.h"

#include <errno.h>
#include <sys/stat.h>

namespace mvinternal {

namespace {
const char* const kConfigFileName = "framework.plist";
constexpr int32_t kCapabilityMask = 32;
} // namespace

void Platform::setup() {
    FrameworkWrapper::startup();

    sPackageName = FrameworkWrapper::getPackageName();
    sVersionNumber = FrameworkWrapper::getVersionNumber();
    sVendorName = FrameworkWrapper::getVendorName();
    sDeviceName = FrameworkWrapper::getDeviceName();
    sDisplayDensity = FrameworkWrapper::getDisplayDensity();
    sMemorySize = FrameworkWrapper::getMemorySize();
    sSDKVersion = FrameworkWrapper::getSDKVersion();
    sCanvasScaleFactor = FrameworkWrapper::getCanvasScaleFactor();
    sExternalStorageDirectory = FrameworkWrapper::getExternalStorageDirectory();
    sDocumentsDirectory = FrameworkWrapper::getExternalStorageDirectory();

    gannet::GNFileUtils* files = gannet::GNFileUtils::sharedFileUtils();
    sConfigPath = files->getWritablePath() + kConfigFileName;
    // Drops the dictionary of an earlier setup, so running setup again does not leak it.
    releaseConfig();
    // Written only when missing: writing back after a failed read would replace a damaged file, which
    // may still be mended by hand, with an empty one.
    const bool fileMissing = !files->isFileExist(sConfigPath);
    sConfig = gannet::GNDictionary::createWithContentsOfFileThreadSafe(sConfigPath);
    if (!sConfig) {
        // Either way sConfig holds one reference of its own, which releaseConfig gives back.
        sConfig = new gannet::GNDictionary();
    }

    sUniqueInstallationId = FrameworkWrapper::getUniqueInstallationID();

    if (fileMissing) {
        sConfig->writeToFile(sConfigPath);
    }
    sCapabilities = kCapabilityMask;
}

std::string Platform::getConfigValue(const std::string& key, const std::string& defaultValue) {
    if (!sConfig) {
        return defaultValue;
    }
    // The cast yields null for a missing key and also for a value that is not text, so such a
    // value is replaced by the default below.
    if (auto* text = dynamic_cast<gannet::GNString*>(sConfig->objectForKey(key))) {
        return text->getCString();
    }
    auto* stored = new gannet::GNString(defaultValue);
    sConfig->setObject(stored, key);
    stored->release();
    return defaultValue;
}

void Platform::releaseConfig() {
    if (sConfig) {
        sConfig->release();
        sConfig = nullptr;
    }
}

bool Platform::createDirectories(const std::string& path) {
    // For "/data/app/file.txt" the prefixes are "", "/data" and "/data/app"; the empty one is
    // skipped and "file.txt" is never made. A folder path therefore needs a closing "/" to have
    // its last part made.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (prefix.empty() || prefix == "/") {
            continue;
        }
        if (mkdir(prefix.c_str(), 0775) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

} // namespace mvinternal
