/*
 * Turns names given by scripts into full paths, and into "" unless the file lies in the resource
 * folder. Module names are checked part by part as text, while script and resource names go
 * through the engine's file lookup. All three routes end in insideResourceFolder, which compares
 * resolved paths, because a text check alone would not notice a link that leads outside.
 */
#include "gannet/script_support/lua/LuaScriptPaths.h"

#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"

#include <climits>
#include <cstdlib>

namespace gannet {

namespace {

// The final slash matters: without it a folder such as "luaother/" would match the prefix too.
const char kModuleFolder[] = "lua/";

std::string realPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result, hence the free below. It fails for a
    // file that does not exist, which gives "".
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) {
        return std::string();
    }
    std::string result = resolved;
    std::free(resolved);
    return result;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The existing file's full path when it lies inside the folder of the resource folder, links followed.
std::string insideResourceFolder(const std::string& path, const std::string& folder = std::string()) {
    const std::string root = realPath(gnGetResourceRootPath());
    const std::string file = realPath(path);
    // The slash keeps "/data/res2/a" from passing for root "/data/res". It is added here because
    // realpath drops a trailing one.
    if (root.empty() || file.empty() || !startsWith(file, root + "/" + folder)) {
        return std::string();
    }
    return path;
}

bool isModulePath(const std::string& relative) {
    if (!startsWith(relative, kModuleFolder) || relative.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    // The bound is inclusive so that a trailing slash is caught: for "lua/" the second round
    // starts at 4, the size, and finds an empty part.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        const std::string part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

std::string gnLuaModuleFilePath(const std::string& candidate) {
    const std::string root = gnGetResourceRootPath();
    std::string relative = candidate;
    if (!candidate.empty() && candidate[0] == '/') {
        if (!startsWith(candidate, root)) {
            return std::string();
        }
        // Relies on the root path ending in a slash; otherwise the rest would begin with "/" and
        // fail the module check.
        relative = candidate.substr(root.size());
    }
    if (!isModulePath(relative)) {
        return std::string();
    }
    const std::string path = root + relative;
    if (!GNFileUtils::sharedFileUtils()->isFileExist(path)) {
        return std::string();
    }
    return insideResourceFolder(path, kModuleFolder);
}

std::string gnLuaScriptFilePath(const std::string& filename) {
    if (filename.empty() || filename.find('\0') != std::string::npos) {
        return std::string();
    }
    std::string path = filename;
    if (filename[0] != '/') {
        path = GNFileUtils::sharedFileUtils()->fullPathForDataFilename(filename.c_str());
        // A name the lookup does not find comes back as it is: never open it from the working folder.
        if (path.empty() || path[0] != '/') {
            return std::string();
        }
    }
    return insideResourceFolder(path);
}

std::string gnLuaResourceFilePath(const char* name) {
    if (!name || !GNFileUtils::isSafeDataFilename(name)) {
        return std::string();
    }
    return gnLuaScriptFilePath(name);
}

} // namespace gannet
