/*
 * Turns files, encoded bytes, raw pixels or text into one owned pixel buffer with its size and
 * alpha flags, and writes that buffer out as PNG or JPEG. Loading a file resolves the name, reads
 * the bytes and passes them to the decoder the format selects; rendering a text opens a shared
 * font, measures, allocates and draws. Each successful path fills its buffer first and then hands
 * it to replaceData, which frees the old one. File loading reports through mFailureReason, which
 * stays empty when the file could not be read at all.
 */
#include "gannet/support/GNImage.h"

#include "gannet/platform/GNPlatformFont.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImageCodecs.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNTextLayout.h"

#include <webp/decode.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace gannet {

namespace {

// The director's content scale factor until the director exists to ask.
const float kContentScaleFactor = 1.0f;
// A font size of 0 or less asks for the platform's default size.
const float kDefaultFontSize = 12.0f;
const char* const kFallbackFontName = "MarkerFelt-Wide";

// A font the texts asked for by name and size, and whether it came from a file of the game's own.
struct OpenedFont {
    std::unique_ptr<GNPlatformFont> font;
    bool custom = false;
};

// Held while a text is laid out and drawn: the open fonts keep what they drew and are shared.
std::mutex gOpenFontsMutex;

// Opening a font asks fontconfig for it and runs the face's set-up; texts come in a handful of fonts and
// sizes, so each stays open, with the characters it has drawn, for the rest of the process. Null when no
// font at all can be had. Call with gOpenFontsMutex held.
OpenedFont* openFontFor(const char* fontName, float pointSize) {
    // Kept to the end of the process: fonts closed at exit could outlive the font library.
    static auto* opened = new std::map<std::pair<std::string, float>, OpenedFont>();
    // The key is the name asked for, not the font found, so a name that ends in a fallback is
    // searched for once. A null name is replaced first, because std::string cannot be built from
    // null.
    const std::pair<std::string, float> key(fontName ? fontName : "", pointSize);
    const auto known = opened->find(key);
    if (known != opened->end()) {
        return &known->second;
    }
    OpenedFont made;
    // The order is the system font of that name, the game's own font, the fallback name, then the
    // platform default. Only the second sets custom, which changes how the text is measured and
    // padded.
    made.font = gnOpenSystemFont(fontName, pointSize);
    if (!made.font) {
        made.font = gnOpenCustomFont(fontName, pointSize);
        made.custom = made.font != nullptr;
    }
    if (!made.font) {
        made.font = gnOpenSystemFont(kFallbackFontName, pointSize);
    }
    if (!made.font) {
        made.font = gnOpenDefaultSystemFont(pointSize);
    }
    if (!made.font) {
        return nullptr;
    }
    // Map entries do not move when others are added, so the pointer stays valid for later callers.
    return &opened->emplace(key, std::move(made)).first->second;
}
const int kJpegQuality = 100;

// Scales the colours by alpha in place; the 127 makes the division round to nearest, so 200 at
// alpha 128 gives (25600 + 127) / 255 = 100. A second run would darken the colours again, so the
// pixels must still be straight.
void premultiply(unsigned char* pixels, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i) {
        unsigned char* pixel = pixels + 4 * i;
        const unsigned alpha = pixel[3];
        for (int channel = 0; channel < 3; ++channel) {
            pixel[channel] = static_cast<unsigned char>((pixel[channel] * alpha + 127) / 255);
        }
    }
}

// PNG files hold straight alpha; the image's colours are taken as premultiplied.
std::vector<unsigned char> unpremultipliedCopy(const unsigned char* pixels, size_t pixelCount) {
    std::vector<unsigned char> copy(pixels, pixels + pixelCount * 4);
    for (size_t i = 0; i < pixelCount; ++i) {
        unsigned char* pixel = copy.data() + 4 * i;
        const unsigned alpha = pixel[3];
        for (int channel = 0; channel < 3; ++channel) {
            // Adding half of alpha rounds to nearest: 100 at alpha 128 gives (25500 + 64) / 128 =
            // 199. Alpha 0 gives black and avoids a division by zero.
            const unsigned value = alpha == 0 ? 0 : (pixel[channel] * 255 + alpha / 2) / alpha;
            // A colour above its alpha, such as 200 at alpha 100, would give 510 and is held at
            // 255.
            pixel[channel] = static_cast<unsigned char>(value > 255 ? 255 : value);
        }
    }
    return copy;
}

// Drops the fourth byte and leaves the colours as they are, so premultiplied white at alpha 128
// comes out as grey 128.
std::vector<unsigned char> rgbCopy(const unsigned char* rgba, size_t pixelCount) {
    std::vector<unsigned char> rgb(pixelCount * 3);
    for (size_t i = 0; i < pixelCount; ++i) {
        std::memcpy(&rgb[3 * i], rgba + 4 * i, 3);
    }
    return rgb;
}

