/*
 * Turns pixels from memory, images, rendered text and texture files into a GL texture, and draws
 * it as a single quad. Text becomes an image, the image is converted to one pixel format, and
 * initWithData either uploads the result or, with no GL context current, keeps a copy. That copy
 * goes up on the first getName call that finds a context, so GL work here reaches the texture
 * through getName rather than mName. Until then, changes to filters, wrapping and mipmaps are
 * recorded in the pending fields and applied with the upload. Two file-wide settings choose the
 * format for images with alpha and the alpha kind of PVR textures.
 */
#include "gannet/textures/GNTexture2D.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNString.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNImage.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNUtils.h"
#include "gannet/textures/GNTextureDXT.h"
#include "gannet/textures/GNTextureETC.h"
#include "gannet/textures/GNTexturePVR.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace gannet {

namespace {

// One row describes both how a format is reported to callers and how glTexImage2D is told to read
// its pixels.
struct PixelFormatRow {
    const char* name;
    // The nominal size that bitsPerPixelForFormat reports. Upload code must go through rowBytes
    // instead, because the two differ for RGB888.
    unsigned int bitsPerPixel;
    // 0 for the compressed formats, which have no plain upload.
    GLenum format;
    GLenum type;
};

// Indexed by GNTexture2DPixelFormat.
const PixelFormatRow kPixelFormats[] = {
    {"RGBA8888", 32, GL_RGBA, GL_UNSIGNED_BYTE},
    {"RGB888", 32, GL_RGB, GL_UNSIGNED_BYTE},
    {"RGB565", 16, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {"A8", 8, GL_ALPHA, GL_UNSIGNED_BYTE},
    {"I8", 8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {"AI88", 16, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {"RGBA4444", 16, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {"RGB5A1", 16, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {"PVRTC4", 4, 0, 0},
    {"PVRTC2", 2, 0, 0},
    {"DTX1", 4, 0, 0},
    {"DTX3", 8, 0, 0},
    {"DTX5", 8, 0, 0},
};
// The table has 13 rows, so formats 0 to 12 are known. A new enum value needs its row at the same
// position, since lookups index the table directly by the enum.
constexpr int kPixelFormatCount = static_cast<int>(sizeof(kPixelFormats) / sizeof(kPixelFormats[0]));

// Read each time an image with alpha is converted, so a change affects later textures and leaves
// existing ones as they are.
GNTexture2DPixelFormat defaultAlphaFormat = kGNTexture2DPixelFormat_RGBA8888;
bool pvrHavePremultipliedAlpha = false;

// The enum has a signed underlying type, so a value cast from a bad integer can be negative; both
// ends are tested before the table is indexed.
bool isKnownFormat(GNTexture2DPixelFormat format) {
    return format >= 0 && format < kPixelFormatCount;
}

// The range test must come first, because the second operand indexes the table.
bool isUploadableFormat(GNTexture2DPixelFormat format) {
    return isKnownFormat(format) && kPixelFormats[format].format != 0;
}

// GL assumes that each source row starts at a multiple of the unpack alignment. Picking an
// alignment that divides the row length means no padding is expected between tightly packed rows.
// A 3 pixel RGB888 row has 9 bytes and gives 1, 2 pixels have 6 bytes and give 2, and 5 RGBA8888
// pixels have 20 bytes and give 4.
GLint unpackAlignmentForRow(uint64_t bytesPerRow) {
    if (bytesPerRow % 8 == 0) {
        return 8;
    }
    if (bytesPerRow % 4 == 0) {
        return 4;
    }
    if (bytesPerRow % 2 == 1) {
        return 1;
    }
    return 2;
}

// RGB888 rows hold 3 bytes a pixel although the format counts 32 bits.
uint64_t rowBytes(GNTexture2DPixelFormat format, unsigned int pixelsWide) {
    const unsigned int bitsPerPixel = format == kGNTexture2DPixelFormat_RGB888 ? 24 : kPixelFormats[format].bitsPerPixel;
    // Widened before the multiplication, so a large width times the bit count does not wrap at 32
    // bits. Ten RGB888 pixels give 10 * 24 / 8 = 30 bytes.
    return static_cast<uint64_t>(pixelsWide) * bitsPerPixel / 8;
}

bool isPowerOfTwo(unsigned int value) {
    return gnNextPOT(value) == value;
}

// Truncates towards zero; negative and not-a-number sizes give 0 instead of an undefined conversion.
unsigned int wholePixels(float value) {
    // Written as a negated comparison because every comparison with a not-a-number value is false,
    // so such a value lands here too.
    if (!(value > 0.0f)) {
        return 0;
    }
    // As a float the largest unsigned int rounds up to 4294967296, so the test must be >=: that
    // value itself no longer fits the cast below.
    if (value >= static_cast<float>(std::numeric_limits<unsigned int>::max())) {
        return std::numeric_limits<unsigned int>::max();
    }
    return static_cast<unsigned int>(value);
}

// Truncates towards zero, so 12.8 becomes 12, and clamps to the range of int. Unlike wholePixels
// it lets negative sizes through.
int wholeFontSize(float value) {
    // Only a not-a-number value differs from itself.
    if (value != value) {
        return 0;
    }
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// Source pixels are R, G, B and, in images with alpha, A.
struct SourcePixels {
    const unsigned char* data;
    // Bytes from one pixel to the next: 4 with alpha, 3 without. The struct only points into the
    // image's buffer, which must outlive it.
    size_t stride;

    const unsigned char* at(size_t index) const { return data + index * stride; }
    // Images without alpha count as fully opaque, so the converters need no separate case for
    // them.
    unsigned int alpha(size_t index) const { return stride == 4 ? at(index)[3] : 255u; }
};

// Keeps the top 5, 6 and 5 bits of red, green and blue. The pixel (255, 128, 0) becomes 31 << 11 |
// 32 << 5 | 0, which is 0xFC00. The result is a native 16-bit value, as GL expects for its packed
// short types.
std::vector<uint16_t> toRGB565(const SourcePixels& source, size_t count) {
    std::vector<uint16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = source.at(i);
        out[i] = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
    }
    return out;
}

// Keeps the top 4 bits of each channel, red highest: (255, 128, 64, 255) becomes 0xF84F.
std::vector<uint16_t> toRGBA4444(const SourcePixels& source, size_t count) {
    std::vector<uint16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = source.at(i);
        out[i] = static_cast<uint16_t>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) |
                                       (source.alpha(i) >> 4));
    }
    return out;
}

// Keeps 5 bits a colour and a single alpha bit, so alpha is a threshold: 127 and below becomes 0,
// 128 and above becomes 1. The pixel (255, 128, 64, 200) becomes 0xFC11.
std::vector<uint16_t> toRGB5A1(const SourcePixels& source, size_t count) {
    std::vector<uint16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = source.at(i);
        out[i] = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) |
                                       (source.alpha(i) >> 7));
    }
    return out;
}

