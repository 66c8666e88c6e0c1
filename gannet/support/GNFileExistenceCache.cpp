/*
 * Answers from a set of remembered paths before asking stat, so a repeated hit in the resource
 * root costs no file system call. Both roots are compared first, because answers gathered under an
 * old root must be dropped before the set is read.
 */
#include "gannet/support/GNFileExistenceCache.h"

#include "gannet/platform/GNFileFolders.h"

#include <sys/stat.h>

#include <utility>

namespace gannet {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    // An empty prefix matches nothing, so an unset root neither admits nor excludes a path.
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

bool GNFileExistenceCache::exists(const std::string& path) {
    std::string resourceRoot = gnGetResourceRootPath();
    std::string writableRoot = gnGetWritableRootPath();
    if (resourceRoot != mResourceRoot || writableRoot != mWritableRoot) {
        mFound.clear();
        mResourceRoot = std::move(resourceRoot);
        mWritableRoot = std::move(writableRoot);
    }
    if (mFound.count(path) != 0) {
        return true;
    }
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        return false;
    }
    // ".." could lead out of the resource folder.
    if (startsWith(path, mResourceRoot) && !startsWith(path, mWritableRoot) &&
        path.find("..", mResourceRoot.size()) == std::string::npos) {
        mFound.insert(path);
    }
    return true;
}

void GNFileExistenceCache::clear() {
    mFound.clear();
}

} // namespace gannet
