/*
 * Turns resource names into full paths, reads whole files into buffers the caller frees, and
 * replaces files so that a reader finds either the old bytes or the new ones. A relative name
 * passes through the lookup dictionary, then through every search path combined with every
 * resolution folder; the first file that exists is kept in mFullPathCache. A regular or new file
 * is written to a temporary beside it, synced and renamed into place. Temporaries left by an
 * interrupted write are known by their names and can be swept later. Until init or the setters
 * fill both search lists, relative names are found nowhere.
 */
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNFilePieces.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/ZipFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <random>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

namespace gannet {

GNFileUtils* GNFileUtils::sSharedFileUtils = nullptr;
bool GNFileUtils::sPopupNotify = true;

namespace {

// The flag must be the one the buffer was allocated with: malloc pairs with free, new[] with
// delete[].
void freeBuffer(unsigned char* buffer, bool useMalloc) {
    if (useMalloc) {
        std::free(buffer);
    } else {
        delete[] buffer;
    }
}

// The slash stays on the folder, so folder and file name join without adding one: "ui/a.png" gives
// "ui/", and "a.png" gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A temporary is the target's full name, this marker and 12 hex digits, as in
// "save.dat.gnwrite-0123456789ab". isAtomicWriteTemporaryName reads the same two constants, so
// after a change here it no longer knows temporaries left under the old form.
const char* const kTemporaryMarker = ".gnwrite-";
constexpr size_t kTemporaryDigits = 12;
const char* const kDamagedMarker = ".damaged-";
// This count includes the copy that was just made.
constexpr size_t kDamagedCopiesKept = 3;
// As many links as the kernel follows in one path.
constexpr int kMaxLinksFollowed = 40;

std::string randomHexDigits(size_t count) {
    // Each thread seeds its own generator, so concurrent writers need no lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text.push_back(digits[generator() % 16]);
    }
    return text;
}

// What a write to a path lands on: the path itself, or the last target of the links it starts.
struct WriteTarget {
    std::string path;
    bool exists = false;
    // Filled by lstat, and meaningful only when exists is true.
    struct stat status {};
};

// False, with errno set, for a loop of links or a path that cannot be looked at.
bool findWriteTarget(const std::string& path, WriteTarget* target) {
    target->path = path;
    for (int links = 0;; ++links) {
        // lstat looks at a link itself, where stat would jump to its end. A missing name is a
        // success with exists false: the write will create it, also when it is the target of a
        // dangling link.
        if (lstat(target->path.c_str(), &target->status) != 0) {
            target->exists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(target->status.st_mode)) {
            target->exists = true;
            return true;
        }
        // links counts those already followed, so 40 are followed and a 41st gives ELOOP. This is
        // what ends a loop of links.
        if (links == kMaxLinksFollowed) {
            errno = ELOOP;
            return false;
        }
        std::vector<char> text(static_cast<size_t>(PATH_MAX));
        const ssize_t length = readlink(target->path.c_str(), text.data(), text.size());
        // readlink cuts a long target without saying so, hence a completely filled buffer is
        // treated as too long. It also adds no terminating zero, so the string below is built from
        // the length.
        if (length <= 0 || static_cast<size_t>(length) >= text.size()) {
            errno = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string next(text.data(), static_cast<size_t>(length));
        // A relative link counts from the folder that holds the link, not from the current one:
        // "/d/a" pointing to "b" leads to "/d/b".
        target->path = next[0] == '/' ? next : folderOf(target->path) + next;
    }
}

bool writeAll(int descriptor, const unsigned char* bytes, size_t length) {
    const unsigned char* next = bytes;
    size_t left = length;
    while (left > 0) {
        // One call may take fewer bytes than offered; the loop goes on with the rest.
        const ssize_t written = ::write(descriptor, next, left);
        if (written < 0) {
            // A signal arrived before anything was written, so the same bytes are offered again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Sets errno and the reason; false.
bool writeFailed(int code, const std::string& reason, std::string* error) {
    if (error) {
        *error = reason;
    }
    // Set last, because building the reason above may itself change errno.
    errno = code;
    return false;
}

// FIFOs and character devices cannot be replaced by a rename without destroying them: their bytes go
// straight in. A FIFO nobody reads would block the write for ever, so it is refused.
bool writeInPlace(const std::string& path, bool fifo, const unsigned char* bytes, size_t length,
                  std::string* error) {
    // With O_NONBLOCK, opening a FIFO that has no reader fails with ENXIO instead of waiting.
    // O_NOCTTY keeps a terminal from becoming the controlling terminal of the process.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (fifo ? O_NONBLOCK : 0));
    if (descriptor < 0) {
        const int code = errno;
        return writeFailed(code, fifo && code == ENXIO ? "nothing reads from the FIFO" : std::strerror(code),
                           error);
    }
    if (fifo) {
        // The flag was wanted for the open alone. Left on, a full pipe would fail the write with
        // EAGAIN instead of waiting for the reader.
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    }
    bool written = writeAll(descriptor, bytes, length);
    // Saved before close can overwrite it; it matters only if the write failed.
    int code = errno;
    // close can be the first to report a write error. An earlier failure keeps its own code.
    if (::close(descriptor) != 0 && written) {
        written = false;
        code = errno;
    }
    return written || writeFailed(code, std::strerror(code), error);
}

// "YYYYMMDDTHHMMSSZ"
bool isDamagedCopyStamp(const std::string& stamp) {
    if (stamp.size() != 16 || stamp[8] != 'T' || stamp[15] != 'Z') {
        return false;
    }
    // Index 8 is the 'T' and index 15 the 'Z', both compared above; the other 14 must be digits.
    // The shape alone is checked, not whether the date exists.
    for (size_t i = 0; i < 15; ++i) {
        if (i != 8 && (stamp[i] < '0' || stamp[i] > '9')) {
            return false;
        }
    }
    return true;
}

// Deletes the copies keepDamagedFile made of the path but the one it just made and the newest others, so
// that kept copies are left in all. Newest by modification time: the stamps in the names follow a clock
// that may have been set back.
void removeOldDamagedCopies(const std::string& path, const std::string& justMade, size_t kept) {
    const std::string folder = folderOf(path);
    // readdir gives bare names, so the prefix and the new copy's name are cut down to the part
    // after the folder.
    const std::string prefix = path.substr(folder.size()) + kDamagedMarker;
    const std::string madeName = justMade.substr(folder.size());
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (!listing) {
        return;
    }
    // Modification time in nanoseconds, then the name's stamp and number for copies changed within one
    // tick of the file system's clock.
    struct Copy {
        int64_t changed;
        std::string stamp;
        long number;
        std::string name;
        bool operator<(const Copy& other) const {
            // Orders from oldest to newest, which the deleting loop at the end relies on.
            return std::tie(changed, stamp, number) < std::tie(other.changed, other.stamp, other.number);
        }
    };
    std::vector<Copy> others;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // The new copy is left out of the sorting: a rename keeps the modification time, so it
        // could well be the oldest by date and be deleted at once.
        if (name == madeName || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string suffix = name.substr(prefix.size());
        const size_t dash = suffix.find('-');
        const std::string stamp = suffix.substr(0, dash);
        // keepDamagedFile gives the first copy of a second no number and starts the next at 2, so
        // a bare stamp counts as number 1.
        const std::string digits = dash == std::string::npos ? std::string("1") : suffix.substr(dash + 1);
        struct stat status;
        // At most nine digits lets std::stol succeed even where long has 32 bits, as 999999999 is
        // below 2147483647. A link or folder with a matching name is passed over, not deleted.
        if (!isDamagedCopyStamp(stamp) || digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos ||
            fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode)) {
            continue;
        }
        others.push_back({static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                          stamp, std::stol(digits), name});
    }
    closedir(listing);
    std::sort(others.begin(), others.end());
    // The new copy takes one of the kept places, so kept - 1 others stay. With kept 3 and five
    // others, i runs over 0, 1 and 2, which deletes the three oldest and leaves two. kept must be
    // at least 1.
    for (size_t i = 0; i + (kept - 1) < others.size(); ++i) {
        ::unlink((folder + others[i].name).c_str());
    }
}

} // namespace

GNFileUtils::GNFileUtils() = default;

GNFileUtils::~GNFileUtils() {
    if (mFilenameLookupDict) {
        mFilenameLookupDict->release();
    }
}

void GNFileUtils::purgeFileUtils() {
    GNFileUtils* fileUtils = sSharedFileUtils;
    // The pointer is cleared before the delete, so code reached from the destructor does not find
    // the dying object there. With no shared object the delete does nothing.
    sSharedFileUtils = nullptr;
    delete fileUtils;
}

uint32_t GNFileUtils::getClassTypeInfo() {
    // Worked out once, on the first call. The text of typeid names is up to the compiler, so the
    // id should not be stored or compared between builds.
    static const uint32_t id = gnHashCodeByString(typeid(GNFileUtils).name());
    return id;
}

bool GNFileUtils::init() {
    // The root is copied as it stands now, so mDefaultResRootPath must be set before this runs.
    // The empty resolution below makes the search try the plain folder too.
    mSearchPathArray.push_back(mDefaultResRootPath);
    mSearchResolutionsOrderArray.push_back("");
    return true;
}

void GNFileUtils::purgeCachedEntries() {
    // A cached path is returned without another look at the disk, so a file deleted since, or one
    // added earlier in the search order, goes unnoticed until the cache is emptied.
    mFullPathCache.clear();
}

// Opens first and checks the type on the descriptor, so the file that was checked is the file that
// is read even if the path is replaced in between. On success the caller owns the descriptor; on
// failure the result is -1 with errno set and, if asked for, a reason.
int GNFileUtils::openRegularFile(const std::string& path, std::string* reason) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, which the type check
    // below then turns away.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        const int code = errno;
        if (reason) {
            *reason = std::strerror(code);
        }
        errno = code;
        return -1;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        const int code = errno;
        ::close(descriptor);
        if (reason) {
            *reason = std::strerror(code);
        }
        // close and the string assignment may both change errno, so the saved code is put back
        // last.
        errno = code;
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        if (reason) {
            *reason = S_ISFIFO(status.st_mode)                             ? "a FIFO, not a regular file"
                      : S_ISDIR(status.st_mode)                            ? "a folder, not a regular file"
                      : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device, not a regular file"
                      : S_ISSOCK(status.st_mode)                           ? "a socket, not a regular file"
                                                                           : "not a regular file";
        }
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // Non-blocking mode served the open alone; the caller gets an ordinary blocking descriptor.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

// Takes the size from the descriptor, allocates once and reads exactly that many bytes. The mode
// has no effect. The buffer gets no terminating zero, and the caller frees it with free or
// delete[] according to useMalloc.
unsigned char* GNFileUtils::readWholeFile(const std::string& path, const char* /*mode*/, unsigned long* size,
                                          bool useMalloc, std::string* reason, uint64_t maxSize) {
    *size = 0;
    const int descriptor = openRegularFile(path, reason);
    if (descriptor < 0) {
        return nullptr;
    }
    // Closes the descriptor on each failure from here on and sets errno last, after the calls that
    // could change it.
    auto fail = [&](int code, const std::string& why) -> unsigned char* {
        ::close(descriptor);
        if (reason) {
            *reason = why;
        }
        errno = code;
        return nullptr;
    };
    struct stat status;
    if (fstat(descriptor, &status) != 0 || status.st_size < 0) {
        return fail(EIO, "its size cannot be read");
    }
    const auto length = static_cast<uint64_t>(status.st_size);
    // Checked before allocating, so an oversized file costs no memory. A file of exactly maxSize
    // bytes is accepted.
    if (length > maxSize) {
        return fail(EFBIG, std::to_string(length) + " bytes, more than the " + std::to_string(maxSize) +
                               " such a file may have");
    }
    *size = static_cast<unsigned long>(length);
    // One byte at least, so that an empty file still gives a buffer.
    const size_t allocated = length > 0 ? static_cast<size_t>(length) : 1;
    // The nothrow form makes both allocators report failure with a null pointer, which one test
    // below covers.
    unsigned char* buffer = useMalloc ? static_cast<unsigned char*>(std::malloc(allocated))
                                      : new (std::nothrow) unsigned char[allocated];
    if (!buffer) {
        return fail(ENOMEM, "not enough memory for " + std::to_string(length) + " bytes");
    }
    size_t read = 0;
    // read may return less than asked. Bytes added to the file after its size was taken are not
    // read.
    while (read < length) {
        const ssize_t count = ::read(descriptor, buffer + read, static_cast<size_t>(length) - read);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A count of 0 is the end of the file before the expected length, as when it was shortened
        // meanwhile. That fails as EIO instead of handing out a partly filled buffer.
        if (count <= 0) {
            const int code = count < 0 ? errno : EIO;
            freeBuffer(buffer, useMalloc);
            return fail(code, count < 0 ? std::strerror(code) : "it ended before its stated size");
        }
        read += static_cast<size_t>(count);
    }
    ::close(descriptor);
    return buffer;
}

unsigned char* GNFileUtils::getFileData(const char* filename, const char* mode, unsigned long* size,
                                        bool useMalloc) {
    if (!gnCheck(filename && mode && size, "Invalid parameters.")) {
        return nullptr;
    }
    *size = 0;
    // The name is resolved through the search paths first. A name found nowhere comes back as it
    // was given, so the open then tries it relative to the current folder.
    unsigned char* buffer = readWholeFile(fullPathForFilename(filename), mode, size, useMalloc);
    if (!buffer) {
        gnLogWarning("Get data from file(%s) failed!", filename);
    }
    return buffer;
}

unsigned char* GNFileUtils::getFileDataFromZip(const char* zipFilePath, const char* filename,
                                               unsigned long* size) {
    if (size) {
        *size = 0;
    }
    if (!zipFilePath || !filename || *zipFilePath == '\0') {
        return nullptr;
    }
    // Indexing only the names that begin with the member's keeps the walk as cheap as a lookup.
    ZipFile archive(zipFilePath, filename);
    return archive.getFileData(filename, size);
}

// An absolute name is returned as it is, with no check that it exists. A relative name found
// nowhere also comes back unchanged and is not cached, so the next call searches again. A
// non-empty result is therefore no proof that the file is there.
std::string GNFileUtils::fullPathForFilename(const char* filename) {
    if (!gnCheck(filename != nullptr, "GNFileUtils: Invalid path")) {
        return std::string();
    }
    // Reused per thread so that a cache hit allocates no key; the loader thread only passes absolute paths.
    thread_local std::string lookupKey;
    lookupKey.assign(filename);
    if (isAbsolutePath(lookupKey)) {
        return lookupKey;
    }
    auto cached = mFullPathCache.find(lookupKey);
    if (cached != mFullPathCache.end()) {
        return cached->second;
    }
    // The mapped name is used for the search alone; the cache is keyed by the name that was asked
    // for.
    const std::string newFilename = getNewFilename(filename);
    // The search path is the outer loop, so it outweighs the resolution. With paths A/ and B/ and
    // resolutions "hd/" and "", the order is A/hd/, A/, B/hd/, B/.
    for (const std::string& searchPath : mSearchPathArray) {
        for (const std::string& resolution : mSearchResolutionsOrderArray) {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                mFullPathCache.emplace(filename, fullPath);
                return fullPath;
            }
        }
    }
    return filename;
}

std::string GNFileUtils::getNewFilename(const char* filename) {
    std::string name = filename ? filename : "";
    if (!mFilenameLookupDict) {
        return name;
    }
    // A missing entry, one that is not a string and an empty one all leave the name unmapped.
    auto* mapped = dynamic_cast<GNString*>(mFilenameLookupDict->objectForKey(name));
    if (!mapped || mapped->length() == 0) {
        return name;
    }
    // The mapped name is held to the same rule as names read from data: an absolute one or one
    // with a ".." part is logged and the original name is used.
    if (!isSafeDataFilename(mapped->getCString())) {
        gnLogError("gannet: GNFileUtils: the lookup entry for %s leaves the resource folders: %s",
                   name.c_str(), mapped->getCString());
        return name;
    }
    return mapped->getCString();
}

std::string GNFileUtils::getPathForFilename(const std::string& filename,
                                            const std::string& resolutionDirectory,
                                            const std::string& searchPath) {
    // The resolution folder goes between the name's own folder and the file: "ui/a.png" with "hd/"
    // under "/res/" becomes "/res/ui/hd/a.png". The parts are joined without adding slashes, so
    // each folder must bring its own.
    const std::string folder = folderOf(filename);
    const std::string file = filename.substr(folder.size());
    return getFullPathForDirectoryAndFilename(searchPath + folder + resolutionDirectory, file);
}

std::string GNFileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                            const std::string& filename) {
    std::string path = directory + filename;
    return isFileExist(path) ? path : std::string();
}

void GNFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename) {
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) {
        return;
    }
    GNDictionary* dictionary = createGNDictionaryWithContentsOfFile(fullPath);
    if (!dictionary) {
        return;
    }
    auto* metadata = dynamic_cast<GNDictionary*>(dictionary->objectForKey("metadata"));
    auto* version = metadata ? dynamic_cast<GNString*>(metadata->objectForKey("version")) : nullptr;
    // A file with no version, or with any other than 1, leaves the present mapping in place.
    if (version && version->intValue() == 1) {
        setFilenameLookupDictionary(dynamic_cast<GNDictionary*>(dictionary->objectForKey("filenames")));
    }
    // Released last, because the metadata, the version and the filenames entry are all reached
    // through it.
    dictionary->release();
}

