// The GNZ reader under any key: the input's first 16 bytes are the key's four parts (big-endian), the rest
// is the file.
#include "GnzFuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr size_t kKeyBytes = 16;

uint32_t bigEndian32(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kKeyBytes) {
        return 0;
    }
    gannet::ZipUtils::gnSetPvrEncryptionKey(bigEndian32(data), bigEndian32(data + 4), bigEndian32(data + 8),
                                            bigEndian32(data + 12));
    kmfuzz::inflateGnz(data + kKeyBytes, size - kKeyBytes);
    return 0;
}
