/*
 * Reads a TGA file into a tImageTGA record allocated with calloc. tgaLoadBuffer copies the header
 * fields, refuses what it cannot represent and only then allocates the pixels, which one of two
 * readers fills, depending on whether the type is run-length encoded. Pixels come out as R, G, B[,
 * A] at 24 and 32 bits, and rows stored from the top are reversed, so the finished picture starts
 * with its bottom row. Failures after the record exists are reported in its status, and the record
 * must be released with tgaDestroy in that case too.
 */
#include "gannet/support/GNImageTGA.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImageCodecs.h"

#include <cstdlib>
#include <cstring>

namespace gannet {

namespace {

const size_t kHeaderSize = 18;

// The result is signed, so sizes from 32768 up turn negative: 40000 reads as -25536, which
// tgaLoadBuffer then refuses.
int16_t readLittleEndian16(const unsigned char* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

// The file stores B, G, R[, A].
void swapRedAndBlue(unsigned char* pixel) {
    const unsigned char blue = pixel[0];
    pixel[0] = pixel[2];
    pixel[2] = blue;
}

// Where the pixels start: after the header, the image-ID field and a colour map, when there is one.
size_t pixelDataOffset(const unsigned char* data) {
    const size_t idLength = data[0];
    const bool hasColourMap = data[1] == 1;
    const size_t colourMapEntries = static_cast<size_t>(data[5] | data[6] << 8);
    const size_t colourMapEntryBytes = (static_cast<size_t>(data[7]) + 7) / 8;
    return kHeaderSize + idLength + (hasColourMap ? colourMapEntries * colourMapEntryBytes : 0);
}

// The caller has checked that the data holds every pixel.
void readUncompressed(tImageTGA* image, const unsigned char* data, size_t offset, size_t bytesPerPixel,
                      size_t pixelBytes) {
    std::memcpy(image->imageData, data + offset, pixelBytes);
    // Pixels of 8 and 16 bits have no separate red and blue bytes and stay as stored.
    if (image->pixelDepth >= 24) {
        for (size_t pixel = 0; pixel < pixelBytes; pixel += bytesPerPixel) {
            swapRedAndBlue(image->imageData + pixel);
        }
    }
    image->status = kTGAOk;
}

// Running out of bytes ends the reading early; the pixels not reached stay zero.
void readRunLength(tImageTGA* image, const unsigned char* data, size_t size, size_t offset,
                   size_t bytesPerPixel, size_t pixelCount) {
    unsigned char pixel[4] = {0, 0, 0, 0};
    size_t position = offset;
    unsigned runLeft = 0;
    bool repeated = false;
    auto readPixel = [&]() {
        // The position never passes the size, since the caller has checked the offset and each
        // step forward is checked first; the subtraction therefore cannot wrap.
        if (size - position < bytesPerPixel) {
            return false;
        }
        std::memcpy(pixel, data + position, bytesPerPixel);
        position += bytesPerPixel;
        if (image->pixelDepth >= 24) {
            // The swap is done on the local copy, so a repeated pixel is swapped once however
            // often it is written out.
            swapRedAndBlue(pixel);
        }
        return true;
    };
    for (size_t index = 0; index < pixelCount; ++index) {
        if (runLeft == 0) {
            if (position >= size) {
                break;
            }
            const unsigned char count = data[position++];
            repeated = (count & 0x80) != 0;
            // Holds the pixels still to come after this one. A byte of 0x82 leaves 130 - 128 = 2,
            // so one stored pixel is written three times; 0x02 also covers three pixels, but each
            // is read from the data. Packets may run across row ends, as the loop counts pixels
            // only.
            runLeft = repeated ? count - 128u : count;
            if (!readPixel()) {
                break;
            }
        } else {
            --runLeft;
            if (!repeated && !readPixel()) {
                break;
            }
        }
        std::memcpy(image->imageData + index * bytesPerPixel, pixel, bytesPerPixel);
    }
    image->status = kTGAOk;
}

void flipRows(tImageTGA* image, size_t bytesPerPixel) {
    const size_t rowBytes = bytesPerPixel * static_cast<size_t>(image->width);
    // At least one byte is requested because malloc(0) may return null, which would look like a
    // lack of memory.
    auto* scratch = static_cast<unsigned char*>(std::malloc(rowBytes > 0 ? rowBytes : 1));
    if (!scratch) {
        image->status = kTGAErrorMemory;
        return;
    }
    const size_t height = static_cast<size_t>(image->height);
    // Swaps rows from the outside in. With 5 rows, 0 changes with 4 and 1 with 3, and the middle
    // row stays where it is.
    for (size_t row = 0; row < height / 2; ++row) {
        unsigned char* top = image->imageData + row * rowBytes;
        unsigned char* bottom = image->imageData + (height - 1 - row) * rowBytes;
        std::memcpy(scratch, top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, scratch, rowBytes);
    }
    std::free(scratch);
    image->flipped = 0;
}

} // namespace

tImageTGA* tgaLoadBuffer(const unsigned char* data, size_t size) {
    if (!data || size == 0) {
        return nullptr;
    }
    // Zeroed memory leaves imageData null on the early returns below, so tgaDestroy can take those
    // records as well.
    auto* image = static_cast<tImageTGA*>(std::calloc(1, sizeof(tImageTGA)));
    if (!image) {
        return nullptr;
    }
    // A short header still yields the fields that are completely present: the type needs 3 bytes,
    // the size and depth need 17.
    if (size < kHeaderSize) {
        if (size >= 3) {
            image->type = data[2];
        }
        if (size >= 17) {
            image->width = readLittleEndian16(data + 12);
            image->height = readLittleEndian16(data + 14);
            image->pixelDepth = data[16];
        }
        image->status = kTGAErrorMemory;
        return image;
    }
    image->type = data[2];
    image->width = readLittleEndian16(data + 12);
    image->height = readLittleEndian16(data + 14);
    image->pixelDepth = data[16];
    image->flipped = (data[17] & 0x20) ? 1 : 0;

    if (image->type == 1) {
        image->status = kTGAErrorIndexedColor;
        return image;
    }
    if (image->type != 2 && image->type != 3 && image->type != 10) {
        image->status = kTGAErrorUnsupportedType;
        return image;
    }
    // Only whole bytes of 1 to 4 a pixel are read; 15-bit and wider pixels would be misread.
    if (image->pixelDepth != 8 && image->pixelDepth != 16 && image->pixelDepth != 24 &&
        image->pixelDepth != 32) {
        image->status = kTGAErrorUnsupportedType;
        return image;
    }
    // A negative size has no pixel buffer to hold it; a huge one is refused before it is allocated.
    if (image->width < 0 || image->height < 0 ||
        static_cast<uint64_t>(image->width) * static_cast<uint64_t>(image->height) > kGNMaxImagePixels) {
        image->status = kTGAErrorMemory;
        return image;
    }
    const size_t bytesPerPixel = image->pixelDepth / 8;
    const size_t pixelCount = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    const size_t pixelBytes = pixelCount * bytesPerPixel;
    const size_t offset = pixelDataOffset(data);
    // The offset is compared first, because the subtraction would wrap if it lay beyond the data.
    // The packed length of type 10 cannot be told from the header, so readRunLength checks as it
    // goes.
    if (offset > size || (image->type != 10 && size - offset < pixelBytes)) {
        image->status = kTGAErrorReadingPixels;
        return image;
    }
    // Zeroed so that pixels a shortened run-length file never reaches have a defined value. A
    // picture with a side of 0 gets one byte and thus a non-null buffer.
    image->imageData = static_cast<unsigned char*>(std::calloc(pixelBytes > 0 ? pixelBytes : 1, 1));
    if (!image->imageData) {
        image->status = kTGAErrorMemory;
        return image;
    }
    if (image->type == 10) {
        readRunLength(image, data, size, offset, bytesPerPixel, pixelCount);
    } else {
        readUncompressed(image, data, offset, bytesPerPixel, pixelBytes);
    }
    if (image->status == kTGAOk && image->flipped == 1) {
        flipRows(image, bytesPerPixel);
    }
    return image;
}

tImageTGA* tgaLoad(const char* path) {
    if (!path) {
        return nullptr;
    }
    unsigned long size = 0;
    unsigned char* bytes = GNFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
    // When no bytes were delivered this returns null, and the delete[] of a null pointer does
    // nothing. The record keeps its own copy of the pixels, so the file data can go at once.
    tImageTGA* image = tgaLoadBuffer(bytes, size);
    delete[] bytes;
    return image;
}

void tgaDestroy(tImageTGA* image) {
    if (!image) {
        return;
    }
    std::free(image->imageData);
    std::free(image);
}

void tgaConvertToGrayscale(tImageTGA* image) {
    if (!image || !image->imageData || image->pixelDepth == 8) {
        return;
    }
    // Fewer than three bytes a pixel would make the last pixel read past the buffer.
    const size_t bytesPerPixel = image->pixelDepth / 8;
    if (bytesPerPixel < 3 || image->width < 0 || image->height < 0) {
        return;
    }
    const size_t pixelCount = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
    // The new buffer is obtained before the old one is released, so a failed allocation leaves the
    // image as it was.
    auto* grey = static_cast<unsigned char*>(std::malloc(pixelCount > 0 ? pixelCount : 1));
    if (!grey) {
        return;
    }
    for (size_t i = 0; i < pixelCount; ++i) {
        const unsigned char* pixel = image->imageData + i * bytesPerPixel;
        // The weights add up to 1, so the sum stays in byte range; the fraction is dropped. R 100,
        // G 200, B 50 gives 30 + 118 + 5.5 = 153.5, stored as 153. A fourth byte is ignored, so
        // alpha is lost.
        grey[i] = static_cast<unsigned char>(0.3 * pixel[0] + 0.59 * pixel[1] + 0.11 * pixel[2]);
    }
    std::free(image->imageData);
    image->imageData = grey;
    image->pixelDepth = 8;
    image->type = 3;
}

} // namespace gannet