// Only alpha survives; the colour bytes are dropped. A source without alpha gives 255 throughout.
std::vector<unsigned char> toA8(const SourcePixels& source, size_t count) {
    std::vector<unsigned char> out(count);
    for (size_t i = 0; i < count; ++i) {
        out[i] = static_cast<unsigned char>(source.alpha(i));
    }
    return out;
}

// Repacks 4 byte pixels to 3 by skipping the alpha byte, since a GL_RGB upload expects no gap
// between pixels.
std::vector<unsigned char> toRGB888(const SourcePixels& source, size_t count) {
    std::vector<unsigned char> out(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = source.at(i);
        out[i * 3] = p[0];
        out[i * 3 + 1] = p[1];
        out[i * 3 + 2] = p[2];
    }
    return out;
}

} // namespace

GNTexture2D::GNTexture2D() = default;

GNTexture2D::~GNTexture2D() {
    if (mShaderProgram) {
        mShaderProgram->release();
    }
    // A texture whose upload is still pending never got a name and has nothing to delete in GL.
    if (mName) {
        gnGLDeleteTexture(mName);
    }
}

GNTexture2DPixelFormat GNTexture2D::getPixelFormat() const {
    return mPixelFormat;
}

unsigned int GNTexture2D::getPixelsWide() const {
    return mPixelsWide;
}

unsigned int GNTexture2D::getPixelsHigh() const {
    return mPixelsHigh;
}

