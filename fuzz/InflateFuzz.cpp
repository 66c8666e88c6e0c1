// The zlib and gzip inflaters take any bytes: in memory from the default and from a tiny size hint
// (which must not change the result), and as a gzip file.
#include "FuzzSupport.h"
#include "gannet/support/ZipUtils.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using gannet::ZipUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT_MAX) {
        return 0;
    }
    const int inLength = static_cast<int>(size);
    unsigned char* whole = nullptr;
    const int wholeLength = ZipUtils::gnInflateMemory(data, inLength, &whole);
    unsigned char* grown = nullptr;
    const int grownLength = ZipUtils::gnInflateMemoryWithHint(data, inLength, &grown, 1 + inLength % 7);
    if (wholeLength < 0 || (wholeLength > 0) != (whole != nullptr) || wholeLength != grownLength ||
        (whole && std::memcmp(whole, grown, static_cast<size_t>(wholeLength)) != 0)) {
        std::abort();
    }
    std::free(whole);
    std::free(grown);

    static kmfuzz::ScratchFile scratch("input.gz");
    const std::string& path = scratch.write(data, size);
    if (!path.empty()) {
        unsigned char* fromFile = nullptr;
        const int fileLength = ZipUtils::gnInflateGZipFile(path.c_str(), &fromFile);
        if (fileLength > 0) {
            kmfuzz::readBufferEnds(fromFile, static_cast<size_t>(fileLength));
        }
        std::free(fromFile);
    }
    return 0;
}
