/*
 * Starts the game and answers its questions about language and device. Constructing an application
 * publishes it in a file-level pointer, which sharedApplication hands out until the destructor
 * clears it. The service start function must be installed before run, since run looks for it once
 * at the top, ahead of the launch step. Frames are left to GNDirectorCaller, which run and
 * setAnimationInterval both reach.
 */
#include "gannet/platform/GNApplication.h"

#include "gannet/platform/GNDirectorCaller.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gannet {

namespace {

GNApplication* sharedApplicationInstance = nullptr;
void (*serviceLibraryStart)(GNApplication*) = nullptr;
bool serviceLibraryStarted = false;

// The first locale variable that is set decides, as for every POSIX program.
const char* environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return value;
        }
    }
    return "";
}

// "de_AT.UTF-8", "de-AT" and "de@euro" all give "de".
std::string languageCode(const char* locale) {
    std::string code;
    for (const char* c = locale; *c && !std::strchr("_-.@", *c); ++c) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold.
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return code;
}

} // namespace

GNApplication::GNApplication() {
    sharedApplicationInstance = this;
}

GNApplication::~GNApplication() {
    // A newer application may have taken the pointer over, and that one must stay shared.
    if (sharedApplicationInstance == this) {
        sharedApplicationInstance = nullptr;
    }
}

GNApplication* GNApplication::sharedApplication() {
    return sharedApplicationInstance;
}

void GNApplication::setServiceLibraryStart(void (*start)(GNApplication* application)) {
    serviceLibraryStart = start;
}

int GNApplication::run() {
    if (serviceLibraryStart && !serviceLibraryStarted) {
        // Set before the call, so a start function that enters run again is not started twice.
        serviceLibraryStarted = true;
        serviceLibraryStart(this);
    }
    if (applicationDidFinishLaunching()) {
        GNDirectorCaller::sharedDirectorCaller()->startMainLoop();
    }
    return 0;
}

void GNApplication::setAnimationInterval(double interval) {
    // This also recreates the display link, as startMainLoop does. An interval of 0.04 gives 2.4
    // refreshes, truncated to 2.
    GNDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

gnLanguageType GNApplication::getCurrentLanguage() {
    static const struct {
        const char* code;
        gnLanguageType language;
    } languages[] = {
        {"zh", kLanguageChinese},  {"en", kLanguageEnglish},   {"fr", kLanguageFrench},
        {"it", kLanguageItalian},  {"de", kLanguageGerman},    {"es", kLanguageSpanish},
        {"nl", kLanguageDutch},    {"ru", kLanguageRussian},   {"ko", kLanguageKorean},
        {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
        {"ar", kLanguageArabic},
    };
    const std::string code = languageCode(environmentLocale());
    for (const auto& entry : languages) {
        if (code == entry.code) {
            return entry.language;
        }
    }
    return kLanguageEnglish;
}

TargetPlatform GNApplication::getTargetPlatform() {
    return kTargetIphone;
}

} // namespace gannet
