// Pictures saved to the gallery: encoded as JPEG at full quality and handed to the host's album.

#include "service/platform/FrameworkWrapper.h"

#include "gannet/support/GNImage.h"
#include "gannet/support/GNImageCodecs.h"
#include "service/platform/NativeMessageHandlerPlatform.h"
#include "service/platform/PhotoAlbum.h"

namespace mvinternal {

namespace {

// The host receives two strings: "1" or "0" for the outcome, then the album's address, which is
// empty after a failure.
void answer(int32_t receiverId, int32_t callbackId, bool saved, const std::string& address) {
    NativeMessageHandlerPlatform::fireNativeCallback(receiverId, callbackId, "", {saved ? "1" : "0", address});
}

// Takes three bytes per pixel without gaps, so rgb must hold width * height * 3 bytes. Each call
// answers the receiver exactly once, either with the address or with a logged failure.
void saveRgb(int32_t receiverId, int32_t callbackId, const unsigned char* rgb, uint32_t width, uint32_t height) {
    std::vector<unsigned char> jpeg;
    std::string address;
    std::string error = "the picture cannot be encoded";
    // The order matters: the album is asked only after the encoder has succeeded, so it is not
    // handed a half-written JPEG. If encoding fails, error still holds the text set above, since
    // only the album gets a pointer to it.
    if (gannet::gnEncodeJpeg(rgb, width, height, 100, jpeg) && PhotoAlbumSeam::get().addJpeg(jpeg, &address, &error)) {
        answer(receiverId, callbackId, true, address);
        return;
    }
    FrameworkWrapper::logError("Error saving image to gallery: " + error);
    answer(receiverId, callbackId, false, "");
}

// The image's pixels without their alpha.
std::vector<unsigned char> rgbOf(const unsigned char* pixels, size_t pixelCount, size_t bytesPerPixel) {
    // Pixels are packed anew at three bytes each. With 4 bytes per pixel, pixel 2 is read from
    // bytes 8, 9 and 10 and written to 6, 7 and 8; byte 11 is dropped.
    std::vector<unsigned char> rgb(pixelCount * 3);
    for (size_t i = 0; i < pixelCount; ++i) {
        rgb[i * 3] = pixels[i * bytesPerPixel];
        rgb[i * 3 + 1] = pixels[i * bytesPerPixel + 1];
        rgb[i * 3 + 2] = pixels[i * bytesPerPixel + 2];
    }
    return rgb;
}

void saveImage(int32_t receiverId, int32_t callbackId, gannet::GNImage* image) {
    // One factor is widened first so that the product is computed as size_t.
    const size_t pixelCount = static_cast<size_t>(image->getWidth()) * image->getHeight();
    const int components = image->getNumberOfComponents();
    // rgbOf reads three bytes of each pixel, so an image with fewer components would make it read
    // beyond the last one.
    if (!image->getData() || pixelCount == 0 || components < 3) {
        return;
    }
    const std::vector<unsigned char> rgb = rgbOf(image->getData(), pixelCount, static_cast<size_t>(components));
    saveRgb(receiverId, callbackId, rgb.data(), image->getWidth(), image->getHeight());
}

} // namespace

void FrameworkWrapper::saveToGalleryWithRawData(int32_t receiverId, int32_t callbackId, const unsigned char* pixels,
                                                size_t length, int32_t width, int32_t height, int32_t bitsPerPixel,
                                                const std::string& /*title*/, const std::string& /*text*/) {
    // Any depth other than 32 counts as 3 bytes here; the check that follows admits only 24 and
    // 32.
    const size_t bytesPerPixel = bitsPerPixel == 32 ? 4 : 3;
    // The signs are tested before the casts, because a negative size would turn into a huge
    // unsigned one. The 64-bit product cannot overflow even for the largest int32_t sizes. A 100
    // by 50 picture at 32 bits needs 20000 bytes: a longer buffer passes, one of 19999 is refused.
    const bool sizeFits = width > 0 && height > 0 && (bitsPerPixel == 32 || bitsPerPixel == 24) &&
                          static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * bytesPerPixel <= length;
    if (!pixels || !sizeFits) {
        logError("Error saving image to gallery: the pixels do not fill the picture's size");
        answer(receiverId, callbackId, false, "");
        return;
    }
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    // 24-bit pixels already have the layout saveRgb takes, so they go on without a copy.
    if (bytesPerPixel == 3) {
        saveRgb(receiverId, callbackId, pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        return;
    }
    const std::vector<unsigned char> rgb = rgbOf(pixels, pixelCount, 4);
    saveRgb(receiverId, callbackId, rgb.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

void FrameworkWrapper::saveToGalleryWithData(int32_t receiverId, int32_t callbackId,
                                             const std::vector<unsigned char>& data, const std::string& /*title*/,
                                             const std::string& /*text*/) {
    gannet::GNImage* image = new gannet::GNImage();
    // The decoder takes its length as an int, so larger data is turned away before the cast could
    // change its value.
    if (!data.empty() && data.size() <= static_cast<size_t>(INT32_MAX) &&
        image->initWithImageData(data.data(), static_cast<int>(data.size()))) {
        saveImage(receiverId, callbackId, image);
    }
    // Balances the new above on every path. The pixels have been copied and encoded by then, so
    // nothing still reads the image.
    image->release();
}

void FrameworkWrapper::saveToGalleryWithFile(int32_t receiverId, int32_t callbackId, const std::string& path,
                                             const std::string& /*title*/, const std::string& /*text*/) {
    gannet::GNImage* image = new gannet::GNImage();
    if (image->initWithImageFileThreadSafe(path.c_str(), gannet::GNImage::kFmtUnKnown)) {
        saveImage(receiverId, callbackId, image);
    }
    image->release();
}

} // namespace mvinternal
