// PVR file bytes of either version go to the header parsers, with the capabilities the game's GL context
// reports (non-power-of-two sizes allowed, no PVRTC on Mesa). Every recorded level must lie inside the
// bytes, and an uncompressed level must hold every byte its GL upload would read.
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/textures/GNTexturePVR.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using gannet::GNTexturePVR;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static kmfuzz::HeadlessGL gl;
    gannet::GNConfiguration::sharedConfiguration()->gatherGPUInfo();
    kmfuzz::require(gannet::GNConfiguration::sharedConfiguration()->supportsNPOT());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* pvr = new GNTexturePVR();
    if (pvr->unpackPVRv2Data(data, size) || pvr->unpackPVRv3Data(data, size)) {
        if (pvr->getNumberOfMipmaps() > gannet::GN_PVRMIPMAP_MAX) {
            std::abort();
        }
        const gannet::gnPVRTexturePixelFormatInfo* info = pvr->getPixelFormatInfo();
        uint64_t width = pvr->getWidth();
        uint64_t height = pvr->getHeight();
        for (unsigned int level = 0; level < pvr->getNumberOfMipmaps(); ++level) {
            const gannet::gnPVRMipmap& mipmap = pvr->getMipmap(level);
            if (mipmap.address < data || mipmap.address + mipmap.len > data + size) {
                std::abort();
            }
            kmfuzz::readBufferEnds(mipmap.address, mipmap.len);
            // Sizes here are small enough not to overflow: the level lies inside the input.
            if (!info->compressed && width * height * (info->bpp / 8) > mipmap.len) {
                std::abort();
            }
            width = std::max<uint64_t>(width / 2, 1);
            height = std::max<uint64_t>(height / 2, 1);
        }
    }
    pvr->release();
    return 0;
}
