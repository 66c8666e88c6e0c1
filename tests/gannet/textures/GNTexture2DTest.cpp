/*
 * Tests how a texture is made from raw bytes, images and rendered text, how its GL parameters are
 * set, and how it draws. Most tests create a texture, then read its texels, GL state or window
 * pixels back and compare them with values worked out by hand. Failed asserts in the tested code
 * are logged and execution goes on, so the error tests capture the log and check the exact state
 * left behind. The default alpha format, the content scale factor and the GL bindings are shared
 * state, which makes the order of calls matter.
 */
#include "gannet/textures/GNTexture2D.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/TextureFixture.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Bytes;
using kmtest::Rgba;
using testing::HasSubstr;

namespace {

const char* const kFont = "DejaVu Sans";

// Keeps the textures and images that a test creates and drops one reference to each at the end,
// even when an ASSERT leaves the test early. Objects a test releases itself must not be put in
// these lists, or they would be released twice.
class GNTexture2DTest : public kmtest::TextureFixture {
protected:
    void TearDown() override {
        // Releasing a texture deletes its GL name, so this runs before the base fixture is torn
        // down.
        for (GNTexture2D* texture : mTextures) {
            texture->release();
        }
        for (GNImage* image : mImages) {
            image->release();
        }
        TextureFixture::TearDown();
    }

    GNTexture2D* newTexture() {
        // The new object's single reference belongs to the list; the pointer handed out is only
        // borrowed.
        mTextures.push_back(new GNTexture2D());
        return mTextures.back();
    }

    // Released at the end of the test.
    GNImage* rawImage(const Bytes& rgba, int width, int height) {
        auto* image = new GNImage();
        // The bytes are tightly packed RGBA with 8 bits a channel, so the buffer should hold width
        // * height * 4 bytes.
        EXPECT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), GNImage::kFmtRawData,
                                             width, height, 8));
        mImages.push_back(image);
        return image;
    }

    // Reads from whatever texture is bound at the moment, so the caller has to bind the one it
    // means first.
    static GLint boundParameter(GLenum parameter) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        return value;
    }

    std::vector<GNTexture2D*> mTextures;
    std::vector<GNImage*> mImages;
};

// An n-bit channel value as 8 bits, rounded as GL widens it.
int widen(unsigned int value, int bits) {
    // For 4 bits the maximum is 15, so 3 becomes 3 * 255 / 15 = 51. For 5 bits it is 31, so 2
    // becomes 16.45 and rounds to 16.
    const double maximum = static_cast<double>((1u << bits) - 1);
    return static_cast<int>(std::lround(value * 255.0 / maximum));
}

// Four bits each from the top down: 0x1357 splits into 1, 3, 5 and 7, which widen to 17, 51, 85
// and 119.
Rgba fromRGBA4444(uint16_t v) {
    return {widen(v >> 12, 4), widen((v >> 8) & 0xF, 4), widen((v >> 4) & 0xF, 4), widen(v & 0xF, 4)};
}
// Red, green and blue take five bits each from the top and alpha is the lowest bit, so it widens
// to either 0 or 255.
Rgba fromRGB5A1(uint16_t v) {
    return {widen(v >> 11, 5), widen((v >> 6) & 0x1F, 5), widen((v >> 1) & 0x1F, 5), widen(v & 1, 1)};
}
// Green has six bits, the others five. There is no alpha, so the texel reads back as opaque.
Rgba fromRGB565(uint16_t v) {
    return {widen(v >> 11, 5), widen((v >> 5) & 0x3F, 6), widen(v & 0x1F, 5), 255};
}

} // namespace

