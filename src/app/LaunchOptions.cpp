/*
 * Turns the argument list into a filled LaunchOptions, or into a one-line reason for refusing it.
 * parse() walks the arguments once, sets flags directly and hands numbers, sizes and key lists to
 * strict helpers; paths and URLs are stored as given. The helpers only answer true or false, and
 * parse() words the message. Rules that join several options run after the walk, so the order on
 * the command line does not matter to them. usage() and the messages repeat names and limits by
 * hand and have to change with the code.
 */
#include "src/app/LaunchOptions.h"

#include "gannet/support/GNLog.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// A window side beyond this is a typing error, not a screen.
constexpr long kMaxWindowSide = 16384;
// In seconds; the --fixed-dt message in parse() spells out the same limit.
constexpr double kMaxFixedDeltaTime = 3600.0;

// Digits only, so a sign or a space fails before the conversion. Up to 18 digits fit 64 bits,
// which is why strtoull() needs no overflow check here. A text of zeros is refused at the end,
// because 0 in LaunchOptions means running without a limit.
bool parseFrames(const char* text, uint64_t* frames) {
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 18) {
        return false;
    }
    *frames = std::strtoull(text, nullptr, 10);
    return *frames > 0;
}

// A whole number from 0 up that fits 64 bits.
bool parseSeed(const char* text, uint64_t* seed) {
    // strtoull() alone would skip leading spaces and turn "-1" into a huge number, so anything but
    // digits is turned away first.
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text)) {
        return false;
    }
    char* end = nullptr;
    // A successful strtoull() leaves errno as it was, so an old ERANGE would be taken for this
    // call's. 18446744073709551616, one above the largest value, sets it and is refused.
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno == ERANGE || *end != '\0') {
        return false;
    }
    *seed = value;
    return true;
}

bool parseSeconds(const char* text, double* seconds) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    // end == text catches empty or non-numeric text. strtod() also reads "inf" and "nan";
    // isfinite() is what stops a NaN, since both range comparisons are false for it.
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(value) || value <= 0.0 ||
        value > kMaxFixedDeltaTime) {
        return false;
    }
    *seconds = value;
    return true;
}

// Reads one side and leaves end at the first character after its digits, for parseSize() to judge.
// The first character must be a digit because strtol() would accept spaces and a sign.
bool parseSide(const char* text, const char** end, int* side) {
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* stop = nullptr;
    errno = 0;
    const long value = std::strtol(text, &stop, 10);
    if (errno == ERANGE || value < 1 || value > kMaxWindowSide) {
        return false;
    }
    *side = static_cast<int>(value);
    *end = stop;
    return true;
}

// A leading digit is required, so no negative number gets through and -1 stays free to mean that
// no level was given. long can be wider than int, hence the range check before the cast:
// 2147483648 is refused.
bool parseLevelId(const char* text, int* levelId) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || errno == ERANGE || value > INT32_MAX) {
        return false;
    }
    *levelId = static_cast<int>(value);
    return true;
}

// In "640x480" the first side stops at the x and the second starts behind it and must reach the
// end of the text, so "640x480x2" fails. width may already be written when the height is refused.
bool parseSize(const char* text, int* width, int* height) {
    const char* rest = nullptr;
    if (!parseSide(text, &rest, width) || (*rest != 'x' && *rest != 'X')) {
        return false;
    }
    return parseSide(rest + 1, &rest, height) && *rest == '\0';
}

// "KEY=VALUE,KEY=VALUE"; every pair has a non-empty key, and a key named twice keeps its last value.
bool parseNotification(const std::string& text, std::map<std::string, std::string>* data) {
    // Collected aside, so that data keeps its old content when a later pair is malformed.
    std::map<std::string, std::string> pairs;
    size_t start = 0;
    // The <= lets the loop see the empty pair after a trailing comma, so "a=1," is refused, and so
    // is empty text. After the last pair start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string pair = text.substr(start, end - start);
        // The first equals sign splits the pair: "a=b=c" gives the key a and the value b=c, while
        // "a=" gives an empty value.
        const size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0) {
            return false;
        }
        pairs[pair.substr(0, equals)] = pair.substr(equals + 1);
        start = end + 1;
    }
    *data = std::move(pairs);
    return true;
}

} // namespace

