/*
 * Refreshes the downloaded page on detached background threads, which are counted so that
 * waitForDownloads can block until they end. The work fetches the checksum, then the archive if
 * needed, unpacks it beside the page and swaps the folders by renaming. Each step that fails
 * returns its own outcome before the page is given up. The new checksum is handed to the main
 * thread after the swap has succeeded, so a failed refresh is tried again next time.
 */
#include "service/platform/MoreGamesThread.h"

#include "service/core/Framework.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/HttpTransport.h"
#include "service/platform/MoreGamesArchive.h"
#include "service/platform/Platform.h"
#include "service/platform/PlatformUserDefaults.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

namespace mvinternal {

namespace fs = std::filesystem;

namespace {

constexpr int kBackgroundNiceness = 10;

// Guards the count below; waiters sleep on the condition until the count is zero.
std::mutex runningLock;
std::condition_variable runningChanged;
int running = 0;

std::string trimmed(const std::vector<unsigned char>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    // For " abc\n" the first kept character is at 1 and the last at 3, so 3 - 1 + 1 = 3 characters
    // remain. Text of blanks alone has returned empty above, which work treats as no checksum.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

HttpTransportResponse fetch(const std::string& address, uint64_t maxBytes) {
    HttpTransportRequest request;
    request.url = address;
    request.limits = HttpTransport::defaultLimits();
    // The default limits stay except for the body size, which differs widely between the checksum
    // text and the archive.
    request.limits.maxResponseBytes = maxBytes;
    return HttpTransportSeam::get().perform(request);
}

bool answered(const HttpTransportResponse& response) {
    return response.completed && response.status == 200 && !response.body.empty();
}

// A name next to "mg" that nothing else uses.
fs::path besidePage(const std::string& documentsFolder, const char* kind) {
    // The generator is shared by the background threads and changes with each number drawn, so
    // drawing is locked.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    static std::mt19937_64 numbers{std::random_device{}()};
    // Gives names such as "mg.zip-123". Lying in the same folder as "mg", they can take its place
    // by a rename, without copying.
    return fs::path(documentsFolder) / ("mg." + std::string(kind) + "-" + std::to_string(numbers()));
}

bool replacePage(const fs::path& page, const fs::path& unpacked, const std::string& documentsFolder) {
    std::error_code error;
    const fs::path old = besidePage(documentsFolder, "old");
    // A folder cannot be renamed over one that has contents, so the old page steps aside first.
    // For a moment no "mg" exists.
    fs::rename(page, old, error);
    if (error) {
        return false;
    }
    fs::rename(unpacked, page, error);
    if (error) {
        // The new folder did not get in, so the old page is put back under its name.
        fs::rename(old, page, error);
        return false;
    }
    fs::remove_all(old, error);
    return true;
}

void logFailure(const char* text) {
    FrameworkWrapper::logError(text);
}

} // namespace

std::string MoreGamesThread::configuredServer() {
    return Platform::getConfigValue("moregames.server", "");
}

bool MoreGamesThread::isAcceptedServer(const std::string& address) {
    if (address.rfind("https://", 0) == 0) {
        return address.size() > 8;
    }
    for (const char* loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"}) {
        if (address.rfind(loopback, 0) == 0) {
            return true;
        }
    }
    return false;
}

void MoreGamesThread::start(const Job& job) {
    runInBackground([job] { work(job); });
}

void MoreGamesThread::runInBackground(std::function<void()> work) {
    {
        // Counted on the calling thread before the new one exists; otherwise a wait right after
        // start could see zero and return too early.
        std::lock_guard<std::mutex> guard(runningLock);
        ++running;
    }
    std::thread([work] {
        // Below the game's own threads: the page can wait, a frame cannot.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kBackgroundNiceness);
        work();
        std::lock_guard<std::mutex> guard(runningLock);
        --running;
        runningChanged.notify_all();
    }).detach();
}

void MoreGamesThread::waitForDownloads() {
    std::unique_lock<std::mutex> guard(runningLock);
    // The condition is tested under the lock before sleeping and after each wake, so with nothing
    // running this returns at once.
    runningChanged.wait(guard, [] { return running == 0; });
}

MoreGamesThread::Outcome MoreGamesThread::work(const Job& job) {
    const fs::path page = fs::path(job.documentsFolder) / "mg";
    // Comes before the server checks, so the folder is made even when nothing is fetched.
    // replacePage relies on it, because renaming a missing "mg" fails. mkdir makes one level, so
    // the documents folder must exist.
    if (!fs::is_directory(page) && ::mkdir(page.c_str(), 0775) != 0) {
        logFailure("Documents path for saving the files does not exist and could not be created.");
        return Outcome::NoFolder;
    }
    if (job.serverAddress.empty()) {
        // Not logged, as an empty address is the default setting.
        return Outcome::NoServer;
    }
    if (!isAcceptedServer(job.serverAddress)) {
        logFailure("The more-games server must be an https address; nothing is fetched.");
        return Outcome::NoServer;
    }
    const HttpTransportResponse checksumAnswer = fetch(job.serverAddress + "/ios.md5", kMaxChecksumBytes);
    const std::string checksum = answered(checksumAnswer) ? trimmed(checksumAnswer.body) : std::string();
    if (checksum.empty()) {
        logFailure("Error finding md5. Probably server down.");
        return Outcome::NoChecksum;
    }
    // A matching checksum is not enough: if "index.html" has gone, the archive is fetched again.
    if (!job.storedChecksum.empty() && job.storedChecksum == checksum && fs::exists(page / "index.html")) {
        return Outcome::UpToDate;
    }
    const HttpTransportResponse archiveAnswer = fetch(job.serverAddress + "/ios.zip", kMaxArchiveBytes);
    if (!answered(archiveAnswer)) {
        logFailure("Error finding Zip. Probably no conection.");
        return Outcome::NoArchive;
    }
    const fs::path archive = besidePage(job.documentsFolder, "zip");
    {
        // The stream lives in its own block, so the archive is closed before unpack opens it by
        // path.
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(archiveAnswer.body.data()),
                  static_cast<std::streamsize>(archiveAnswer.body.size()));
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            fs::remove(archive, ignored);
            logFailure("Error writing zip file to file system. Device full?");
            return Outcome::CannotWrite;
        }
    }
    const fs::path unpacked = besidePage(job.documentsFolder, "new");
    std::error_code error;
    fs::create_directory(unpacked, error);
    std::string why;
    // A folder that could not be made counts as a refusal; why stays empty then, and just the
    // general message is logged.
    const MoreGamesArchive::Result result =
        error ? MoreGamesArchive::Result::Refused
              : MoreGamesArchive::unpack(archive.string(), unpacked.string(), MoreGamesArchive::Limits(), &why);
    fs::remove(archive, error);
    Outcome outcome = Outcome::Replaced;
    if (result == MoreGamesArchive::Result::CannotOpen) {
        logFailure("Error opening zip file, server copy might be broken.");
        outcome = Outcome::CannotOpen;
    } else if (result != MoreGamesArchive::Result::Unpacked || !replacePage(page, unpacked, job.documentsFolder)) {
        logFailure("Error unpacking zip file. Device full?");
        if (!why.empty()) {
            FrameworkWrapper::logWarning("More-games archive refused: " + why);
        }
        outcome = Outcome::CannotUnpack;
    }
    // After a swap this name no longer exists and nothing is removed; after a failure it clears
    // the entries written so far.
    fs::remove_all(unpacked, error);
    if (outcome == Outcome::Replaced) {
        // The checksum is captured by value because this thread may end before the main one runs
        // the call. If the program ends first, the old checksum remains and the next refresh
        // fetches the archive again.
        mvutil::Framework::runOnMainThread([checksum] {
            PlatformUserDefaults::setString("mg_md5", checksum);
            PlatformUserDefaults::synchronize();
        });
    }
    return outcome;
}

} // namespace mvinternal