TEST_F(GNTexture2DTest, ImagePixelsAreConvertedToTheDefaultAlphaFormat) {
    // Opaque red, then a colour whose channels all differ, so a channel in the wrong bits shows.
    const Bytes source = {255, 0, 0, 255, 0x12, 0x34, 0x56, 0x78};
    struct Case {
        GNTexture2DPixelFormat format;
        Rgba (*decode)(uint16_t);
        uint16_t red;
        uint16_t mixed;
    };
    // The packed values keep the high bits of each channel. For RGB565, 0x12, 0x34 and 0x56 shift
    // down to 2, 13 and 10, which pack to 0x1000 + 0x01A0 + 0x000A = 0x11AA. In RGB5A1 the alpha
    // 0x78 is below 128, so its one bit is 0.
    const Case cases[] = {
        {kGNTexture2DPixelFormat_RGBA4444, fromRGBA4444, 0xF00F, 0x1357},
        {kGNTexture2DPixelFormat_RGB5A1, fromRGB5A1, 0xF801, 0x1194},
        {kGNTexture2DPixelFormat_RGB565, fromRGB565, 0xF800, 0x11AA},
    };
    GNImage* image = rawImage(source, 2, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // This setting is static and is looked up when the image is turned into a texture, so it
        // has to be set before initWithImage.
        GNTexture2D::setDefaultAlphaPixelFormat(c.format);
        GNTexture2D* texture = newTexture();
        ASSERT_TRUE(texture->initWithImage(image));
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        const std::vector<uint8_t> pixels = readTexture(texture->getName(), 2, 1);
        // A difference of 1 is allowed because the driver may round the widened channel
        // differently.
        expectNear(texel(pixels, 2, 0, 0), c.decode(c.red), 1, "red");
        expectNear(texel(pixels, 2, 1, 0), c.decode(c.mixed), 1, "mixed");
    }

    GNTexture2D::setDefaultAlphaPixelFormat(kGNTexture2DPixelFormat_RGBA8888);
    GNTexture2D* exact = newTexture();
    ASSERT_TRUE(exact->initWithImage(image));
    const std::vector<uint8_t> pixels = readTexture(exact->getName(), 2, 1);
    expectNear(texel(pixels, 2, 1, 0), {0x12, 0x34, 0x56, 0x78}, 0, "RGBA8888 keeps the bytes");

    // RGB888 drops the alpha byte of every source pixel.
    GNTexture2D::setDefaultAlphaPixelFormat(kGNTexture2DPixelFormat_RGB888);
    GNTexture2D* rgb = newTexture();
    ASSERT_TRUE(rgb->initWithImage(image));
    const std::vector<uint8_t> rgbPixels = readTexture(rgb->getName(), 2, 1);
    expectNear(texel(rgbPixels, 2, 1, 0), {0x12, 0x34, 0x56, 255}, 0, "RGB888");
}

TEST_F(GNTexture2DTest, ImageTextureHasTheImagesSizeAndAlphaKind) {
    // A decoded PNG with alpha comes premultiplied; raw pixels do not.
    kmtest::TemporaryFolder folder;
    const std::string png = folder.path("half.png");
    ASSERT_TRUE(rawImage(Bytes(5 * 3 * 4, 128), 5, 3)->saveToFile(png.c_str(), false));
    auto* decoded = new GNImage();
    // Handed to the fixture before it is initialised, so that it is released even if the next
    // ASSERT ends the test.
    mImages.push_back(decoded);
    ASSERT_TRUE(decoded->initWithImageFile(png.c_str()));
    GNImage* raw = rawImage(Bytes(5 * 3 * 4, 128), 5, 3);

    for (GNImage* image : {decoded, raw}) {
        SCOPED_TRACE(image == decoded ? "decoded" : "raw");
        GNTexture2D* texture = newTexture();
        ASSERT_TRUE(texture->initWithImage(image));
        EXPECT_EQ(texture->getPixelsWide(), 5u);
        EXPECT_EQ(texture->getPixelsHigh(), 3u);
        // 5 x 3 is not a power of two, and a maximum of 1 shows that the texture was not padded up
        // to 8 x 4.
        EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
        EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);
        EXPECT_EQ(texture->hasPremultipliedAlpha(), image == decoded);
        EXPECT_FALSE(texture->hasMipmaps());
        EXPECT_EQ(texture->getShaderProgram(),
                  GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTexture));
    }
}

