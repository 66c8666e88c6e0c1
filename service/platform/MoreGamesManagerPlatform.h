#pragma once

// The more-games service's platform class "MoreGamesManager", beyond the four operations every platform
// class has (PlatformServiceClass): the display request handed to the module's backend on the platform's
// main queue, and the play answer to the more-games manager. Main thread; the fire operation from any
// thread.

#include <string>

namespace mvinternal {

class MoreGamesManagerPlatform {
public:
    // Makes the more-games backend known to the platform's class lookup under its name.
    static void registerClasses();

    static void displayMoreGames(const std::string& moduleId);
    // Native message 0 without arguments.
    static void fireOnPlayButtonClicked(const std::string& moduleId);
};

} // namespace mvinternal
