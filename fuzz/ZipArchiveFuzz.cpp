// Zip archives of any bytes: every entry the index holds is read through ZipFile and through the file
// lookup's member read; the buffers are released the way their callers release them (delete[]).
#include "FuzzSupport.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/ZipFile.h"

#include <minizip/unzip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using gannet::GNFileUtils;
using gannet::ZipFile;

namespace {

// The first entries' names, listed with minizip itself so that the reader's index can be checked.
std::vector<std::string> entryNames(const std::string& path) {
    std::vector<std::string> names;
    unzFile archive = unzOpen(path.c_str());
    if (!archive) {
        return names;
    }
    char name[300];
    unz_file_info info;
    for (int err = unzGoToFirstFile(archive); err == UNZ_OK && names.size() < 16;
         err = unzGoToNextFile(archive)) {
        if (unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            break;
        }
        if (info.size_filename < sizeof name) {
            names.emplace_back(name, info.size_filename);
        }
    }
    unzClose(archive);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile scratch("input.zip");
    const std::string& path = scratch.write(data, size);
    if (path.empty()) {
        return 0;
    }
    ZipFile zip(path);
    for (const std::string& name : entryNames(path)) {
        unsigned long size = 0;
        unsigned char* bytes = zip.getFileData(name, &size);
        kmfuzz::readBufferEnds(bytes, bytes ? size : 0);
        delete[] bytes;
        bytes = GNFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), name.c_str(), &size);
        kmfuzz::readBufferEnds(bytes, bytes ? size : 0);
        delete[] bytes;
    }
    zip.setFilter("a");
    return 0;
}