TEST_F(GNTexture2DTest, UnpackAlignmentFollowsTheRowSize) {
    struct Case {
        GNTexture2DPixelFormat format;
        unsigned int width;
        GLint alignment;
    };
    // The alignment expected is the largest of 8, 4, 2 and 1 that divides the bytes in a row.
    // Twelve bytes divide by 4 but not by 8, and nine only by 1.
    const Case cases[] = {
        {kGNTexture2DPixelFormat_RGB888, 3, 1},   // 9 bytes a row
        {kGNTexture2DPixelFormat_RGBA8888, 2, 8}, // 8
        {kGNTexture2DPixelFormat_RGB565, 3, 2},   // 6
        {kGNTexture2DPixelFormat_A8, 4, 4},       // 4
        {kGNTexture2DPixelFormat_AI88, 6, 4},     // 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Bytes data(64, 0);
        // Each case starts from GL's default of 4 and not from what the case before it left.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        GNTexture2D* texture = newTexture();
        ASSERT_TRUE(texture->initWithData(data.data(), c.format, c.width, 2, GNSize(1, 1)));
        EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), c.alignment);
    }

    // Rows of 9 bytes follow each other without padding.
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    GNTexture2D* texture = newTexture();
    // With an alignment of 4, GL would step 12 bytes from row to row and begin the second row at
    // 40, 50, 60. The right start is byte 9, which holds 10, 20, 30.
    ASSERT_TRUE(texture->initWithData(rgb.data(), kGNTexture2DPixelFormat_RGB888, 3, 2, GNSize(3, 2)));
    const std::vector<uint8_t> pixels = readTexture(texture->getName(), 3, 2);
    expectNear(texel(pixels, 3, 2, 0), {0, 0, 255, 255}, 0, "end of the first row");
    expectNear(texel(pixels, 3, 0, 1), {10, 20, 30, 255}, 0, "start of the second row");
    expectNear(texel(pixels, 3, 2, 1), {70, 80, 90, 255}, 0, "end of the second row");
}

TEST_F(GNTexture2DTest, DataTextureCoordinatesComeFromTheContentSize) {
    GNTexture2D* texture = newTexture();
    // A null pointer reserves the storage without filling it. The usable part is 100 of 128 by 50
    // of 64, and both ratios come to 0.78125.
    ASSERT_TRUE(texture->initWithData(nullptr, kGNTexture2DPixelFormat_RGBA8888, 128, 64, GNSize(100, 50)));
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_FLOAT_EQ(texture->getMaxS(), 0.78125f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 0.78125f);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().width, 100.0f);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(std::string(texture->description()),
              "<GNTexture2D | Name = " + std::to_string(texture->getName()) +
                  " | Dimensions = 128 x 64 | Coordinates = (0.78, 0.78)>");

    // The size in pixels stays 100 x 50, while the size in points is divided by the factor. The
    // director is shared, so the factor is put back to 1 at the end.
    GNDirector::sharedDirector()->setContentScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 50.0f);
    EXPECT_FLOAT_EQ(texture->getContentSize().height, 25.0f);
    GNDirector::sharedDirector()->setContentScaleFactor(1.0f);
}

TEST_F(GNTexture2DTest, FormatsWithoutAnUploadAreRefused) {
    for (int format : {static_cast<int>(kGNTexture2DPixelFormat_DXT1), 13, -1, 99}) {
        SCOPED_TRACE(format);
        GNTexture2D* texture = newTexture();
        kmtest::LogCapture log;
        // The refusal has to come before any state is stored: name and size both stay 0.
        EXPECT_FALSE(
            texture->initWithData(nullptr, static_cast<GNTexture2DPixelFormat>(format), 4, 4, GNSize(4, 4)));
        EXPECT_THAT(log.take(),
                    HasSubstr("Gannet: Error: Assert failed: NSInternalInconsistencyException\n"));
        EXPECT_EQ(texture->getName(), 0u);
        EXPECT_EQ(texture->getPixelsWide(), 0u);
    }

    // A compressed default alpha format has no conversion either, so the image makes no texture.
    GNTexture2D::setDefaultAlphaPixelFormat(kGNTexture2DPixelFormat_PVRTC4);
    GNTexture2D* texture = newTexture();
    kmtest::LogCapture log;
    EXPECT_FALSE(texture->initWithImage(rawImage(Bytes(16, 1), 2, 2)));
    EXPECT_THAT(log.take(), HasSubstr("NSInternalInconsistencyException"));
}

