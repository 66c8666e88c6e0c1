// The GNZ reader takes any bytes, plain or enciphered; a payload it accepts has the length it states.
#include "FuzzSupport.h"
#include "gannet/support/ZipUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using gannet::ZipUtils;

// The seeds' enciphered files are made with this key.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZipUtils::gnSetPvrEncryptionKey(0x4b657374u, 0x72656c6du, 0x6f6f7221u, 0x00c0ffeeu);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char* out = nullptr;
    const int length = ZipUtils::gnInflateGNZData(data, size, &out);
    if (length < 0) {
        if (out) {
            std::abort();
        }
        return 0;
    }
    kmfuzz::readBufferEnds(out, static_cast<size_t>(length));
    std::free(out);
    return 0;
}
