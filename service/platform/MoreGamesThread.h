#pragma once

// The more-games page's background refresh: the server's checksum text is fetched, and when it differs
// from the one stored (or the page is missing) the archive is fetched and unpacked into a new folder,
// which then takes the place of "mg/" whole; the checksum is stored last, through the main thread. Any
// failure is logged and keeps the old page and checksum. The checksum is a version tag only, never
// compared with the archive.

#include <functional>
#include <string>

namespace mvinternal {

class MoreGamesThread {
public:
    struct Job {
        // The documents folder, ending in "/".
        std::string documentsFolder;
        // The content server's base address; empty: nothing is asked.
        std::string serverAddress;
        // "mg_md5" as the main thread read it.
        std::string storedChecksum;
    };
    // What a step ended with, for the tests.
    enum class Outcome { NoServer, NoFolder, NoChecksum, UpToDate, NoArchive, CannotWrite, CannotOpen, CannotUnpack,
                         Replaced };

    static constexpr size_t kMaxChecksumBytes = 1024;
    static constexpr size_t kMaxArchiveBytes = 32u * 1024u * 1024u;

    // The server of "framework.plist" ("moregames.server"); empty by default. Main thread.
    static std::string configuredServer();
    // https, or http to this machine's loopback address (tests).
    static bool isAcceptedServer(const std::string& address);

    // Runs the work on a thread of its own. Main thread.
    static void start(const Job& job);
    // The work itself, on the calling thread.
    static Outcome work(const Job& job);
    // Runs other background work of the page (its links) the same way.
    static void runInBackground(std::function<void()> work);
    // Blocks until every started work has ended. For tests and the program's end.
    static void waitForDownloads();
};

} // namespace mvinternal