TEST_F(GNTexture2DTest, ImageErrors) {
    const int limit = GNConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(limit, 0);
    ASSERT_LT(limit, 65535) << "the image could not be made wider than the limit";
    // One pixel wider than the driver allows but only one row high, which keeps the buffer small.
    GNImage* wide = rawImage(Bytes(static_cast<size_t>(limit + 1) * 4, 9), limit + 1, 1);
    GNTexture2D* texture = newTexture();
    {
        kmtest::LogCapture log;
        // The same texture serves all the failing calls here, since a refused init leaves it
        // without a GL name.
        EXPECT_FALSE(texture->initWithImage(wide));
        const std::string max = std::to_string(limit);
        EXPECT_EQ(log.take(), "Gannet: Error: gannet: WARNING: Image (" + std::to_string(limit + 1) +
                                  " x 1) is bigger than the supported " + max + " x " + max + "\n");
        EXPECT_EQ(texture->getName(), 0u);
    }
    {
        kmtest::LogCapture log;
        EXPECT_FALSE(texture->initWithImage(nullptr));
        EXPECT_EQ(log.take(), "Gannet: Error: gannet: GNTexture2D. Can't create Texture. UIImage is nil\n");
    }
    {
        // The texture would need more pixels than the image holds.
        kmtest::LogCapture log;
        // 4 x 4 needs 16 pixels and the image has 4, so going ahead would read beyond its data.
        EXPECT_FALSE(texture->initPremultipliedATextureWithImage(rawImage(Bytes(16, 1), 2, 2), 4, 4));
        EXPECT_THAT(log.take(), HasSubstr("Assert failed"));
    }
}

TEST_F(GNTexture2DTest, TextTexturesAreA8AndAsLargeAsTheRenderedText) {
    // Text ignores the default alpha format; a different one is set here to show it.
    GNTexture2D::setDefaultAlphaPixelFormat(kGNTexture2DPixelFormat_RGBA4444);
    GNImage reference;
    ASSERT_TRUE(reference.initWithString("Kestrel", 0, 0, GNImage::kAlignTop, kFont, 24));

    GNTexture2D* texture = newTexture();
    // The size matches an image rendered at 24, so the fraction of 24.9 is cut off and not rounded
    // up to 25.
    ASSERT_TRUE(texture->initWithString("Kestrel", kFont, 24.9f));
    EXPECT_EQ(texture->getPixelFormat(), kGNTexture2DPixelFormat_A8);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPixelsWide(), reference.getWidth());
    EXPECT_EQ(texture->getPixelsHigh(), reference.getHeight());

    gnFontDefinition definition;
    definition.fontName = kFont;
    definition.fontSize = 20;
    definition.dimensions = GNSize(200.7f, 40.2f);
    definition.alignment = kGNTextAlignmentRight;
    definition.verticalAlignment = kGNVerticalTextAlignmentBottom;
    definition.shadowEnabled = true;
    definition.shadowOffset = GNSize(2, -2);
    definition.strokeEnabled = true;
    definition.strokeColor = {255, 0, 0};
    definition.strokeSize = 1;
    GNTexture2D* boxed = newTexture();
    ASSERT_TRUE(boxed->initWithString("Box", definition));
    // The box is cut down to whole pixels, 200.7 to 200 and 40.2 to 40, and neither the shadow nor
    // the stroke makes the texture larger than the box.
    EXPECT_EQ(boxed->getPixelsWide(), 200u);
    EXPECT_EQ(boxed->getPixelsHigh(), 40u);
}

TEST_F(GNTexture2DTest, TextErrors) {
    GNTexture2D* texture = newTexture();
    {
        kmtest::LogCapture log;
        // The vertical alignment 3 is cast from a plain number to get a value that has no
        // supported position.
        EXPECT_FALSE(texture->initWithString("Text", kFont, 20, GNSize(0, 0), kGNTextAlignmentLeft,
                                             static_cast<GNVerticalTextAlignment>(3)));
        EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: Not supported alignment format!\n");
    }
    {
        kmtest::LogCapture log;
        EXPECT_FALSE(texture->initWithString(nullptr, kFont, 20));
        EXPECT_EQ(texture->getName(), 0u);
    }
    {
        // Negative and absurd boxes are not converted to unsigned sizes undefinedly.
        gnFontDefinition definition;
        definition.fontSize = 12;
        definition.dimensions = GNSize(-5, NAN);
        // A box that makes no sense does not stop the text from being rendered.
        EXPECT_TRUE(texture->initWithString("x", definition));
    }
}

