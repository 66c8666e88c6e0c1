/*
 * Locates the resource folder and the writable folder, and reads and writes property lists as
 * GNDictionary and GNArray objects. A folder set through gnSetResourceRootPath or
 * gnSetWritableRootPath wins over the default, which is worked out from the program's place or the
 * user's environment. Relative names are joined straight onto a root, so every non-empty root is
 * kept with a closing slash. Loading passes through readPropertyListFile, which yields a value
 * tree whose kind is checked before it becomes an object; writing goes the other way, from object
 * to value to XML.
 */
#include "gannet/platform/linux/GNFileUtilsLinux.h"

#include "gannet/platform/GNFileFolders.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNPropertyList.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace gannet {

namespace {

// Empty means not set, and the getters then fall back to the default. Setting an empty path goes
// back to that state, since both absolutePath and withTrailingSlash leave an empty string empty.
std::string configuredResourceRoot;
std::string configuredWritableRoot;

bool isFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// An empty path stays empty: a slash added to it would turn "no folder" into the root of the file
// system.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// Resolved against the working folder of this moment, so a later change of working folder does not
// move a root already set. "." and ".." are kept as written, and the path comes back still
// relative when getcwd fails.
std::string absolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof(folder))) {
        return path;
    }
    return withTrailingSlash(folder) + path;
}

// "/opt/game/bin" gives "/opt/game" and "/opt" gives "/". The root is its own parent, so climbing
// further than the top is harmless.
std::string parentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::string findDefaultResourceRoot() {
    char program[PATH_MAX];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length <= 0) {
        return withTrailingSlash(absolutePath("resources"));
    }
    program[length] = '\0';
    const std::string programFolder = parentFolder(program);
    // In the tree the program sits a few folders below resources/; installed, beside share/.
    std::string folder = programFolder;
    // For /work/out/bin/game the folders tried are /work/out/bin, /work/out, /work and /, nearest
    // first, and in each one the plain resources folder comes before the shared one.
    for (int level = 0; level < 4; ++level) {
        for (const char* candidate : {"/resources", "/share/kestrelmoor/resources"}) {
            // The root already ends in a slash, so it is dropped here to get "/resources" and not
            // "//resources".
            const std::string path = (folder == "/" ? std::string() : folder) + candidate;
            if (isFolder(path)) {
                return path + "/";
            }
        }
        folder = parentFolder(folder);
    }
    // Nothing was found: the path beside the program is still returned, so that callers have a
    // definite folder to name in a message.
    return programFolder + "/resources/";
}

// Relative values of either variable are passed over, as they would make the folder depend on
// where the program was started. An empty result means that no home folder is known.
std::string defaultWritableRoot() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        return withTrailingSlash(dataHome) + "kestrelmoor/";
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        // Without a usable HOME the user database is asked, which may have no entry for this user.
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') {
        return std::string();
    }
    return withTrailingSlash(home) + ".local/share/kestrelmoor/";
}

// Makes every missing folder that ends before a "/"; 0, or the error of the first that could not be made.
int makeFolders(const std::string& path) {
    // The search starts at 1 to skip the leading slash. "/a/b/" makes /a and then /a/b, but "/a/b"
    // would make only /a, so callers pass a path with a closing slash.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
    }
    return 0;
}

std::string withReason(const char* what, int code) {
    return std::string(what) + ": " + std::strerror(code);
}

} // namespace

// The object is published only after init has run, and the same one is returned from then on.
GNFileUtils* GNFileUtils::sharedFileUtils() {
    if (!sSharedFileUtils) {
        auto* fileUtils = new GNFileUtilsLinux();
        fileUtils->init();
        sSharedFileUtils = fileUtils;
    }
    return sSharedFileUtils;
}

void gnSetResourceRootPath(const std::string& path) {
    configuredResourceRoot = withTrailingSlash(absolutePath(path));
}

// The configured root is looked at on each call, so setting it still takes effect after the
// default has been searched for. The default search touches the disk and runs once.
std::string gnGetResourceRootPath() {
    if (!configuredResourceRoot.empty()) {
        return configuredResourceRoot;
    }
    static const std::string defaultRoot = findDefaultResourceRoot();
    return defaultRoot;
}

void gnSetWritableRootPath(const std::string& path) {
    configuredWritableRoot = withTrailingSlash(absolutePath(path));
}

// An empty string means the folder can be used; otherwise the text is a reason to be put into a
// message.
std::string gnResourceFolderProblem(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        // ENOTDIR means that a file stands where a parent folder should be, which for the user is
        // the same as a missing folder.
        return errno == ENOENT || errno == ENOTDIR ? "no such folder"
                                                   : withReason("cannot be looked at", errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        return "not a folder";
    }
    // Reading lets the folder be listed, while the execute right is what lets files inside it be
    // opened.
    if (access(path.c_str(), R_OK | X_OK) != 0) {
        return withReason("cannot be read", errno);
    }
    return std::string();
}

// Creates the folder when it is missing and answers like gnResourceFolderProblem, empty for
// success. It does not make the folder the writable root; that takes gnSetWritableRootPath.
std::string gnPrepareWritableFolder(const std::string& path) {
    const std::string folder = absolutePath(path);
    struct stat status;
    if (stat(folder.c_str(), &status) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            return withReason("cannot be looked at", errno);
        }
        // The closing slash makes makeFolders create the last folder too, not just its parents.
        const int code = makeFolders(withTrailingSlash(folder));
        if (code != 0) {
            return withReason("cannot be created", code);
        }
    } else if (!S_ISDIR(status.st_mode)) {
        return "not a folder";
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return withReason("cannot be written", errno);
    }
    return std::string();
}