// Completes a deferred upload once a context is current. It is const because the name and the
// pending state are mutable, so even a plain query for the name can create the GL texture and
// change the bound one.
uint32_t GNTexture2D::getName() const {
    if (mUploadPending && GNPlatformWindow::hasCurrentContext()) {
        // Cleared before the work so that the upload runs once. The upload itself uses mName
        // directly and does not come back through here.
        mUploadPending = false;
        // An empty buffer stands for null data given to initWithData, which GL takes as a request
        // for storage without contents.
        upload(mPendingPixels.empty() ? nullptr : mPendingPixels.data(), mPendingParams);
        if (mPendingMipmap) {
            // Relies on upload leaving the new texture bound.
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity
        // allocated for the life of the texture.
        std::vector<unsigned char>().swap(mPendingPixels);
    }
    return mName;
}

float GNTexture2D::getMaxS() const {
    return mMaxS;
}

void GNTexture2D::setMaxS(float maxS) {
    mMaxS = maxS;
}

float GNTexture2D::getMaxT() const {
    return mMaxT;
}

void GNTexture2D::setMaxT(float maxT) {
    mMaxT = maxT;
}

// A content width of 200 pixels at a scale factor of 2 is reported as 100 points.
GNSize GNTexture2D::getContentSize() const {
    return mContentSize / GNDirector::sharedDirector()->getContentScaleFactor();
}

GNGLProgram* GNTexture2D::getShaderProgram() const {
    return mShaderProgram;
}

void GNTexture2D::setShaderProgram(GNGLProgram* program) {
    gnAssignRetained(mShaderProgram, program);
}

// Prints mName rather than getName(), so that describing a texture does not trigger its deferred
// upload.
const char* GNTexture2D::description() const {
    return GNString::createWithFormat(
               "<GNTexture2D | Name = %u | Dimensions = %u x %u | Coordinates = (%.2f, %.2f)>", mName,
               mPixelsWide, mPixelsHigh, static_cast<double>(mMaxS), static_cast<double>(mMaxT))
        ->getCString();
}

// The pointer must come from malloc, calloc or realloc; null is accepted, as free ignores it.
void GNTexture2D::releaseData(void* data) {
    std::free(data);
}

// Returns the same pointer without copying, so ownership stays where it was.
void* GNTexture2D::keepData(void* data, unsigned int length) {
    (void)length;
    return data;
}

bool GNTexture2D::initWithData(const void* data, GNTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const GNSize& contentSize) {
    // A format without an upload would leave a texture that claims pixels it never got.
    if (!gnCheck(isUploadableFormat(pixelFormat), "NSInternalInconsistencyException")) {
        return false;
    }
    // Format and size must be stored before the upload, which reads them from the members rather
    // than from arguments.
    mContentSize = contentSize;
    mPixelFormat = pixelFormat;
    mPixelsWide = pixelsWide;
    mPixelsHigh = pixelsHigh;
    const gnTexParams linear = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    // Drops whatever an earlier initialisation left waiting, so its mipmap request and pixels
    // cannot be applied to the new contents.
    mPendingMipmap = false;
    std::vector<unsigned char>().swap(mPendingPixels);
    // Rules and layouts read sizes only: without a context the pixels wait for the first draw.
    mUploadPending = !GNPlatformWindow::hasCurrentContext();
    if (mUploadPending) {
        if (data) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            // Copies the pixels, because the caller may free its buffer as soon as this returns. A
            // 10 x 4 RGB565 texture copies 20 * 4 = 80 bytes, so the data must hold that many.
            mPendingPixels.assign(bytes, bytes + rowBytes(pixelFormat, pixelsWide) * pixelsHigh);
        }
        mPendingParams = linear;
    } else {
        upload(data, linear);
    }
    // The share of the texture that holds the picture: content 100 wide in a texture 128 wide
    // gives 0.78125. drawAtPoint multiplies by it to get back to 100.
    mMaxS = contentSize.width / static_cast<float>(pixelsWide);
    mMaxT = contentSize.height / static_cast<float>(pixelsHigh);
    // Raw pixels carry no alpha kind, so callers that know better must set the flag after this
    // returns.
    mHasPremultipliedAlpha = false;
    mHasMipmaps = false;

    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTexture));
    return true;
}