TEST_F(GNTexture2DTest, FormatTextsAndBitsPerPixel) {
    struct Case {
        GNTexture2DPixelFormat format;
        const char* text;
        unsigned int bits;
    };
    // The text only labels a failing row. RGB888 counts as 32 bits here although its uploaded rows
    // use three bytes a pixel, so this number must not be used to work out row sizes.
    const Case cases[] = {
        {kGNTexture2DPixelFormat_RGBA8888, "RGBA8888", 32},
        {kGNTexture2DPixelFormat_RGB888, "RGB888", 32},
        {kGNTexture2DPixelFormat_RGB565, "RGB565", 16},
        {kGNTexture2DPixelFormat_A8, "A8", 8},
        {kGNTexture2DPixelFormat_I8, "I8", 8},
        {kGNTexture2DPixelFormat_AI88, "AI88", 16},
        {kGNTexture2DPixelFormat_RGBA4444, "RGBA4444", 16},
        {kGNTexture2DPixelFormat_RGB5A1, "RGB5A1", 16},
        {kGNTexture2DPixelFormat_PVRTC4, "PVRTC4", 4},
        {kGNTexture2DPixelFormat_PVRTC2, "PVRTC2", 2},
        {kGNTexture2DPixelFormat_DXT1, "DTX1", 4},
        {kGNTexture2DPixelFormat_DXT3, "DTX3", 8},
        {kGNTexture2DPixelFormat_DXT5, "DTX5", 8},
    };
    GNTexture2D texture;
    for (const Case& c : cases) {
        EXPECT_EQ(texture.bitsPerPixelForFormat(c.format), c.bits) << c.text;
    }
    // A texture that was never initialised reports this format.
    EXPECT_STREQ(texture.stringForFormat(), "RGBA8888");

    kmtest::LogCapture log;
    // An unknown format gives -1 as an unsigned number, so a caller that multiplies by the result
    // without checking gets a huge size.
    EXPECT_EQ(texture.bitsPerPixelForFormat(static_cast<GNTexture2DPixelFormat>(42)), 0xFFFFFFFFu);
    EXPECT_EQ(log.take(), "Gannet: Error: bitsPerPixelForFormat: 42, cannot give useful result\n"
                          "Gannet: Error: Assert failed: unrecognized pixel format\n");
}

TEST_F(GNTexture2DTest, TexParametersWarnAboutRepeatOnNPOTAndStillApply) {
    struct Case {
        unsigned int width, height;
        GLenum wrapS, wrapT;
        bool warns;
    };
    // Each direction is judged alone: a side that is not a power of two needs GL_CLAMP_TO_EDGE in
    // its own direction only. At 100 x 64, repeating in T is fine because 64 is a power of two and
    // S is clamped.
    const Case cases[] = {
        {100, 100, GL_REPEAT, GL_REPEAT, true},         {100, 64, GL_CLAMP_TO_EDGE, GL_REPEAT, false},
        {64, 100, GL_REPEAT, GL_CLAMP_TO_EDGE, false},  {64, 100, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, true},
        {64, 64, GL_REPEAT, GL_MIRRORED_REPEAT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        GNTexture2D* texture = newTexture();
        ASSERT_TRUE(texture->initWithData(nullptr, kGNTexture2DPixelFormat_RGBA8888, c.width, c.height,
                                          GNSize(static_cast<float>(c.width), static_cast<float>(c.height))));
        // The order is min filter, mag filter, wrap S, wrap T.
        const gnTexParams params = {GL_NEAREST, GL_NEAREST, c.wrapS, c.wrapT};
        kmtest::LogCapture log;
        texture->setTexParameters(&params);
        EXPECT_EQ(log.take(), c.warns
                                  ? "Gannet: Error: Assert failed: GL_CLAMP_TO_EDGE should be used in NPOT "
                                    "dimensions\n"
                                  : "");
        // The parameters are read from the bound texture, so it is bound again before the checks.
        // They must have arrived even in the cases that warn.
        gnGLBindTexture2D(texture->getName());
        EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), static_cast<GLint>(c.wrapS));
        EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_T), static_cast<GLint>(c.wrapT));
    }
}

