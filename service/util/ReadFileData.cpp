/*
 * Resolves a path through the engine, reads the file and hands the caller an owned buffer. The
 * engine's popup flag is shared state, so it is saved, changed for a quiet read and put back
 * before returning. A size limit or a wish for the failure reason selects readWholeFile; otherwise
 * getFileData does the reading.
 */
#include "service/util/ReadFileData.h"

namespace mvutil {

std::unique_ptr<unsigned char[]> readFileData(const std::string& path, int64_t* size, bool quiet,
                                              uint64_t maxSize, std::string* problem) {
    int64_t ignored = 0;
    if (!size) {
        // Lets the rest write through size without checking it again.
        size = &ignored;
    }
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
        if (problem || maxSize != gannet::GNFileUtils::kNoSizeLimit) {
            std::string reason;
            data.reset(gannet::GNFileUtils::readWholeFile(fullPath, "rb", &length, false, &reason, maxSize));
            if (!data && problem) {
                *problem = fullPath + ": " + reason;
            }
        } else {
            data.reset(files->getFileData(fullPath.c_str(), "rb", &length));
        }
        if (data && length > 0) {
            *size = static_cast<int64_t>(length);
        } else {
            // An empty file may still yield a buffer; dropping it keeps null and size 0 together.
            data.reset();
        }
    }
    files->setPopupNotify(notify);
    return data;
}

void freeFileData(unsigned char* bytes) {
    // The array form matches how the unique_ptr frees the same buffer.
    delete[] bytes;
}

} // namespace mvutil