bool GNTexture2D::initWithImage(GNImage* image) {
    if (!image) {
        gnLogError("gannet: GNTexture2D. Can't create Texture. UIImage is nil");
        return false;
    }
    const unsigned int width = image->getWidth();
    const unsigned int height = image->getHeight();
    GNConfiguration* configuration = GNConfiguration::sharedConfiguration();
    const bool hasContext = GNPlatformWindow::hasCurrentContext();
    // A context that came after the view was set has not told its limits yet.
    if (hasContext && configuration->getMaxTextureSize() <= 0) {
        configuration->gatherGPUInfo();
    }
    const int maxTextureSize = configuration->getMaxTextureSize();
    // If the limit is still not positive after the query it counts as 0, and with a context any
    // image with a non-zero side is refused below.
    const unsigned int limit = maxTextureSize > 0 ? static_cast<unsigned int>(maxTextureSize) : 0;
    // Without a context the GPU's limit is unknown; the texture waits for one anyway.
    if (hasContext && (width > limit || height > limit)) {
        gnLogError("gannet: WARNING: Image (%u x %u) is bigger than the supported %d x %d", width, height,
                   maxTextureSize, maxTextureSize);
        return false;
    }
    return initPremultipliedATextureWithImage(image, width, height);
}

// Picks the format in a fixed order: one component gives A8 even if the image has alpha, then
// alpha gives the default alpha format, and opaque images get RGB888 or, below 8 bits a component,
// RGB565.
bool GNTexture2D::initPremultipliedATextureWithImage(GNImage* image, unsigned int pixelsWide,
                                                     unsigned int pixelsHigh) {
    if (!gnCheck(image != nullptr, "GNTexture2D: no image")) {
        return false;
    }
    const bool hasAlpha = image->hasAlpha();
    GNTexture2DPixelFormat format;
    if (image->getNumberOfComponents() == 1) {
        format = kGNTexture2DPixelFormat_A8;
    } else if (hasAlpha) {
        format = defaultAlphaFormat;
    } else if (image->getBitsPerComponent() >= 8) {
        format = kGNTexture2DPixelFormat_RGB888;
    } else {
        format = kGNTexture2DPixelFormat_RGB565;
    }

    // Widened before multiplying: with a 64-bit size_t, 65536 x 65536 stays 4294967296 instead of
    // wrapping to 0 and slipping past the check below.
    const size_t count = static_cast<size_t>(pixelsWide) * pixelsHigh;
    // GL would read the missing pixels from past the image's buffer.
    if (!gnCheck(count <= static_cast<size_t>(image->getWidth()) * image->getHeight(),
                 "GNTexture2D: the image holds fewer pixels than the texture")) {
        return false;
    }
    const SourcePixels source{image->getData(), static_cast<size_t>(hasAlpha ? 4 : 3)};
    const void* pixels = image->getData();
    // Declared outside the switch because the pixel pointer refers into one of these two buffers
    // until initWithData has uploaded or copied it.
    std::vector<uint16_t> shorts;
    std::vector<unsigned char> bytes;
    switch (format) {
    case kGNTexture2DPixelFormat_RGB565:
        shorts = toRGB565(source, count);
        pixels = shorts.data();
        break;
    case kGNTexture2DPixelFormat_A8:
        bytes = toA8(source, count);
        pixels = bytes.data();
        break;
    case kGNTexture2DPixelFormat_RGBA4444:
        shorts = toRGBA4444(source, count);
        pixels = shorts.data();
        break;
    case kGNTexture2DPixelFormat_RGB5A1:
        shorts = toRGB5A1(source, count);
        pixels = shorts.data();
        break;
    case kGNTexture2DPixelFormat_RGB888:
        // Reached with alpha only when RGB888 is the default alpha format. Data without alpha is
        // already 3 bytes a pixel and goes up straight from the image.
        if (hasAlpha) {
            bytes = toRGB888(source, count);
            pixels = bytes.data();
        }
        break;
    default:
        break;
    }

    const bool made = initWithData(pixels, format, pixelsWide, pixelsHigh,
                                   GNSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)));
    // Must follow initWithData, which resets the flag to false.
    mHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return made;
}