TEST_F(GNTexture2DTest, FilteringFollowsMipmapsAndLeavesTheWrapModes) {
    GNTexture2D* texture = newTexture();
    ASSERT_TRUE(texture->initWithData(nullptr, kGNTexture2DPixelFormat_RGBA8888, 64, 32, GNSize(64, 32)));
    gnGLBindTexture2D(texture->getName());
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    texture->setAliasTexParameters();
    // Without mipmaps the min filter has to be a plain one. A mipmap filter on a texture without
    // its smaller levels would make it incomplete, and GL would sample it as black.
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    {
        kmtest::LogCapture log;
        texture->generateMipmap();
        EXPECT_EQ(log.take(), "");
    }
    EXPECT_TRUE(texture->hasMipmaps());
    // The filter is set again after the mipmaps exist, and now the min filter takes the mipmap
    // variant. The wrap modes set at creation must survive all these calls.
    texture->setAliasTexParameters();
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

    // Not a power of two: reported, then built anyway.
    GNTexture2D* npot = newTexture();
    ASSERT_TRUE(npot->initWithData(nullptr, kGNTexture2DPixelFormat_RGBA8888, 48, 32, GNSize(48, 32)));
    kmtest::LogCapture log;
    npot->generateMipmap();
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: Mipmap texture only works in POT textures\n");
    EXPECT_TRUE(npot->hasMipmaps());
}

TEST_F(GNTexture2DTest, ShaderProgramIsRetainedUntilReplaced) {
    GNGLProgram* program = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionColor);
    const uint32_t before = program->retainCount();
    // Created directly and not through newTexture, because this test drops the last reference
    // itself.
    auto* texture = new GNTexture2D();
    texture->setShaderProgram(program);
    EXPECT_EQ(program->retainCount(), before + 1);
    texture->setShaderProgram(program);
    // Setting the same program twice must not count twice, or the program would never be freed.
    EXPECT_EQ(program->retainCount(), before + 1);
    texture->setShaderProgram(nullptr);
    EXPECT_EQ(program->retainCount(), before);
    texture->setShaderProgram(program);
    texture->release();
    // Destroying the texture gives back the reference it still held.
    EXPECT_EQ(program->retainCount(), before);
}

