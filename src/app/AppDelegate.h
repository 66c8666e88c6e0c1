#pragma once

#include "gannet/platform/GNApplication.h"

namespace kestrelmoor {

// The game's application until the game foundation arrives: it shows an empty scene in the sea colour at
// 60 frames per second.
class AppDelegate : public gannet::GNApplication {
public:
    // The sea colour the empty scene's backdrop shows, RGB bytes.
    static constexpr unsigned char kClearRed = 24;
    static constexpr unsigned char kClearGreen = 52;
    static constexpr unsigned char kClearBlue = 80;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override {}
};

} // namespace kestrelmoor
