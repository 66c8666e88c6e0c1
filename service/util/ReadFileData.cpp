#include "service/util/ReadFileData.h"

#include "gannet/support/GNFileUtils.h"

namespace mvutil {

std::unique_ptr<unsigned char[]> readFileData(const std::string& path, int64_t* size, bool quiet) {
    *size = 0;
    if (path.empty()) {
        return nullptr;
    }
    gannet::GNFileUtils* files = gannet::GNFileUtils::sharedFileUtils();
    const bool notify = files->isPopupNotify();
    if (quiet) {
        files->setPopupNotify(false);
    }
    const std::string fullPath = files->fullPathForFilename(path.c_str());
    std::unique_ptr<unsigned char[]> data;
    // The engine's read warns about a missing file whatever the notice says, so it is asked only for
    // files that exist.
    if (!quiet || files->isFileExist(fullPath)) {
        unsigned long length = 0;
        data.reset(files->getFileData(fullPath.c_str(), "rb", &length));
        if (data && length > 0) {
            *size = static_cast<int64_t>(length);
        } else {
            data.reset();
        }
    }
    files->setPopupNotify(notify);
    return data;
}

} // namespace mvutil
