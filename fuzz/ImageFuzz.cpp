// Image bytes of any kind go to every decoder: the platform decoders (PNG, JPEG and TIFF, recognised
// from the bytes), WebP and TGA. A decoded image must hold every pixel it states.
#include "FuzzSupport.h"
#include "gannet/support/GNImage.h"
#include "gannet/support/GNImageTGA.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using gannet::GNImage;

namespace {

void decodeAs(const uint8_t* data, size_t size, GNImage::EImageFormat format) {
    auto* image = new GNImage();
    if (image->initWithImageData(data, static_cast<int>(size), format)) {
        if (!image->getData() || image->getWidth() == 0 || image->getHeight() == 0) {
            std::abort();
        }
        kmfuzz::readBufferEnds(image->getData(), static_cast<size_t>(image->getDataLen()) * 4);
    } else if (image->getData()) {
        std::abort();
    }
    image->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT_MAX) {
        return 0;
    }
    decodeAs(data, size, GNImage::kFmtUnKnown);
    decodeAs(data, size, GNImage::kFmtWebp);

    gannet::tImageTGA* tga = gannet::tgaLoadBuffer(data, size);
    if (tga && tga->status == gannet::kTGAOk) {
        const size_t pixelBytes =
            static_cast<size_t>(tga->width) * static_cast<size_t>(tga->height) * (tga->pixelDepth / 8);
        kmfuzz::readBufferEnds(tga->imageData, pixelBytes);
        gannet::tgaConvertToGrayscale(tga);
    }
    gannet::tgaDestroy(tga);
    return 0;
}
