// DDS file bytes go to the header reader; the first level it reports must lie inside the bytes.
#include "FuzzSupport.h"
#include "gannet/textures/GNTextureDXT.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using gannet::GNTextureDXT;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GNTextureDXT::SurfaceInfo info;
    if (GNTextureDXT::readSurfaceInfo(data, size, &info)) {
        if (size < GNTextureDXT::kDataOffset || info.levelLength > size - GNTextureDXT::kDataOffset) {
            std::abort();
        }
        kmfuzz::readBufferEnds(data + GNTextureDXT::kDataOffset, info.levelLength);
    }
    return 0;
}
