#pragma once

// The engine's single gateway to resource files: names become full paths through search paths, resolution
// folders and an optional lookup dictionary; whole files and zip members are read into memory; property
// lists become containers. The platform subclass knows where the resources and the writable folder are.
//
// Threads: main thread only, with one exception. While the shared instance exists, a worker may read a
// whole file by its full path (getFileData with an absolute path, readWholeFile): that touches neither the
// lookup caches nor the search settings. The texture loader reads its images so.

#include "gannet/base/TypeInfo.h"

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

namespace gannet {

class GNArray;
class GNDictionary;

class GNFileUtils : public TypeInfo {
public:
    // Created on first use as the platform's subclass; purgeFileUtils destroys it.
    static GNFileUtils* sharedFileUtils();
    static void purgeFileUtils();

    ~GNFileUtils() override;
    uint32_t getClassTypeInfo() override;

    virtual void purgeCachedEntries();

    // The whole file, resolved with fullPathForFilename. The caller frees the buffer with free() when
    // useMalloc is set, else with delete[]. Null for a missing file, for anything that is not a regular
    // file (never waited on: see openRegularFile) and for a short read; *size is 0 after a failed open,
    // else the file's length.
    virtual unsigned char* getFileData(const char* filename, const char* mode, unsigned long* size,
                                       bool useMalloc = false);
    // One member of a zip archive at the path as given (no search), freed with delete[]. Null, with
    // *size 0, when the member is missing, reads short, fails its checksum or states more data than the
    // archive can hold.
    virtual unsigned char* getFileDataFromZip(const char* zipFilePath, const char* filename,
                                              unsigned long* size);

    // Absolute names come back unchanged; a name found nowhere comes back unchanged and is not cached.
    // Trusts the name: names read from data files go through fullPathForDataFilename instead.
    virtual std::string fullPathForFilename(const char* filename);
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    // Retained; null removes the dictionary.
    virtual void setFilenameLookupDictionary(GNDictionary* filenameLookupDict);
    // The folder of relativeFile followed by the (looked up) name, valid until the autorelease pool drains.
    // The name is taken from data files, so a name that leaves the resource folders gives "".
    virtual const char* fullPathFromRelativeFile(const char* filename, const char* relativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const char* path);
    virtual void removeSearchPath(const char* path);
    virtual const std::vector<std::string>& getSearchPaths();

    // Ends in "/".
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& filePath) = 0;
    virtual bool isAbsolutePath(const std::string& path);

    // Kept and reported only.
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify();

    virtual bool init();
    virtual std::string getNewFilename(const char* filename);
    // One candidate: the name's folder and the resolution folder under the search path; "" when absent.
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename);

    // Property lists. The containers are new (not autoreleased); these base versions give null or false.
    virtual GNDictionary* createGNDictionaryWithContentsOfFile(const std::string& filename);
    virtual GNDictionary* createGNDictionaryWithData(const unsigned char* data, unsigned long length);
    // A relative path is a name inside the writable folder; an absolute path is used as given.
    virtual bool writeToFile(GNDictionary* dict, const std::string& fullPath);
    virtual GNArray* createGNArrayWithContentsOfFile(const std::string& filename);

    // For names read from data files (sprite sheets, animation files, tile maps, fonts, particle files):
    // "" and an error line for an empty or absolute name or one with a ".." part, else fullPathForFilename.
    // The sprite-frame and animation caches and every other reader of names out of data files use this.
    std::string fullPathForDataFilename(const char* filename);
    // False for an empty or absolute name and for one with a ".." part.
    static bool isSafeDataFilename(const std::string& filename);

    // The full path of a name inside the writable folder, or "" (with an error line) when the name could
    // lead out of it: absolute, "..", or a folder on the way that resolves outside.
    std::string fullPathForWritableName(const std::string& name);

    // Writes the bytes so that a crash leaves either the old or the new file: a new or regular file is
    // replaced through a temporary file in its folder, flushed to disk and renamed over it; a symbolic link
    // is followed to its last target, which is replaced while the link stays. A FIFO or a character device
    // is written into as it is (a FIFO only while something reads it); a folder, a block device and
    // anything else are refused. A new file gets 0666 less the umask, a replaced one keeps its permissions.
    // False when any step fails, with errno set and, when error is given, the reason in words.
    static bool writeFileAtomically(const std::string& path, const std::string& bytes);
    static bool writeFileAtomically(const std::string& path, const void* bytes, size_t length);
    static bool writeFileAtomically(const std::string& path, const void* bytes, size_t length,
                                    std::string* error);

    // The temporary files of writeFileAtomically are named "<target name>.gnwrite-" and 12 lower-case
    // hexadecimal digits.
    static bool isAtomicWriteTemporaryName(const std::string& fileName);
    // Deletes the temporary files directly inside the folder that were last changed before the time: what
    // writes that were killed left behind. Files of other names, links and folders stay, and "" sweeps
    // nothing. Returns how many were deleted.
    static int removeLeftoverTemporaryFiles(const std::string& folder,
                                            std::chrono::system_clock::time_point changedBefore);

    // Moves a file that cannot be read aside to "<path>.damaged-<UTC time as YYYYMMDDTHHMMSSZ>" ("-2",
    // "-3", ... added within one second), so that what replaces it does not destroy it, and keeps only
    // three such copies of the path: the one just made and the two last modified of the others. The
    // copy's path, or "" with the reason in error.
    static std::string keepDamagedFile(const std::string& path, std::string* error);

    // Opens the path for reading without waiting on what is not a file: O_NONBLOCK, then fstat before any
    // byte is read, so that a FIFO, a device or a folder in a file's place is refused instead of blocking
    // the game. The descriptor (blocking again, close-on-exec; the caller closes it) or -1, with errno set
    // (ENOENT for a missing file) and, when reason is given, the reason in words ("a FIFO, not a regular
    // file").
    static int openRegularFile(const std::string& path, std::string* reason);

    // No limit on the size of a whole-file read.
    static constexpr uint64_t kNoSizeLimit = ~uint64_t{0};

    // The file's bytes without any search or message, read through openRegularFile; a file longer than
    // maxSize is refused before it is read. Null on failure (see getFileData), with errno set (ENOENT for a
    // missing file) and the reason in words when reason is given.
    static unsigned char* readWholeFile(const std::string& path, const char* mode, unsigned long* size,
                                        bool useMalloc, std::string* reason = nullptr,
                                        uint64_t maxSize = kNoSizeLimit);

protected:
    GNFileUtils();

    static GNFileUtils* sSharedFileUtils;

    GNDictionary* mFilenameLookupDict = nullptr;
    std::vector<std::string> mSearchResolutionsOrderArray;
    std::vector<std::string> mSearchPathArray;
    std::string mDefaultResRootPath;
    std::unordered_map<std::string, std::string> mFullPathCache;

private:
    std::string normalizedSearchPath(const char* path);

    static bool sPopupNotify;
};

} // namespace gannet