TEST_F(GNTexture2DTest, ReleasingTheTextureDeletesItsGLName) {
    auto* texture = new GNTexture2D();
    ASSERT_TRUE(texture->initWithData(nullptr, kGNTexture2DPixelFormat_RGBA8888, 4, 4, GNSize(4, 4)));
    // The name is copied while the texture is alive, since the object cannot be asked after its
    // release.
    const GLuint name = texture->getName();
    EXPECT_TRUE(glIsTexture(name));
    texture->release();
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(GNTexture2DTest, DrawnQuadShowsTheTexelsUprightInEachFormat) {
    // Row 0 (the top of the picture): red, green; row 1: yellow, white.
    struct Case {
        GNTexture2DPixelFormat format;
        Bytes data;
    };
    // The 16-bit formats are listed low byte first, as a little-endian machine stores them: red in
    // RGB565 is 0xF800, so its bytes are 0x00, 0xF8.
    const Case cases[] = {
        {kGNTexture2DPixelFormat_RGBA8888,
         {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 0, 255, 255, 255, 255, 255}},
        {kGNTexture2DPixelFormat_RGB565, {0x00, 0xF8, 0xE0, 0x07, 0xE0, 0xFF, 0xFF, 0xFF}},
        {kGNTexture2DPixelFormat_RGBA4444, {0x0F, 0xF0, 0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        GNTexture2D* texture = newTexture();
        ASSERT_TRUE(texture->initWithData(c.data.data(), c.format, 2, 2, GNSize(2, 2)));
        // Two texels over 200 pixels take 100 pixels each, which puts their centres at 150 and
        // 250. Window y counts upwards, so the first row of data has to appear at y = 250.
        const std::vector<uint8_t> pixels = drawn(texture, GNRect(100, 100, 200, 200));
        kmtest::GLTestContext::saveForInspection("texture-quad-" + std::string(texture->stringForFormat()),
                                                 pixels, 480, 320);
        // Quadrant centres are texel centres, so linear filtering gives the texel itself.
        expectNear(windowPixel(pixels, 150, 250), {255, 0, 0, 255}, 2, "top left", 3);
        expectNear(windowPixel(pixels, 250, 250), {0, 255, 0, 255}, 2, "top right", 3);
        expectNear(windowPixel(pixels, 150, 150), {255, 255, 0, 255}, 2, "bottom left", 3);
        expectNear(windowPixel(pixels, 250, 150), {255, 255, 255, 255}, 2, "bottom right", 3);
        expectNear(windowPixel(pixels, 50, 50), {0, 0, 255, 255}, 0, "outside", 3);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GNTexture2DTest, DrawAtPointShowsOnlyTheContent) {
    // 128 x 64 pixels of which the first 100 x 50 are the red picture; the rest is green padding.
    Bytes data(128 * 64 * 4);
    for (size_t y = 0; y < 64; ++y) {
        for (size_t x = 0; x < 128; ++x) {
            const bool content = x < 100 && y < 50;
            // Rows follow each other without gaps, so the pixel at x = 0, y = 1 starts at byte 128
            // * 4 = 512.
            unsigned char* p = &data[(y * 128 + x) * 4];
            p[0] = content ? 255 : 0;
            p[1] = content ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    }
    GNTexture2D* texture = newTexture();
    ASSERT_TRUE(
        texture->initWithData(data.data(), kGNTexture2DPixelFormat_RGBA8888, 128, 64, GNSize(100, 50)));
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Replaces the background instead of blending with it, so the pixels read back are the
    // texture's own colours.
    gnGLBlendFunc(GL_ONE, GL_ZERO);
    // The 100 x 50 picture covers x from 20 to 120 and y from 30 to 80. A quad of the full 128 x
    // 64 would put green at (125, 50) and (60, 85), which have to stay blue.
    texture->drawAtPoint(GNPoint(20, 30));
    const std::vector<uint8_t> pixels = kmtest::GLTestContext::current().readPixels();
    expectNear(windowPixel(pixels, 22, 32), {255, 0, 0, 255}, 2, "bottom left corner", 3);
    expectNear(windowPixel(pixels, 117, 77), {255, 0, 0, 255}, 2, "top right corner", 3);
    expectNear(windowPixel(pixels, 125, 50), {0, 0, 255, 255}, 0, "right of the picture", 3);
    expectNear(windowPixel(pixels, 60, 85), {0, 0, 255, 255}, 0, "above the picture", 3);
}

TEST_F(GNTexture2DTest, DrawingWithoutAProgramIsReportedAndSkipped) {
    GNTexture2D texture;
    kmtest::LogCapture log;
    // The texture was never initialised and has no shader program; the call has to log the assert
    // and return.
    texture.drawAtPoint(GNPoint(0, 0));
    EXPECT_THAT(log.take(), HasSubstr("Assert failed"));
}

TEST_F(GNTexture2DTest, WithoutAContextTheTextureKeepsItsPixelsAndSettingsForTheFirstUseWithOne) {
    const Bytes data = {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 0, 255, 255, 255, 255, 255};
    // From here on no GL call can work, so creating the textures and setting the filter may only
    // record what is wanted.
    GNPlatformWindow::releaseCurrentContext();
    GNTexture2D* texture = newTexture();
    ASSERT_TRUE(texture->initWithData(data.data(), kGNTexture2DPixelFormat_RGBA8888, 2, 2, GNSize(2, 2)));
    texture->setAliasTexParameters();
    GNTexture2D* image = newTexture();
    ASSERT_TRUE(image->initWithImage(rawImage(data, 2, 2)));
    EXPECT_EQ(texture->getPixelsWide(), 2u);
    EXPECT_EQ(texture->getPixelsHigh(), 2u);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().width, 2.0f);
    EXPECT_EQ(image->getPixelsWide(), 2u);
    // Sizes are known at once, but a name of 0 shows that no GL texture exists yet.
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(image->getName(), 0u);

    // Called for its effect of making a context current again; the returned window is not needed.
    kmtest::GLTestContext::current();
    for (GNTexture2D* made : {texture, image}) {
        ASSERT_NE(made->getName(), 0u);
        // The exact bytes come back, so the pixels were held on to until a context was there.
        EXPECT_EQ(readTexture(made->getName(), 2, 2), data);
    }
    gnGLBindTexture2D(texture->getName());
    // The alias filter asked for without a context has been applied, and the wrap mode is the
    // usual one of a new texture.
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