void GNFileUtils::setFilenameLookupDictionary(GNDictionary* filenameLookupDict) {
    // Cached paths were found under the old mapping, so they go when it changes.
    mFullPathCache.clear();
    gnAssignRetained(mFilenameLookupDict, filenameLookupDict);
}

const char* GNFileUtils::fullPathFromRelativeFile(const char* filename, const char* relativeFile) {
    if (!filename || !relativeFile) {
        return "";
    }
    // The check covers filename alone. relativeFile serves for its folder and may be absolute.
    if (!isSafeDataFilename(filename)) {
        gnLogError("gannet: GNFileUtils: %s (named in %s) leaves the resource folders", filename,
                   relativeFile);
        return "";
    }
    // The returned characters belong to this GNString, so a caller that needs them for longer must
    // copy them.
    GNString* path = GNString::create(folderOf(relativeFile) + getNewFilename(filename));
    return path->getCString();
}

// Gives search paths one form, so that they can be compared as text and joined with a name. With
// the root "/app/", "res" becomes "/app/res/", and null or an empty path becomes the root.
std::string GNFileUtils::normalizedSearchPath(const char* path) {
    std::string result = path ? path : "";
    if (!isAbsolutePath(result)) {
        result = mDefaultResRootPath + result;
    }
    if (!result.empty() && result.back() != '/') {
        result += '/';
    }
    return result;
}

void GNFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder) {
    mFullPathCache.clear();
    mSearchResolutionsOrderArray.clear();
    bool hasEmptyFolder = false;
    // Taken by value because a missing end slash is added to the copy; the folder is later joined
    // directly with the file name.
    for (std::string folder : searchResolutionsOrder) {
        if (folder.empty()) {
            hasEmptyFolder = true;
        } else if (folder.back() != '/') {
            folder += '/';
        }
        mSearchResolutionsOrderArray.push_back(folder);
    }
    // The plain folder stays in the search. It comes last unless the caller gave it a place of its
    // own.
    if (!hasEmptyFolder) {
        mSearchResolutionsOrderArray.push_back("");
    }
}

void GNFileUtils::addSearchResolutionsOrder(const char* order) {
    if (order) {
        mSearchResolutionsOrderArray.push_back(order);
    }
}

const std::vector<std::string>& GNFileUtils::getSearchResolutionsOrder() {
    return mSearchResolutionsOrderArray;
}

void GNFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    mFullPathCache.clear();
    mSearchPathArray.clear();
    bool hasRootPath = false;
    for (const std::string& path : searchPaths) {
        std::string normalized = normalizedSearchPath(path.c_str());
        hasRootPath = hasRootPath || normalized == mDefaultResRootPath;
        mSearchPathArray.push_back(normalized);
    }
    // The default root is searched last unless the caller listed it, so files that come with the
    // game are still found.
    if (!hasRootPath) {
        mSearchPathArray.push_back(mDefaultResRootPath);
    }
}