// Unlike the resource default, this one is worked out anew on each call and follows changes of the
// environment.
std::string gnGetWritableRootPath() {
    return configuredWritableRoot.empty() ? defaultWritableRoot() : configuredWritableRoot;
}

void GNFileUtilsLinux::purgeCachedEntries() {
    GNFileUtils::purgeCachedEntries();
    mExistence.clear();
}

// Creates the folder on demand. The path is returned even when that fails, so the failure shows at
// the later write.
std::string GNFileUtilsLinux::getWritablePath() {
    const std::string root = gnGetWritableRootPath();
    if (!root.empty() && !isFolder(root)) {
        makeFolders(root);
    }
    return root;
}

bool GNFileUtilsLinux::isFileExist(const std::string& filePath) {
    if (filePath.empty()) {
        return false;
    }
    return mExistence.exists(isAbsolutePath(filePath) ? filePath : gnGetResourceRootPath() + filePath);
}

bool GNFileUtilsLinux::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// The two parts are joined without a slash, so a non-empty directory must bring its own, as in
// "images/" with "a.png". A file that does not exist gives an empty string.
std::string GNFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                                 const std::string& filename) {
    std::string path =
        (isAbsolutePath(directory) ? directory : gnGetResourceRootPath() + directory) + filename;
    return mExistence.exists(path) ? path : std::string();
}

bool GNFileUtilsLinux::readPropertyListFile(const std::string& filename, GNPropertyList::Value* root) {
    const std::string path = fullPathForFilename(filename.c_str());
    unsigned long size = 0;
    std::string reason;
    unsigned char* bytes = readWholeFile(path, "rb", &size, false, &reason);
    // errno must be read before another call can change it, so nothing may be put between the read
    // and this test.
    if (!bytes) {
        // Callers look for optional lists too: only what stands in a missing one's place is reported.
        if (errno != ENOENT) {
            gnLogError("gannet: GNFileUtils: cannot read property list %s: %s", path.c_str(), reason.c_str());
        }
        return false;
    }
    std::string error;
    const bool parsed = GNPropertyList::parse(bytes, size, root, &error);
    // Freed before the result is looked at, so that the failing way releases the buffer too.
    delete[] bytes;
    if (!parsed) {
        gnLogError("gannet: GNFileUtils: cannot read property list %s: %s", path.c_str(), error.c_str());
    }
    return parsed;
}

GNDictionary* GNFileUtilsLinux::createGNDictionaryWithContentsOfFile(const std::string& filename) {
    GNPropertyList::Value root;
    if (!readPropertyListFile(filename, &root)) {
        return nullptr;
    }
    // The kind has to be checked first, as the static_cast below does no check of its own.
    if (root.kind != GNPropertyList::Kind::Dictionary) {
        gnLogError("gannet: GNFileUtils: property list %s does not hold a dictionary", filename.c_str());
        return nullptr;
    }
    return static_cast<GNDictionary*>(GNPropertyList::newObjectFromValue(root));
}

GNDictionary* GNFileUtilsLinux::createGNDictionaryWithData(const unsigned char* data, unsigned long length) {
    GNPropertyList::Value root;
    std::string error;
    if (!GNPropertyList::parse(data, length, &root, &error)) {
        // Only malformed data is logged; a well-formed list of another kind gives the empty
        // dictionary silently.
        gnLogError("gannet: GNFileUtils: cannot read property list data: %s", error.c_str());
    } else if (root.kind == GNPropertyList::Kind::Dictionary) {
        return static_cast<GNDictionary*>(GNPropertyList::newObjectFromValue(root));
    }
    return new GNDictionary();
}

bool GNFileUtilsLinux::writeToFile(GNDictionary* dict, const std::string& fullPath) {
    // A relative name is placed by fullPathForWritableName, whose empty answer ends the write
    // before anything is touched.
    const std::string path = isAbsolutePath(fullPath) ? fullPath : fullPathForWritableName(fullPath);
    if (path.empty()) {
        return false;
    }
    GNPropertyList::Value root = GNPropertyList::Value::makeDictionary();
    // A null dict is written as an empty dictionary, since root starts as one.
    if (dict && !GNPropertyList::valueFromObject(dict, &root)) {
        gnLogError("gannet: GNFileUtils: cannot write %s: containers nested too deeply", path.c_str());
        return false;
    }
    const std::string xml = GNPropertyList::toXML(root);
    std::string reason;
    if (!writeFileAtomically(path, xml.data(), xml.size(), &reason)) {
        gnLogError("gannet: GNFileUtils: cannot write %s: %s", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

GNArray* GNFileUtilsLinux::createGNArrayWithContentsOfFile(const std::string& filename) {
    GNPropertyList::Value root;
    // A list of another kind gives the empty array without a log line, unlike the dictionary
    // loader, which reports it.
    if (readPropertyListFile(filename, &root) && root.kind == GNPropertyList::Kind::Array) {
        return static_cast<GNArray*>(GNPropertyList::newObjectFromValue(root));
    }
    return new GNArray();
}

} // namespace gannet