// Centred text at the top, with zero dimensions and no outline.
bool GNTexture2D::initWithString(const char* text, const char* fontName, float fontSize) {
    return initWithString(text, fontName, fontSize, GNSize(0, 0), kGNTextAlignmentCenter,
                          kGNVerticalTextAlignmentTop, 0);
}

// Packs its arguments into a font definition with white fill and hands it on. Shadow and stroke
// details are left unset, because the overload that takes the definition reads them only when the
// matching flag is on.
bool GNTexture2D::initWithString(const char* text, const char* fontName, float fontSize,
                                 const GNSize& dimensions, GNTextAlignment hAlignment,
                                 GNVerticalTextAlignment vAlignment, int outlineSize) {
    gnFontDefinition definition;
    definition.fontName = fontName ? fontName : "";
    definition.fontSize = wholeFontSize(fontSize);
    definition.outlineSize = outlineSize;
    definition.alignment = hAlignment;
    definition.verticalAlignment = vAlignment;
    definition.dimensions = dimensions;
    definition.fontFillColor = {255, 255, 255};
    definition.shadowEnabled = false;
    definition.strokeEnabled = false;
    return initWithString(text, definition);
}

bool GNTexture2D::initWithString(const char* text, const gnFontDefinition& textDefinition) {
    unsigned int verticalCode;
    switch (textDefinition.verticalAlignment) {
    case kGNVerticalTextAlignmentTop:
        verticalCode = 0x10;
        break;
    case kGNVerticalTextAlignmentCenter:
        verticalCode = 0x30;
        break;
    case kGNVerticalTextAlignmentBottom:
        verticalCode = 0x20;
        break;
    default:
        GNAssert(false, "Not supported alignment format!");
        return false;
    }
    // The right-aligned code doubles as the fallback for horizontal values that are neither left
    // nor centre; the vertical switch above rejects unknown values instead.
    unsigned int horizontalCode = 0x02;
    if (textDefinition.alignment == kGNTextAlignmentLeft) {
        horizontalCode = 0x01;
    } else if (textDefinition.alignment == kGNTextAlignmentCenter) {
        horizontalCode = 0x03;
    }
    // The vertical code sits in the high four bits and the horizontal one in the low four, so they
    // combine without overlap: top and centre give 0x10 | 0x03 = 0x13.
    const auto align = static_cast<GNImage::ETextAlign>(verticalCode | horizontalCode);

    const bool shadow = textDefinition.shadowEnabled;
    const bool stroke = textDefinition.strokeEnabled;
    const gnColor3B& fill = textDefinition.fontFillColor;
    const gnColor3B& strokeColor = textDefinition.strokeColor;
    auto* image = new GNImage();
    const bool rendered = image->initWithStringShadowStroke(
        text, wholePixels(textDefinition.dimensions.width), wholePixels(textDefinition.dimensions.height),
        align, textDefinition.fontName.c_str(), textDefinition.fontSize, textDefinition.outlineSize,
        fill.r / 255.0f, fill.g / 255.0f, fill.b / 255.0f, shadow,
        shadow ? textDefinition.shadowOffset.width : 0.0f, shadow ? textDefinition.shadowOffset.height : 0.0f,
        shadow ? textDefinition.shadowOpacity : 0.0f, shadow ? textDefinition.shadowBlur : 0.0f, stroke,
        stroke ? strokeColor.r / 255.0f : 0.0f, stroke ? strokeColor.g / 255.0f : 0.0f,
        stroke ? strokeColor.b / 255.0f : 0.0f, stroke ? textDefinition.strokeSize : 0.0f);
    // A failed rendering skips the texture step. The image can be released right after, since its
    // pixels have been uploaded or copied by then.
    const bool made = rendered && initWithImage(image);
    image->release();
    return made;
}