// Writes into options as it goes, so after a failure they may be partly set. An option given twice
// keeps its last value. error may be null when the reason is not wanted.
bool LaunchOptions::parse(int argc, const char* const* argv, LaunchOptions* options, std::string* error) {
    auto fail = [error](const std::string& reason) {
        if (error) {
            *error = reason;
        }
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            // The walk goes on, so a mistake elsewhere on the line is reported instead of the
            // help.
            options->help = true;
            continue;
        }
        if (option == "--headless") {
            options->headless = true;
            continue;
        }
        if (option == "--draw-shots-only") {
            options->drawShotsOnly = true;
            continue;
        }
        if (option == "--computer-plays") {
            options->computerPlays = true;
            continue;
        }
        static const char* const withValue[] = {"--frames", "--fixed-dt",     "--seed", "--screenshot", "--size",
                                                "--resources", "--data-dir", "--input",  "--notification",
                                                "--battle",    "--cloud-dir",  "--cloud-url", "--match-dir", "--match-url",
                                                "--online"};
        bool known = false;
        for (const char* name : withValue) {
            known = known || option == name;
        }
        if (!known) {
            return fail("unknown option " + gannet::gnPrintableExcerpt(option));
        }
        // An empty argument counts as missing, so the branches below never receive empty text. The
        // next argument is taken whatever it looks like: "--seed -1" reaches parseSeed() and is
        // refused there.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            return fail(option + " needs a value");
        }
        const char* value = argv[++i];
        const std::string shown = gannet::gnQuotedExcerpt(value);
        if (option == "--frames") {
            if (!parseFrames(value, &options->frames)) {
                return fail("--frames takes a whole number from 1 up, not " + shown);
            }
        } else if (option == "--fixed-dt") {
            if (!parseSeconds(value, &options->fixedDeltaTime)) {
                return fail("--fixed-dt takes seconds above 0 and up to 3600, not " + shown);
            }
        } else if (option == "--seed") {
            if (!parseSeed(value, &options->randomSeed)) {
                return fail("--seed takes a whole number from 0 up to 18446744073709551615, not " + shown);
            }
            // A flag of its own is needed because 0 is a valid seed.
            options->hasRandomSeed = true;
        } else if (option == "--size") {
            if (!parseSize(value, &options->width, &options->height)) {
                return fail("--size takes WIDTHxHEIGHT in points from 1 to 16384, not " + shown);
            }
        } else if (option == "--notification") {
            if (!parseNotification(value, &options->notificationData)) {
                return fail("--notification takes KEY=VALUE pairs separated by commas, not " + shown);
            }
        } else if (option == "--battle") {
            if (!parseLevelId(value, &options->battleLevelId)) {
                return fail("--battle takes a level id, a whole number from 0 up, not " + shown);
            }
        } else if (option == "--online") {
            if (!parseLevelId(value, &options->onlineLevelId)) {
                return fail("--online takes a level id, a whole number from 0 up, not " + shown);
            }
        } else if (option == "--screenshot") {
            options->screenshotPath = value;
        } else if (option == "--resources") {
            options->resourcesDir = value;
        } else if (option == "--data-dir") {
            options->dataDir = value;
        } else if (option == "--cloud-dir") {
            options->cloudDir = value;
        } else if (option == "--cloud-url") {
            options->cloudUrl = value;
        } else if (option == "--match-dir") {
            options->matchDir = value;
        } else if (option == "--match-url") {
            options->matchUrl = value;
        } else {
            // Only --input is left for this branch. A name added to withValue without a branch of
            // its own would end up here as the input path.
            options->inputPath = value;
        }
    }
    // Level 0 counts as given; only the default -1 means none. This check and those after it also
    // run when --help was seen.
    if (options->onlineLevelId >= 0 && options->matchDir.empty() && options->matchUrl.empty()) {
        return fail("--online needs the place of the matches: --match-dir or --match-url");
    }
    if (options->computerPlays && options->matchDir.empty() && options->matchUrl.empty()) {
        return fail("--computer-plays needs the place of the matches: --match-dir or --match-url");
    }
    if (options->drawShotsOnly && !options->headless) {
        return fail("--draw-shots-only needs --headless: a window shows every frame");
    }
    if (options->onlineLevelId >= 0 && options->battleLevelId >= 0) {
        return fail("--battle and --online open two battles: give one");
    }
    if (!options->cloudDir.empty() && !options->cloudUrl.empty()) {
        return fail("--cloud-dir and --cloud-url name two places for the same cloud saves: give one");
    }
    return true;
}

