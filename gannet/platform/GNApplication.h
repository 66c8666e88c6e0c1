#pragma once

#include "gannet/platform/GNApplicationProtocol.h"

namespace gannet {

// The base of the game's application delegate: starts the engine and knows the device's language and kind.
// There is one application at a time; constructing it makes it the shared application.
class GNApplication : public GNApplicationProtocol {
public:
    GNApplication();
    ~GNApplication() override;

    GNApplication(const GNApplication&) = delete;
    GNApplication& operator=(const GNApplication&) = delete;

    // Null when no application exists.
    static GNApplication* sharedApplication();

    // The service library's one-time start-up, installed by the service library (which links against the
    // engine, so the engine cannot call it directly). Null: none.
    static void setServiceLibraryStart(void (*start)(GNApplication* application));

    // Starts the service library once, then the game's launch step, then the frame driver when the launch
    // succeeded. Always 0.
    int run();

    // Hands the interval to the frame driver.
    void setAnimationInterval(double interval) override;
    // From the environment's locale (LC_ALL, LC_MESSAGES, then LANG); English when unknown.
    gnLanguageType getCurrentLanguage() override;
    // The game is laid out for a phone.
    TargetPlatform getTargetPlatform() override;
};

} // namespace gannet