void GNFileUtils::addSearchPath(const char* path) {
    mSearchPathArray.push_back(normalizedSearchPath(path));
}

void GNFileUtils::removeSearchPath(const char* path) {
    // Brought to the stored form first, so the spelling once given to addSearchPath finds its
    // entry.
    const std::string normalized = normalizedSearchPath(path);
    for (auto it = mSearchPathArray.begin(); it != mSearchPathArray.end(); ++it) {
        if (*it == normalized) {
            // One entry goes per call, even if the path was added twice. erase invalidates the
            // iterator, so the loop must end here.
            mSearchPathArray.erase(it);
            return;
        }
    }
}

const std::vector<std::string>& GNFileUtils::getSearchPaths() {
    return mSearchPathArray;
}

bool GNFileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

void GNFileUtils::setPopupNotify(bool notify) {
    sPopupNotify = notify;
}

bool GNFileUtils::isPopupNotify() {
    return sPopupNotify;
}

GNDictionary* GNFileUtils::createGNDictionaryWithContentsOfFile(const std::string& filename) {
    (void)filename;
    return nullptr;
}

GNDictionary* GNFileUtils::createGNDictionaryWithData(const unsigned char* data, unsigned long length) {
    (void)data;
    (void)length;
    return nullptr;
}

bool GNFileUtils::writeToFile(GNDictionary* dict, const std::string& fullPath) {
    (void)dict;
    (void)fullPath;
    return false;
}

