#pragma once

// The command line of the kestrelmoor program.

#include <cstdint>
#include <map>
#include <string>

struct LaunchOptions {
    bool help = false;
    bool headless = false;
    // Headless only: frames no screenshot keeps run everything but the drawing.
    bool drawShotsOnly = false;
    // Quit after this many frames; 0 runs until the window is closed.
    uint64_t frames = 0;
    // Seconds every frame advances the clock, without waiting; 0 runs on the wall clock.
    double fixedDeltaTime = 0.0;
    // For tests: the game's random state (damage rolls) starts from this seed; without it, from the clock.
    bool hasRandomSeed = false;
    uint64_t randomSeed = 0;
    std::string screenshotPath;
    int width = 480;
    int height = 320;
    // Empty: the defaults of the file lookup.
    std::string resourcesDir;
    std::string dataDir;
    // A folder of cloud saves shared with other data folders; empty: none.
    std::string cloudDir;
    // A WebDAV collection of cloud saves shared with other data folders; empty: none.
    std::string cloudUrl;
    // Online matches through a store in this folder; empty: none.
    std::string matchDir;
    // Online matches through a store on this WebDAV server (a collection URL); empty: none.
    std::string matchUrl;
    std::string inputPath;
    // A level id of 0 or more: open that level's battle once the start-up is done; -1: none.
    int battleLevelId = -1;
    // A level id of 0 or more: sign in and start or join that level's online match; -1: none.
    int onlineLevelId = -1;
    // For tests: the computer plays this device's side of the online matches to their end.
    bool computerPlays = false;
    // The user data of a local notification the program is started from; empty: not started from one.
    std::map<std::string, std::string> notificationData;

    // False, with a one-line reason in error, for an unknown option or a missing or malformed value.
    static bool parse(int argc, const char* const* argv, LaunchOptions* options, std::string* error);
    static const char* usage();
};
