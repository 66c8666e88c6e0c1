/*
 * Answers questions about the host from system calls, environment variables and the engine, and
 * forwards log messages to the engine log. The user defaults hold what must outlast a run: the
 * first-start marks and the installation id, each written only when it is not there yet, so later
 * calls leave it unchanged. Lookups that fail give a fallback such as "unknown", 0 or "en_US"
 * instead of an error.
 */
#include "service/platform/FrameworkWrapper.h"

#include "gannet/platform/GNDevice.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNUserDefault.h"

#include <errno.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace mvinternal {

namespace {

const char* const kInstallationIdKey = "userIdentifier";
const char* const kNewsLastViewedKey = "framework.news.lastviewed";
const char* const kNewsLastViewedVersionKey = "framework.news.lastviewed.version";

bool hasKey(gannet::GNUserDefault* defaults, const char* key) {
    // An empty default tells a missing key from a stored one; no stored value of these keys is empty.
    return !defaults->getStringForKey(key, "").empty();
}

// Read once: a switch of the whole run.
bool debugLinesWanted() {
    static const bool wanted = [] {
        const char* value = std::getenv("KM_DEBUG_LOGS");
        return value && *value && std::string(value) != "0";
    }();
    return wanted;
}

bool isLetter(char c) {
    // The cast matters for bytes above 127: where char is signed they are negative, and isalpha is
    // undefined for such values.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

} // namespace

void FrameworkWrapper::nativeLog(int level, const char* message) {
    if (!message) {
        return;
    }
    // Verbose lines are dropped, and so are debug and info lines unless KM_DEBUG_LOGS asks for them.
    if (level == kLogError) {
        // The message is passed as an argument, not as the format, so a percent sign in it is
        // printed as it stands.
        gannet::gnLogError("%s", message);
    } else if (level == kLogWarning) {
        gannet::gnLogWarning("%s", message);
    } else if ((level == kLogDebug || level == kLogInfo) && debugLinesWanted()) {
        gannet::GNLog("%s", message);
    }
}

void FrameworkWrapper::logVerbose(const std::string& message) {
    nativeLog(kLogVerbose, message.c_str());
}

void FrameworkWrapper::logWarning(const std::string& message) {
    nativeLog(kLogWarning, message.c_str());
}

void FrameworkWrapper::logError(const std::string& message) {
    nativeLog(kLogError, message.c_str());
}

void FrameworkWrapper::startup() {
    gannet::GNUserDefault* defaults = gannet::GNUserDefault::sharedUserDefault();
    bool changed = false;
    // The two keys are tested separately, so a store that has just one of them gets the other
    // without losing the first.
    if (!hasKey(defaults, kNewsLastViewedKey)) {
        defaults->setStringForKey(kNewsLastViewedKey,
                                  std::to_string(static_cast<long long>(std::time(nullptr))));
        changed = true;
    }
    if (!hasKey(defaults, kNewsLastViewedVersionKey)) {
        defaults->setStringForKey(kNewsLastViewedVersionKey, getVersionNumber());
        changed = true;
    }
    if (changed) {
        defaults->flush();
    }
}

std::string FrameworkWrapper::getPackageName() {
    return program_invocation_short_name;
}

std::string FrameworkWrapper::getVersionNumber() {
    return KM_VERSION_TEXT;
}

std::string FrameworkWrapper::getVendorName() {
    struct utsname names;
    return uname(&names) == 0 ? std::string(names.sysname) : std::string("unknown");
}

std::string FrameworkWrapper::getDeviceName() {
    struct utsname names;
    return uname(&names) == 0 ? std::string(names.machine) : std::string("unknown");
}

int32_t FrameworkWrapper::getDisplayDensity() {
    return gannet::GNDevice::getDPI();
}

int64_t FrameworkWrapper::getMemorySize() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1, which must not enter the product.
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // Both factors are widened before multiplying: 1048576 pages of 4096 bytes are 4294967296
    // bytes, too many for a 32-bit long.
    return static_cast<int64_t>(pages) * static_cast<int64_t>(pageSize);
}

std::string FrameworkWrapper::getExternalStorageDirectory() {
    return gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
}

std::string FrameworkWrapper::getRandomUUID() {
    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(source() & 0xFF);
    }
    // The high half of byte 6 becomes the version digit 4: 0xAB turns into 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 become binary 10, the variant: 0xFF turns into 0xBF, so the
    // fourth group starts with 8, 9, A or B.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the closing null.
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string FrameworkWrapper::getUniqueInstallationID() {
    gannet::GNUserDefault* defaults = gannet::GNUserDefault::sharedUserDefault();
    std::string id = defaults->getStringForKey(kInstallationIdKey, "");
    if (id.empty()) {
        id = getRandomUUID();
        defaults->setStringForKey(kInstallationIdKey, id);
        // Flushed at once, because an id lost before reaching the disk would be replaced by a
        // different one at the next start.
        defaults->flush();
    }
    return id;
}

std::string FrameworkWrapper::getCurrentLocale() {
    std::string text;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first filled one decides alone: LC_ALL "C" with
        // LANG "de_AT" ends in "en_US".
        if (value && *value) {
            text = value;
            break;
        }
    }
    // "de_AT.UTF-8@euro" -> "de_AT"
    const size_t end = text.find_first_of(".@");
    if (end != std::string::npos) {
        text.resize(end);
    }
    const size_t separator = text.find('_');
    // Rejects a text without a separator ("C"), without a language ("_AT") or without a country
    // ("de_").
    if (separator == std::string::npos || separator == 0 || separator + 1 >= text.size()) {
        return "en_US";
    }
    const std::string language = text.substr(0, separator);
    const std::string country = text.substr(separator + 1);
    // One character other than a letter in either part rejects the whole text, so "es_419" also
    // gives "en_US".
    for (char c : language + country) {
        if (!isLetter(c)) {
            return "en_US";
        }
    }
    return language + "_" + country;
}

} // namespace mvinternal