bool GNTexture2D::initWithPVRFile(const char* path) {
    auto* pvr = new GNTexturePVR();
    // On failure the loader has released itself.
    if (!pvr->initWithContentsOfFile(path)) {
        gnLogError("gannet: Couldn't load PVR image %s", ((path ? path : "")));
        return false;
    }
    // Set before the loader is released below, because mName goes on using the loader's GL name
    // after that.
    pvr->setRetainName(true);
    mName = pvr->getName();
    mMaxS = 1.0f;
    mMaxT = 1.0f;
    mPixelsWide = pvr->getWidth();
    mPixelsHigh = pvr->getHeight();
    mContentSize = GNSize(static_cast<float>(mPixelsWide), static_cast<float>(mPixelsHigh));
    // Taken from the global switch at load time, so the switch must be set before the file is
    // loaded.
    mHasPremultipliedAlpha = pvrHavePremultipliedAlpha;
    mPixelFormat = pvr->getFormat();
    mHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    pvr->release();
    return true;
}

bool GNTexture2D::initWithETCFile(const char* path) {
    auto* etc = new GNTextureETC();
    // This platform reads no ETC file.
    etc->initWithFile(path);
    gnLogError("gannet: Couldn't load ETC image %s", ((path ? path : "")));
    etc->release();
    return false;
}

bool GNTexture2D::initWithDXTFile(const char* path) {
    auto* dxt = new GNTextureDXT();
    const bool loaded = dxt->initWithFile(path);
    if (loaded) {
        mName = dxt->getName();
        mMaxS = 1.0f;
        mMaxT = 1.0f;
        mPixelsWide = dxt->getWidth();
        mPixelsHigh = dxt->getHeight();
        mContentSize = GNSize(static_cast<float>(mPixelsWide), static_cast<float>(mPixelsHigh));
        // DXT textures are flagged premultiplied unconditionally, while PVR textures follow a
        // switch.
        mHasPremultipliedAlpha = true;
        mPixelFormat = dxt->getPixelFormat();
    } else {
        gnLogError("gannet: Couldn't load DXT image %s", ((path ? path : "")));
    }
    dxt->release();
    return loaded;
}

// The drawn size is the picture part in pixels, not in points: 128 pixels at a maximum S of
// 0.78125 draw 100 units wide.
void GNTexture2D::drawAtPoint(const GNPoint& point) {
    const GLfloat width = static_cast<GLfloat>(mPixelsWide) * mMaxS;
    const GLfloat height = static_cast<GLfloat>(mPixelsHigh) * mMaxT;
    drawInRect(GNRect(point.x, point.y, width, height));
}

void GNTexture2D::drawInRect(const GNRect& rect) {
    GNQuadBatch::flushPending();
    if (!gnCheck(mShaderProgram != nullptr, "GNTexture2D: no shader program to draw with")) {
        return;
    }
    // Corners run bottom left, bottom right, top left, top right, the order a triangle strip
    // needs, and match the vertices below. T is largest at the bottom because the first uploaded
    // row, the top of the picture, lies at T = 0.
    const GLfloat coordinates[] = {0.0f, mMaxT, mMaxS, mMaxT, 0.0f, 0.0f, mMaxS, 0.0f};
    const GLfloat left = rect.origin.x;
    const GLfloat bottom = rect.origin.y;
    const GLfloat right = rect.origin.x + rect.size.width;
    const GLfloat top = rect.origin.y + rect.size.height;
    const GLfloat vertices[] = {left, bottom, right, bottom, left, top, right, top};

    gnGLEnableVertexAttribs(kGNVertexAttribFlag_Position | kGNVertexAttribFlag_TexCoords);
    mShaderProgram->use();
    mShaderProgram->setUniformsForBuiltins();
    // Binding through getName lets a texture made without a context upload itself on its first
    // draw.
    gnGLBindTexture2D(getName());
    // Both attributes point at arrays on the stack, which GL reads during glDrawArrays. That works
    // only while no GL_ARRAY_BUFFER is bound; otherwise GL would take the addresses as offsets
    // into the buffer.
    glVertexAttribPointer(kGNVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Both sides must be powers of two. The minifying filter is left alone, so call one of the alias
// or anti-alias setters afterwards to have the smaller levels sampled.
void GNTexture2D::generateMipmap() {
    GNAssert(isPowerOfTwo(mPixelsWide) && isPowerOfTwo(mPixelsHigh),
             "Mipmap texture only works in POT textures");
    // Set even when generation is deferred, so filters chosen before the upload already take the
    // mipmaps into account.
    mHasMipmaps = true;
    if (mUploadPending) {
        mPendingMipmap = true;
        return;
    }
    bind();
    glGenerateMipmap(GL_TEXTURE_2D);
}

void GNTexture2D::setTexParameters(const gnTexParams* texParams) {
    if (!gnCheck(texParams != nullptr, "GNTexture2D: no texture parameters")) {
        return;
    }
    // OpenGL ES 2.0 can repeat a texture only along power-of-two sizes; each axis is tested with
    // its own wrap mode.
    GNAssert((isPowerOfTwo(mPixelsWide) || texParams->wrapS == GL_CLAMP_TO_EDGE) &&
                 (isPowerOfTwo(mPixelsHigh) || texParams->wrapT == GL_CLAMP_TO_EDGE),
             "GL_CLAMP_TO_EDGE should be used in NPOT dimensions");
    if (mUploadPending) {
        mPendingParams = *texParams;
        return;
    }
    bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams->minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams->magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams->wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams->wrapT));
}

