#include "gannet/support/GNFileUtils.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/ZipFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <typeinfo>

namespace gannet {

GNFileUtils* GNFileUtils::sSharedFileUtils = nullptr;
bool GNFileUtils::sPopupNotify = true;

namespace {

void freeBuffer(unsigned char* buffer, bool useMalloc) {
    if (useMalloc) {
        std::free(buffer);
    } else {
        delete[] buffer;
    }
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool writeAll(int descriptor, const unsigned char* bytes, size_t length) {
    const unsigned char* next = bytes;
    size_t left = length;
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, left);
        if (written < 0) {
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

} // namespace

GNFileUtils::GNFileUtils() = default;

GNFileUtils::~GNFileUtils() {
    if (mFilenameLookupDict) {
        mFilenameLookupDict->release();
    }
}

void GNFileUtils::purgeFileUtils() {
    GNFileUtils* fileUtils = sSharedFileUtils;
    sSharedFileUtils = nullptr;
    delete fileUtils;
}

uint32_t GNFileUtils::getClassTypeInfo() {
    static const uint32_t id = gnHashCodeByString(typeid(GNFileUtils).name());
    return id;
}

bool GNFileUtils::init() {
    mSearchPathArray.push_back(mDefaultResRootPath);
    mSearchResolutionsOrderArray.push_back("");
    return true;
}

void GNFileUtils::purgeCachedEntries() {
    mFullPathCache.clear();
}

unsigned char* GNFileUtils::readWholeFile(const std::string& path, const char* mode, unsigned long* size,
                                          bool useMalloc) {
    *size = 0;
    FILE* file = std::fopen(path.c_str(), mode);
    if (!file) {
        return nullptr;
    }
    // A folder or a device opens as well but has no length worth trusting.
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        std::fclose(file);
        return nullptr;
    }
    const auto length = static_cast<unsigned long>(status.st_size);
    *size = length;
    // One byte at least, so that an empty file still gives a buffer.
    const size_t allocated = length > 0 ? length : 1;
    unsigned char* buffer = useMalloc ? static_cast<unsigned char*>(std::malloc(allocated))
                                      : new (std::nothrow) unsigned char[allocated];
    size_t read = 0;
    if (buffer) {
        read = std::fread(buffer, 1, length, file);
    }
    std::fclose(file);
    if (buffer && read != length) {
        freeBuffer(buffer, useMalloc);
        buffer = nullptr;
    }
    return buffer;
}

unsigned char* GNFileUtils::getFileData(const char* filename, const char* mode, unsigned long* size,
                                        bool useMalloc) {
    if (!gnCheck(filename && mode && size, "Invalid parameters.")) {
        return nullptr;
    }
    *size = 0;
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
    const std::string newFilename = getNewFilename(filename);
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
    auto* mapped = dynamic_cast<GNString*>(mFilenameLookupDict->objectForKey(name));
    if (!mapped || mapped->length() == 0) {
        return name;
    }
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
    if (version && version->intValue() == 1) {
        setFilenameLookupDictionary(dynamic_cast<GNDictionary*>(dictionary->objectForKey("filenames")));
    }
    dictionary->release();
}

void GNFileUtils::setFilenameLookupDictionary(GNDictionary* filenameLookupDict) {
    mFullPathCache.clear();
    gnAssignRetained(mFilenameLookupDict, filenameLookupDict);
}

const char* GNFileUtils::fullPathFromRelativeFile(const char* filename, const char* relativeFile) {
    if (!filename || !relativeFile) {
        return "";
    }
    if (!isSafeDataFilename(filename)) {
        gnLogError("gannet: GNFileUtils: %s (named in %s) leaves the resource folders", filename,
                   relativeFile);
        return "";
    }
    GNString* path = GNString::create(folderOf(relativeFile) + getNewFilename(filename));
    return path->getCString();
}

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
    for (std::string folder : searchResolutionsOrder) {
        if (folder.empty()) {
            hasEmptyFolder = true;
        } else if (folder.back() != '/') {
            folder += '/';
        }
        mSearchResolutionsOrderArray.push_back(folder);
    }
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
    if (!hasRootPath) {
        mSearchPathArray.push_back(mDefaultResRootPath);
    }
}

void GNFileUtils::addSearchPath(const char* path) {
    mSearchPathArray.push_back(normalizedSearchPath(path));
}

void GNFileUtils::removeSearchPath(const char* path) {
    const std::string normalized = normalizedSearchPath(path);
    for (auto it = mSearchPathArray.begin(); it != mSearchPathArray.end(); ++it) {
        if (*it == normalized) {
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

bool GNFileUtils::isSafeDataFilename(const std::string& filename) {
    if (filename.empty() || filename[0] == '/') {
        return false;
    }
    size_t start = 0;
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
    if (!isSafeDataFilename(name) || name.back() == '/') {
        gnLogError("gannet: GNFileUtils: %s is not a file name inside the writable folder", name.c_str());
        return std::string();
    }
    const std::string writablePath = getWritablePath();
    const std::string path = writablePath + name;
    // A folder on the way may be a link that leads out of the writable folder.
    char* realFolder = realpath(folderOf(path).c_str(), nullptr);
    char* realRoot = realpath(writablePath.c_str(), nullptr);
    bool inside = false;
    if (realFolder && realRoot) {
        const std::string folder = realFolder;
        const std::string root = realRoot;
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
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

bool GNFileUtils::writeFileAtomically(const std::string& path, const void* bytes, size_t length) {
    if (path.empty() || path.back() == '/') {
        return false;
    }
    std::string temporary = path + ".tmp-XXXXXX";
    const int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0) {
        return false;
    }
    bool written =
        writeAll(descriptor, static_cast<const unsigned char*>(bytes), length) && fsync(descriptor) == 0;
    written = (::close(descriptor) == 0) && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    std::string folder = folderOf(path);
    const int folderDescriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderDescriptor >= 0) {
        fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return true;
}

} // namespace gannet
