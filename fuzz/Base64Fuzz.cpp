// base64Decode takes any bytes; what it writes must fit the buffer it hands out.
#include "FuzzSupport.h"
#include "gannet/support/GNBase64.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT_MAX) {
        return 0;
    }
    unsigned char* out = nullptr;
    const int length = gannet::base64Decode(data, static_cast<unsigned>(size), &out);
    if (length < 0 || static_cast<size_t>(length) > size * 3 / 4 + 1 || (length > 0 && !out)) {
        std::abort();
    }
    kmfuzz::readBufferEnds(out, static_cast<size_t>(length));
    std::free(out);
    return 0;
}
