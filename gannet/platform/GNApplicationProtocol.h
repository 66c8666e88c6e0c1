#pragma once

#include <cstdint>

namespace gannet {

enum gnLanguageType : int32_t {
    kLanguageEnglish = 0,
    kLanguageChinese = 1,
    kLanguageFrench = 2,
    kLanguageItalian = 3,
    kLanguageGerman = 4,
    kLanguageSpanish = 5,
    kLanguageDutch = 6,
    kLanguageRussian = 7,
    kLanguageKorean = 8,
    kLanguageJapanese = 9,
    kLanguageHungarian = 10,
    kLanguagePortuguese = 11,
    kLanguageArabic = 12,
};

enum TargetPlatform : int32_t {
    kTargetWindows = 0,
    kTargetLinux = 1,
    kTargetMacOS = 2,
    kTargetAndroid = 3,
    kTargetIphone = 4,
    kTargetIpad = 5,
    kTargetBlackBerry = 6,
    kTargetNaCl = 7,
    kTargetEmscripten = 8,
    kTargetTizen = 9,
    kTargetWinRT = 10,
    kTargetWP8 = 11,
};

// What the engine and the application shell ask of the game's application object.
class GNApplicationProtocol {
public:
    virtual ~GNApplicationProtocol() = default;

    // The game's launch step; false leaves the engine without a main loop.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    // Not called after the first launch.
    virtual void applicationWillEnterForeground() = 0;
    // Nothing in the engine calls it; the game purges its own singletons there.
    virtual void applicationWillTerminate() = 0;

    virtual void setAnimationInterval(double interval) = 0;
    virtual gnLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

} // namespace gannet
