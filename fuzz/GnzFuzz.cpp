// The GNZ reader takes any bytes, plain or enciphered, as the game runs it: without a key (the game sets
// none). GnzAnyKeyFuzz takes the key from the input.
#include "GnzFuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kmfuzz::inflateGnz(data, size);
    return 0;
}