// Changes the two filters and leaves the wrap modes as they were, in the pending parameters as
// well as on a live texture.
void GNTexture2D::setFilters(uint32_t minFilter, uint32_t magFilter) {
    if (mUploadPending) {
        mPendingParams.minFilter = minFilter;
        mPendingParams.magFilter = magFilter;
        return;
    }
    bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
}

void GNTexture2D::setAntiAliasTexParameters() {
    // A mipmap filter on a texture without all its levels makes it incomplete, and it would sample
    // as black, hence the test. Magnification has no mipmap variants, so its filter is the same
    // either way.
    setFilters(mHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR);
}

void GNTexture2D::setAliasTexParameters() {
    setFilters(mHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST, GL_NEAREST);
}

const char* GNTexture2D::stringForFormat() const {
    if (isKnownFormat(mPixelFormat)) {
        return kPixelFormats[mPixelFormat].name;
    }
    gnLogError("stringForFormat: %d, cannot give useful result", static_cast<int>(mPixelFormat));
    GNAssert(false, "unrecognized pixel format");
    return nullptr;
}

unsigned int GNTexture2D::bitsPerPixelForFormat() const {
    return bitsPerPixelForFormat(mPixelFormat);
}

// RGB888 is reported as 32 bits, although its rows are uploaded at 24 bits a pixel.
unsigned int GNTexture2D::bitsPerPixelForFormat(GNTexture2DPixelFormat format) const {
    if (isKnownFormat(format)) {
        return kPixelFormats[format].bitsPerPixel;
    }
    gnLogError("bitsPerPixelForFormat: %d, cannot give useful result", static_cast<int>(format));
    GNAssert(false, "unrecognized pixel format");
    return std::numeric_limits<unsigned int>::max();
}

// Takes effect at the next image conversion. With a compressed format, initWithData returns false
// for images that would use it.
void GNTexture2D::setDefaultAlphaPixelFormat(GNTexture2DPixelFormat format) {
    defaultAlphaFormat = format;
}

GNTexture2DPixelFormat GNTexture2D::defaultAlphaPixelFormat() {
    return defaultAlphaFormat;
}

void GNTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    pvrHavePremultipliedAlpha = haveAlphaPremultiplied;
}

void GNTexture2D::bind() const {
    gnGLBindTexture2D(getName());
}

// Needs a current context and an uploadable format, which its callers ensure: initWithData checks
// both, and getName runs it only for pixels initWithData accepted. It leaves the new texture
// bound.
void GNTexture2D::upload(const void* pixels, const gnTexParams& params) const {
    const PixelFormatRow& row = kPixelFormats[mPixelFormat];
    // Must be set before glTexImage2D, which uses it to find the start of each row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentForRow(rowBytes(mPixelFormat, mPixelsWide)));
    // A reload gives the texture a new name; the old one would otherwise never be freed.
    if (mName != 0) {
        gnGLDeleteTexture(mName);
        mName = 0;
    }
    glGenTextures(1, &mName);
    gnGLBindTexture2D(mName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
    // The internal format repeats the pixel format because OpenGL ES 2.0 requires the two to
    // match.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(row.format), static_cast<GLsizei>(mPixelsWide),
                 static_cast<GLsizei>(mPixelsHigh), 0, row.format, row.type, pixels);
}

} // namespace gannet
