#pragma once

// The check both GNZ harnesses make of the reader.

#include "FuzzSupport.h"
#include "gannet/support/ZipUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace kmfuzz {

// A payload the reader accepts has the length it states; a refused one hands out no buffer.
inline void inflateGnz(const uint8_t* data, size_t size) {
    unsigned char* out = nullptr;
    const int length = gannet::ZipUtils::gnInflateGNZData(data, size, &out);
    if (length < 0) {
        require(out == nullptr);
        return;
    }
    readBufferEnds(out, static_cast<size_t>(length));
    std::free(out);
}

} // namespace kmfuzz