// Empty pieces are kept: a final line feed adds an empty line, and an empty text gives one empty
// line, so the measuring loop runs at least once.
std::vector<std::u32string> splitAtLineFeeds(const std::u32string& text) {
    std::vector<std::u32string> lines;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find(U'\n', begin);
        if (end == std::u32string::npos) {
            lines.push_back(text.substr(begin));
            return lines;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// Only the low four bits count: kAlignTopRight, 0x12, masks to 2 and goes right. The vertical half
// has no effect on the drawing.
GNTextHorizontalAlignment horizontalAlignment(GNImage::ETextAlign alignMask) {
    switch (alignMask & 0x0F) {
    case 3:
        return GNTextHorizontalAlignment::Centre;
    case 2:
        return GNTextHorizontalAlignment::Right;
    default:
        return GNTextHorizontalAlignment::Left;
    }
}

} // namespace

GNImage::GNImage()
    : mWidth(0), mHeight(0), mBitsPerComponent(0), mNumberOfComponents(4), mData(nullptr), mHasAlpha(false),
      mPremultipliedAlpha(false) {}

GNImage::~GNImage() {
    delete[] mData;
}

// Takes ownership of data, which must come from new[] because it is later freed with delete[].
// Passing the buffer already held keeps it; null leaves the image without pixels.
void GNImage::replaceData(unsigned char* data) {
    if (mData != data) {
        delete[] mData;
    }
    mData = data;
}

bool GNImage::initWithImageFile(const char* path, EImageFormat imageType) {
    if (!path) {
        return false;
    }
    // Resolving the name uses the shared search settings and caches, so it stays on the main
    // thread and outside the thread-safe call.
    const std::string fullPath = GNFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (initWithImageFileThreadSafe(fullPath.c_str(), imageType)) {
        return true;
    }
    // A file that could not be read was named by its reader; one that was read is named here with the
    // decoder's reason, rather than showing up later as a texture of no size.
    if (!mFailureReason.empty()) {
        gnLogError("gannet: GNImage: cannot decode %s: %s", fullPath.c_str(), mFailureReason.c_str());
    }
    return false;
}

bool GNImage::initWithImageFileThreadSafe(const char* fullPath, EImageFormat imageType) {
    if (!fullPath) {
        return false;
    }
    unsigned long size = 0;
    unsigned char* bytes = GNFileUtils::sharedFileUtils()->getFileData(fullPath, "rb", &size);
    // Cleared only here, so a failed read leaves the reason empty and initWithImageFile logs
    // nothing more.
    mFailureReason.clear();
    // These two cases never reach initWithImageData, which would clear the reason set here.
    if (bytes && size == 0) {
        mFailureReason = "the file is empty";
    } else if (bytes && size > static_cast<unsigned long>(INT_MAX)) {
        mFailureReason = "the file is larger than 2 GiB";
    }
    // The length is handed on as an int.
    const bool decoded = bytes && size > 0 && size <= static_cast<unsigned long>(INT_MAX) &&
                         initWithImageData(bytes, static_cast<int>(size), imageType, 0, 0, 8);
    delete[] bytes;
    return decoded;
}

bool GNImage::initWithImageData(const void* data, int dataLength, EImageFormat format, int width, int height,
                                int bitsPerComponent) {
    mFailureReason.clear();
    if (!data || dataLength < 1) {
        mFailureReason = "no data";
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    const size_t length = static_cast<size_t>(dataLength);
    if (format == kFmtWebp) {
        return initWithWebpData(bytes, length);
    }
    if (format == kFmtRawData) {
        return initWithRawData(bytes, length, width, height, bitsPerComponent);
    }
    return initWithPlatformDecoder(bytes, length);
}

bool GNImage::initWithPlatformDecoder(const unsigned char* data, size_t length) {
    GNDecodedPixels decoded;
    if (!gnDecodeImageBytes(data, length, decoded, &mFailureReason)) {
        return false;
    }
    // Alpha 255 would change nothing, so opaque sources skip the loop; pixels already multiplied
    // must skip it too or they would darken twice.
    if (decoded.sourceHasAlpha && !decoded.premultiplied) {
        premultiply(decoded.pixels, static_cast<size_t>(decoded.width) * decoded.height);
    }
    mHeight = static_cast<uint16_t>(decoded.height);
    mWidth = static_cast<uint16_t>(decoded.width);
    mBitsPerComponent = 8;
    mNumberOfComponents = 4;
    // True even for an opaque source, because the buffer has four bytes a pixel and saving relies
    // on this flag to know that.
    mHasAlpha = true;
    mPremultipliedAlpha = decoded.sourceHasAlpha;
    replaceData(decoded.pixels);
    return true;
}

bool GNImage::initWithWebpData(const unsigned char* data, size_t length) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        mFailureReason = "WebP: the decoder cannot be set up";
        return false;
    }
    // Only the header is read here, so the stated size can be checked before memory is allocated
    // for it.
    if (WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK) {
        mFailureReason = "WebP: no image in the data";
        return false;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    if (!gnImageSizeFits(width, height)) {
        mFailureReason = gnImageSizeProblem(width, height);
        return false;
    }
    const size_t size = static_cast<size_t>(width) * height * 4;
    auto* buffer = new (std::nothrow) unsigned char[size];
    if (!buffer) {
        mFailureReason = "not enough memory for the pixels";
        return false;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.u.RGBA.rgba = buffer;
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = size;
    // The decoder writes straight into buffer. Marked as external, it is not freed by
    // WebPFreeDecBuffer, so it stays owned here until replaceData takes it or the failure branch
    // deletes it.
    config.output.is_external_memory = 1;

    mBitsPerComponent = 8;
    mWidth = static_cast<uint16_t>(width);
    mHeight = static_cast<uint16_t>(height);
    mHasAlpha = true;
    const bool decoded = WebPDecode(data, length, &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    if (!decoded) {
        mFailureReason = "WebP: the data cannot be decoded";
        delete[] buffer;
        // The width and height already describe the new picture, so the old pixels are dropped
        // rather than kept under a size that is not theirs.
        replaceData(nullptr);
        return false;
    }
    replaceData(buffer);
    return true;
}

bool GNImage::initWithRawData(const unsigned char* data, size_t length, int width, int height,
                              int bitsPerComponent) {
    if (!gnImageSizeFits(width, height)) {
        mFailureReason = gnImageSizeProblem(width, height);
        return false;
    }
    // The cast comes first so that the product is computed in size_t, not int. A 2 x 2 picture
    // needs 16 bytes; surplus input is ignored.
    const size_t size = static_cast<size_t>(width) * height * 4;
    // Copying width x height pixels out of a shorter buffer would read past its end.
    if (length < size) {
        mFailureReason = "fewer bytes than the pixels need";
        return false;
    }
    auto* buffer = new (std::nothrow) unsigned char[size];
    if (!buffer) {
        return false;
    }
    // The copy is finished before replaceData frees the old buffer, so data may be the image's own
    // pixels.
    std::memcpy(buffer, data, size);
    mBitsPerComponent = static_cast<uint32_t>(bitsPerComponent);
    mHeight = static_cast<uint16_t>(height);
    mWidth = static_cast<uint16_t>(width);
    mHasAlpha = true;
    replaceData(buffer);
    return true;
}

bool GNImage::initWithString(const char* text, unsigned int width, unsigned int height, ETextAlign alignMask,
                             const char* fontName, int fontSize, int outlineSize) {
    return initWithStringShadowStroke(text, width, height, alignMask, fontName, fontSize, outlineSize, 1, 1,
                                      1, false, 0, 0, 0, 0, false, 1, 1, 1, 1);
}

bool GNImage::initWithStringShadowStroke(const char* text, unsigned int width, unsigned int height,
                                         ETextAlign alignMask, const char* fontName, int fontSize,
                                         int outlineSize, float, float, float, bool, float, float, float,
                                         float, bool, float, float, float, float) {
    if (!text) {
        return false;
    }
    const float pointSize = fontSize > 0 ? static_cast<float>(fontSize) : kDefaultFontSize;
    std::lock_guard<std::mutex> fontLock(gOpenFontsMutex);
    OpenedFont* opened = openFontFor(fontName, pointSize);
    if (!opened) {
        return false;
    }
    const bool customFont = opened->custom;

    GNTextLayout layout(*opened->font);
    const std::u32string wholeText = gnDecodeUtf8(text);
    const float boxWidth = static_cast<float>(width);
    long long textWidth = 0;
    long long textHeight = 0;
    // System fonts are measured line by line: lines of 40 x 20 and 60 x 20 with no box width give
    // 60 x 40, the widest line and the summed heights.
    for (const std::u32string& line : splitAtLineFeeds(wholeText)) {
        const GNTextSize lineSize = customFont ? layout.measureSingleRun(wholeText)
                                               : layout.measure(line, width > 0 ? boxWidth : 0.0f);
        textWidth = std::max<long long>(textWidth, lineSize.width);
        if (width > 0 && width < static_cast<unsigned int>(lineSize.width)) {
            textHeight = lineSize.height;
            // A custom font's text was measured as a single run; when that is wider than the box,
            // the whole text is measured again within the box and the result replaces the totals.
            if (customFont) {
                const GNTextSize within = layout.measure(wholeText, boxWidth, static_cast<int>(height));
                textWidth = within.width;
                textHeight = within.height;
            }
        } else {
            textHeight += lineSize.height;
        }
    }
    const int pad = customFont ? static_cast<int>(std::ceil(4.0f * kContentScaleFactor)) : 0;
    // A box width of 100 with outline 2 and pad 4 gives 100 + 4 + 4 = 108. The sum is a long long,
    // so a huge width reaches the size check without wrapping round.
    const long long bitmapWidth = (width > 0 ? width : textWidth) + 2LL * outlineSize + pad;
    const long long bitmapHeight = (height > 0 ? height : textHeight) + 2LL * outlineSize + pad;
    if (!gnImageSizeFits(bitmapWidth, bitmapHeight)) {
        return false;
    }
    const int bitmapW = static_cast<int>(bitmapWidth);
    const int bitmapH = static_cast<int>(bitmapHeight);
    // The trailing parentheses zero the memory, so pixels the drawing does not touch stay
    // transparent.
    auto* buffer = new (std::nothrow) unsigned char[static_cast<size_t>(bitmapW) * bitmapH * 4]();
    if (!buffer) {
        return false;
    }

    const int inset = pad / 2;
    GNTextRect rect;
    // Takes the margins off again: a bitmap 108 wide gives back 100, placed 2 in from the edge.
    // The outline is not part of that offset; drawSpread receives it separately.
    rect.width = bitmapW - 2 * outlineSize - pad;
    rect.height = bitmapH - 2 * outlineSize - pad;
    rect.x = inset;
    rect.y = inset;
    // With a negative outline nothing is drawn, and the call still succeeds with a blank bitmap.
    if (outlineSize >= 0) {
        layout.drawSpread(wholeText, rect, horizontalAlignment(alignMask), buffer, bitmapW, bitmapH, outlineSize);
    }

    mHeight = static_cast<uint16_t>(bitmapH);
    mWidth = static_cast<uint16_t>(bitmapW);
    mBitsPerComponent = 8;
    mHasAlpha = true;
    mPremultipliedAlpha = false;
    mNumberOfComponents = 1;
    replaceData(buffer);
    return true;
}

bool GNImage::saveToFile(const char* filePath, bool toRGB, std::string* error) {
    // The test is case-sensitive and looks anywhere in the path: "a.png.bak" becomes a PNG,
    // "A.PNG" a JPEG. A null path is passed on for the next method to refuse.
    const bool png = filePath && std::strstr(filePath, ".png") != nullptr;
    return saveToFileInFormat(filePath, png ? kFmtPng : kFmtJpg, toRGB, error);
}

bool GNImage::saveToFileInFormat(const char* filePath, EImageFormat format, bool toRGB, std::string* error) {
    auto fail = [error](const char* reason) {
        if (error) {
            *error = reason;
        }
        return false;
    };
    if (!filePath) {
        return fail("no path given");
    }
    if (format != kFmtPng && format != kFmtJpg) {
        return fail("only PNG and JPEG pictures can be written");
    }
    if (!mData || mWidth == 0 || mHeight == 0) {
        return fail("the image is empty");
    }
    const bool png = format == kFmtPng;
    const size_t pixelCount = static_cast<size_t>(mWidth) * mHeight;
    std::vector<unsigned char> encoded;
    bool ok = false;
    // Only this branch keeps alpha: JPEG cannot hold it, and toRGB asks for it to be dropped.
    if (png && mHasAlpha && !toRGB) {
        const std::vector<unsigned char> straight = unpremultipliedCopy(mData, pixelCount);
        ok = gnEncodePng(straight.data(), mWidth, mHeight, true, encoded);
    } else {
        // An image without alpha already holds 3 bytes a pixel.
        std::vector<unsigned char> rgb;
        const unsigned char* pixels = mData;
        if (mHasAlpha) {
            // The copy is declared outside this block because pixels points into it until the
            // encoder returns.
            rgb = rgbCopy(mData, pixelCount);
            pixels = rgb.data();
        }
        ok = png ? gnEncodePng(pixels, mWidth, mHeight, false, encoded)
                 : gnEncodeJpeg(pixels, mWidth, mHeight, kJpegQuality, encoded);
    }
    if (!ok) {
        return fail(png ? "the picture cannot be encoded as PNG" : "the picture cannot be encoded as JPEG");
    }
    // Encoding is complete before the file is touched, so a picture that cannot be encoded leaves
    // an existing file as it was.
    return GNFileUtils::writeFileAtomically(filePath, encoded.data(), encoded.size(), error);
}

} // namespace gannet