GNArray* GNFileUtils::createGNArrayWithContentsOfFile(const std::string& filename) {
    (void)filename;
    return nullptr;
}

// Works on the text alone and refuses an empty name, an absolute one and any whole part equal to
// "..". So "a/../b" is refused, while "a..b" passes.
bool GNFileUtils::isSafeDataFilename(const std::string& filename) {
    if (filename.empty() || filename[0] == '/') {
        return false;
    }
    size_t start = 0;
    // With <=, the empty part after a final slash is looked at as well. For "a/" the last round
    // has start 2, equal to the size, which compare still accepts; start then becomes 3 and the
    // loop ends.
    while (start <= filename.size()) {
        size_t end = filename.find('/', start);
        if (end == std::string::npos) {
            end = filename.size();
        }
        if (filename.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// For names that come from data: a refused name gives an empty string, while an accepted one that
// is not found comes back as given, as from fullPathForFilename.
std::string GNFileUtils::fullPathForDataFilename(const char* filename) {
    if (!gnCheck(filename != nullptr, "GNFileUtils: Invalid path")) {
        return std::string();
    }
    if (!isSafeDataFilename(filename)) {
        gnLogError("gannet: GNFileUtils: %s leaves the resource folders", filename);
        return std::string();
    }
    return fullPathForFilename(filename);
}

std::string GNFileUtils::fullPathForWritableName(const std::string& name) {
    // The order matters: isSafeDataFilename turns away an empty name, on which back() must not be
    // called.
    if (!isSafeDataFilename(name) || name.back() == '/') {
        gnLogError("gannet: GNFileUtils: %s is not a file name inside the writable folder", name.c_str());
        return std::string();
    }
    const std::string writablePath = getWritablePath();
    const std::string path = writablePath + name;
    // A folder on the way may be a link that leads out of the writable folder.
    char* realFolder = realpath(folderOf(path).c_str(), nullptr);
    // realpath resolves the links but fails for a folder that does not exist, so subfolders in the
    // name must be made before this is called.
    char* realRoot = realpath(writablePath.c_str(), nullptr);
    bool inside = false;
    if (realFolder && realRoot) {
        const std::string folder = realFolder;
        const std::string root = realRoot;
        // The added slash keeps "/data/save2" from passing as inside "/data/save". A root of "/"
        // needs its own case, since "//" would match no resolved folder.
        inside = folder == root || root == "/" || folder.compare(0, root.size() + 1, root + "/") == 0;
    }
    std::free(realFolder);
    std::free(realRoot);
    if (!inside) {
        gnLogError("gannet: GNFileUtils: %s does not lead to a folder inside %s", name.c_str(),
                   writablePath.c_str());
        return std::string();
    }
    return path;
}

bool GNFileUtils::writeFileAtomically(const std::string& path, const std::string& bytes) {
    return writeFileAtomically(path, bytes.data(), bytes.size(), nullptr);
}

bool GNFileUtils::writeFileAtomically(const std::string& path, const void* bytes, size_t length) {
    return writeFileAtomically(path, bytes, length, nullptr);
}

bool GNFileUtils::writeFileAtomically(const std::string& path, const void* bytes, size_t length,
                                      std::string* error) {
    return gnWriteFileAtomically(path, {{bytes, length}}, error);
}

// Until the rename the target is untouched, so a failure at any step before it leaves the old file
// whole. A FIFO or a character device is the exception and gets its bytes directly.
bool gnWriteFileAtomically(const std::string& path, const std::vector<GNFilePiece>& pieces, std::string* error) {
    auto fail = [error](int code, const std::string& reason) { return writeFailed(code, reason, error); };
    if (path.empty()) {
        return fail(ENOENT, "no path given");
    }
    if (path.back() == '/') {
        return fail(EISDIR, "the path names a folder");
    }
    WriteTarget target;
    // Links are followed up front because rename would replace a link itself; this way the link
    // stays and the file it leads to is replaced.
    if (!findWriteTarget(path, &target)) {
        const int code = errno;
        return fail(code, std::strerror(code));
    }
    if (target.exists) {
        const mode_t type = target.status.st_mode & S_IFMT;
        if (type == S_IFDIR) {
            return fail(EISDIR, "it is a folder");
        }
        if (type == S_IFIFO || type == S_IFCHR) {
            // writeInPlace takes one block, so the pieces are joined for this case alone.
            std::vector<unsigned char> joined;
            for (const GNFilePiece& piece : pieces) {
                const auto* start = static_cast<const unsigned char*>(piece.bytes);
                joined.insert(joined.end(), start, start + piece.length);
            }
            return writeInPlace(target.path, type == S_IFIFO, joined.data(), joined.size(), error);
        }
        if (type == S_IFBLK) {
            return fail(EPERM, "it is a block device, which is never written");
        }
        if (type != S_IFREG) {
            return fail(EPERM, "it is not a regular file");
        }
    }

    std::string temporary;
    int descriptor = -1;
    // O_EXCL refuses a name already in use, and fresh digits are then tried, up to 100 times. Any
    // other error, such as a missing folder, would come back on each try and ends the loop.
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        // Made in the target's own folder, because rename works only within one file system.
        temporary = target.path + kTemporaryMarker + randomHexDigits(kTemporaryDigits);
        // The umask (and a default ACL of the folder) applies to the mode given here.
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        const int code = errno;
        return fail(code, std::string("cannot make a temporary file beside it: ") + std::strerror(code));
    }
    // The replacement takes over the read, write and execute bits of the old file; a new file
    // keeps the mode it was created with. It is still a different file on disk, so other hard
    // links to the old one keep the old bytes.
    bool written = !target.exists || fchmod(descriptor, target.status.st_mode & 0777) == 0;
    for (const GNFilePiece& piece : pieces) {
        written = written && writeAll(descriptor, static_cast<const unsigned char*>(piece.bytes), piece.length);
    }
    // The bytes must be on disk before the rename. Otherwise a power loss could leave the name
    // pointing at an empty or partial file.
    written = written && fsync(descriptor) == 0;
    // Holds the reason only if a step above failed; close below may change errno.
    int code = errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        code = errno;
    }
    if (written && std::rename(temporary.c_str(), target.path.c_str()) != 0) {
        written = false;
        code = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return fail(code, std::strerror(code));
    }
    // The rename itself reaches the disk with the folder.
    const std::string folder = folderOf(target.path);
    const int folderDescriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened or synced does not make
    // the write a failure.
    if (folderDescriptor >= 0) {
        fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return true;
}

bool GNFileUtils::isAtomicWriteTemporaryName(const std::string& fileName) {
    // The last marker counts, so a target whose own name contains the marker is still judged by
    // its ending. Position 0 is refused because a temporary has its target's name in front.
    const size_t marker = fileName.rfind(kTemporaryMarker);
    if (marker == std::string::npos || marker == 0) {
        return false;
    }
    const size_t digits = marker + std::strlen(kTemporaryMarker);
    return fileName.size() - digits == kTemporaryDigits &&
           fileName.find_first_not_of("0123456789abcdef", digits) == std::string::npos;
}

// Goes through this one folder, not its subfolders, and returns how many files it deleted. The
// time limit is what spares a temporary that another write is still filling, so it should lie well
// before any write that may be under way.
int GNFileUtils::removeLeftoverTemporaryFiles(const std::string& folder,
                                              std::chrono::system_clock::time_point changedBefore) {
    const int64_t limit =
        std::chrono::duration_cast<std::chrono::nanoseconds>(changedBefore.time_since_epoch()).count();
    // No folder known (no home folder) is no reason to sweep the current one.
    DIR* listing = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!listing) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = readdir(listing)) {
        struct stat status;
        // A link is looked at itself, not followed, and then fails the regular file test, so links
        // with such a name stay.
        if (!isAtomicWriteTemporaryName(entry->d_name) ||
            fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode)) {
            continue;
        }
        const int64_t changed =
            static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        // A file changed exactly at the limit stays, and one that cannot be deleted is not
        // counted.
        if (changed < limit && unlinkat(dirfd(listing), entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    closedir(listing);
    return removed;
}

// Moves the file aside under a dated name, which leaves the path free for a new one. An empty
// result means that nothing was moved.
std::string GNFileUtils::keepDamagedFile(const std::string& path, std::string* error) {
    const std::string prefix = path + kDamagedMarker;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = {};
    // The stamp is in UTC, so it does not depend on the time zone, and looks like
    // "20240305T070809Z". Its 16 characters are what isDamagedCopyStamp expects; a five-digit year
    // would give 17 and is refused here.
    if (!gmtime_r(&now, &utc) || std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc) != 16) {
        if (error) {
            *error = "the clock gives no date";
        }
        return std::string();
    }
    std::string copy = prefix + stamp;
    struct stat status;
    // rename would silently replace an earlier copy, so a free name is sought first: the bare
    // stamp, then "-2", "-3" and so on. With lstat, a dangling link also counts as taken.
    for (int number = 2; lstat(copy.c_str(), &status) == 0; ++number) {
        copy = prefix + stamp + "-" + std::to_string(number);
    }
    if (std::rename(path.c_str(), copy.c_str()) != 0) {
        if (error) {
            *error = std::strerror(errno);
        }
        return std::string();
    }
    // Older copies are deleted only after the new one is in place, so a failed rename costs none
    // of them.
    removeOldDamagedCopies(path, copy, kDamagedCopiesKept);
    return copy;
}

} // namespace gannet