// A string literal, so the caller has nothing to free. The default size in it has to follow width
// and height in LaunchOptions.
const char* LaunchOptions::usage() {
    return "usage: kestrelmoor [options]\n"
           "  --help                 print these options and quit\n"
           "  --headless             draw off screen, without a window or a sound device\n"
           "  --draw-shots-only      (with --headless) draw only the frames a screenshot keeps: the last\n"
           "                         two; every other frame runs the game without drawing it\n"
           "  --frames N             quit after N frames\n"
           "  --fixed-dt SECONDS     every frame advances the clock by exactly SECONDS, without waiting\n"
           "  --seed N               (for tests) the game's random state, which rolls the damage, starts\n"
           "                         from N instead of the clock, so that a run with --input repeats\n"
           "  --screenshot FILE      save the last frame as a PNG (.png) or JPEG (.jpg, .jpeg)\n"
           "  --size WxH             window size in points (default 480x320)\n"
           "  --resources DIR        the game's resource folder; must be a readable folder\n"
           "  --data-dir DIR         the writable folder, made when missing (default\n"
           "                         $XDG_DATA_HOME/kestrelmoor); must be a folder the program can write in\n"
           "  --cloud-dir DIR        keep cloud saves in this folder (made 0700 when missing), which other\n"
           "                         data folders may share; must be a folder the program can write in\n"
           "  --cloud-url URL        keep cloud saves in this WebDAV collection (https, or http to this\n"
           "                         machine); \"user:password\" in the data folder's 0600 file\n"
           "                         cloud-webdav-credentials signs in\n"
           "  --input FILE           replay timed touches and keys, one per line:\n"
           "                           <frame> down|move|up|cancel <id> <x> <y>   (pixels, origin top left)\n"
           "                           <frame> key back|menu\n"
           "                         frames count from 0; '#' starts a comment line\n"
           "  --notification KEY=VALUE,...\n"
           "                         start as if from a local notification with this user data\n"
           "  --battle LEVEL_ID      once started, open the battle of that level (the sample level is 101)\n"
           "  --match-dir DIR        play online matches with the other players of this folder, made when\n"
           "                         missing; must be a folder of this user that nobody else may write in\n"
           "  --match-url URL        play online matches with the other players of this WebDAV collection\n"
           "                         (https, or http to this machine); the user name and password come from\n"
           "                         the file match-server-credentials (user:password, mode 0600) in the\n"
           "                         data folder\n"
           "  --online LEVEL_ID      once started, sign in and start or join an online match of that level\n"
           "                         (the online map is 1333518083); needs --match-dir or --match-url\n"
           "  --computer-plays       (for tests) the computer plays this side of the online matches to\n"
           "                         their end: it opens the matches waiting on it and ends a headless run\n"
           "                         at the match's result (exit status 0) or at an error (2); needs\n"
           "                         --match-dir or --match-url\n";
}
