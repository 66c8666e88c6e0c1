/*
 * Exercises a sprite on its own and inside a batch node, from creation and frame handling to the
 * pixels it leaves in the window. Geometry and colour are mostly checked on the quad the sprite
 * computes; the drawing tests clear the window to blue, call draw and probe single pixels. In a
 * batch the quad lives in the batch's texture atlas: moves and visibility reach it at the next
 * batch draw, while colour is written straight away. Misuse is checked through captured log text,
 * so a capture has to be alive before the call that reports.
 */
#include "gannet/sprite_nodes/GNSprite.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/textures/GNTextureCache.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int kWindowWidth = 480;

// Keeps the textures made by splitTexture in a list, so tests can pass them around as plain
// pointers without releasing them.
class GNSpriteTest : public kmtest::TextureCacheFixture {
protected:
    // Drops the test's own texture references before the base class tears down its part.
    void TearDown() override {
        for (GNTexture2D* texture : mTextures) {
            texture->release();
        }
        TextureCacheFixture::TearDown();
    }

    // A texture without premultiplied alpha: the left half one colour, the right half another.
    GNTexture2D* splitTexture(unsigned width, unsigned height, Rgba left, Rgba right) {
        // Four bytes per pixel, row after row. At width 64 columns 0 to 31 take the left colour
        // and 32 to 63 the right one; the rows are all alike, so their order does not matter.
        std::vector<unsigned char> pixels;
        for (unsigned y = 0; y < height; ++y) {
            for (unsigned x = 0; x < width; ++x) {
                const Rgba& c = x < width / 2 ? left : right;
                for (int channel : c) {
                    pixels.push_back(static_cast<unsigned char>(channel));
                }
            }
        }
        auto* texture = new GNTexture2D();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, width, height,
                                          GNSize(static_cast<float>(width), static_cast<float>(height))));
        // Hands the reference from new to the list; TearDown gives it back.
        mTextures.push_back(texture);
        return texture;
    }

    GNTexture2D* whiteTexture(unsigned width, unsigned height) {
        return splitTexture(width, height, {255, 255, 255, 255}, {255, 255, 255, 255});
    }

    // Loaded from a PNG with alpha, so premultiplied.
    GNTexture2D* premultipliedTexture() {
        // This texture comes from the cache and is not added to mTextures, since the test holds no
        // reference of its own to release.
        const std::string path = writePng("white.png", 8, 8, {255, 255, 255, 255});
        GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(path.c_str());
        EXPECT_TRUE(texture && texture->hasPremultipliedAlpha());
        return texture;
    }

    // Clears to blue, draws the sprite in node space and reads the window back.
    static std::vector<uint8_t> drawn(GNSprite* sprite) {
        // An enabled scissor test would limit glClear to its box and leave old pixels outside it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Calls draw directly, so the sprite's quad lands with its node-space origin at the lower
        // left of the window, whatever position was set.
        sprite->draw();
        glFinish();
        return kmtest::GLTestContext::current().readPixels();
    }

    // GL coordinates: origin bottom left.
    static Rgba pixelAt(const std::vector<uint8_t>& pixels, int x, int y) {
        // The rows read back start at the top of the 320-pixel-high window, so y is turned over.
        // For (12, 16) the row is 303 and the pixel index 303 * 480 + 12 = 145452, which is byte
        // 581808.
        const uint8_t* p =
            &pixels[(static_cast<size_t>(319 - y) * kWindowWidth + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    static void expectColor(const Rgba& actual, const Rgba& expected, const std::string& where) {
        // Compares red, green and blue and leaves alpha out; the tolerance of 2 absorbs rounding
        // in the blending.
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(actual[i], expected[i], 2) << where << " channel " << i;
        }
    }

    std::vector<GNTexture2D*> mTextures;
};

// The small tolerance allows for float error from the transforms; z is not compared.
void expectVertex(const gnV3F_C4B_T2F& vertex, float x, float y, const std::string& where) {
    EXPECT_NEAR(vertex.vertices.x, x, 1e-3f) << where;
    EXPECT_NEAR(vertex.vertices.y, y, 1e-3f) << where;
}

void expectTexCoords(const gnV3F_C4B_T2F& vertex, float u, float v, const std::string& where) {
    EXPECT_FLOAT_EQ(vertex.texCoords.u, u) << where;
    EXPECT_FLOAT_EQ(vertex.texCoords.v, v) << where;
}

// A hidden sprite in a batch keeps its quad but has all four corners at the origin, so nothing is
// rasterised. This recognises that state.
bool allVerticesZero(const gnV3F_C4B_T2F_Quad& quad) {
    for (const gnV3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        if (v->vertices.x != 0 || v->vertices.y != 0 || v->vertices.z != 0) {
            return false;
        }
    }
    return true;
}

// A draw that reaches GL: something other than the blue background at the point.
bool covered(const Rgba& pixel) {
    // The limits leave a margin around pure blue, so a very faint draw such as (1, 1, 255) still
    // counts as not covered.
    return !(pixel[0] < 10 && pixel[1] < 10 && pixel[2] > 245);
}

} // namespace

// Creation and initialisation

TEST_F(GNSpriteTest, UnknownFrameNameReportsTheNameAndGivesNull) {
    kmtest::LogCapture log;
    EXPECT_EQ(GNSprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    // Long enough to overflow the message. The text before the name has 25 characters, so the 230
    // that survive make 255 in all, followed by the newline.
    const std::string longName(400, 'x');
    EXPECT_EQ(GNSprite::createWithSpriteFrameName(longName.c_str()), nullptr);
    const std::string text = log.take();
    EXPECT_THAT(text, HasSubstr("Assert failed: Invalid spriteFrameName: no_such_frame.png"));
    // The message is cut to its buffer rather than overrunning it.
    EXPECT_THAT(text, HasSubstr("Invalid spriteFrameName: " + std::string(230, 'x') + "\n"));
    // An uncut name would put 400 x in a row into the log, so a run of 300 must not turn up.
    EXPECT_THAT(text, Not(HasSubstr(std::string(300, 'x'))));
}

TEST_F(GNSpriteTest, KnownFrameNameShowsThatFrame) {
    // No original size is given, so the content size expected below is that of the rect, 16 x 24.
    GNSpriteFrame* frame = GNSpriteFrame::createWithTexture(whiteTexture(64, 64), GNRect(8, 8, 16, 24));
    // The lookup by name goes through this shared cache, so the frame has to be there before the
    // sprite is created.
    GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, "ship.png");
    GNSprite* sprite = GNSprite::createWithSpriteFrameName("ship.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_EQ(sprite->getContentSize().width, 16.0f);
    EXPECT_EQ(sprite->getContentSize().height, 24.0f);
}

TEST_F(GNSpriteTest, CreateShowsTheSharedWhiteTextureWithAZeroRect) {
    GNSprite* first = GNSprite::create();
    GNSprite* second = GNSprite::create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    GNTexture2D* white = GNTextureCache::sharedTextureCache()->textureForKey("gn_2x2_white_image");
    ASSERT_NE(white, nullptr);
    // Both sprites must point at the one cached texture instead of making a copy each.
    EXPECT_EQ(first->getTexture(), white);
    EXPECT_EQ(second->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2u);
    EXPECT_EQ(white->getPixelsHigh(), 2u);
    // The texture is 2 x 2, yet the rect stays empty, so such a sprite has no area until it is
    // given a rect.
    EXPECT_EQ(first->getTextureRect().size.width, 0.0f);
    EXPECT_EQ(first->getTextureRect().size.height, 0.0f);
    EXPECT_EQ(first->getContentSize().width, 0.0f);
    EXPECT_EQ(first->getContentSize().height, 0.0f);
    EXPECT_EQ(first->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(first->getAnchorPoint().y, 0.5f);
    EXPECT_EQ(first->getRenderMode(), kGNSpriteRenderModeQuad);
    // This index marks a sprite that has no place in an atlas.
    EXPECT_EQ(first->getAtlasIndex(), kGNSpriteIndexNotInitialized);
}

TEST_F(GNSpriteTest, TextureSpriteHoldsAFrameOfItsTextureInPixels) {
    // Has to come before the texture and sprite are made, so that their sizes in points are worked
    // out at scale 2.
    GNDirector::sharedDirector()->setContentScaleFactor(2.0f);
    GNTexture2D* texture = whiteTexture(64, 32);
    GNSprite* sprite = GNSprite::createWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    GNSpriteFrame* frame = sprite->displayFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), texture);
    const GNSize points = texture->getContentSize();
    // The frame made for a texture sprite covers the whole texture: its pixel size is the content
    // size in points times the scale factor.
    EXPECT_FLOAT_EQ(frame->getRectInPixels().size.width, points.width * 2.0f);
    EXPECT_FLOAT_EQ(frame->getRectInPixels().size.height, points.height * 2.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    // Same texture and rect but another object. The sprite does not take it for the displayed
    // frame, so an equal texture and rect are not enough for a match.
    GNSpriteFrame* twin = GNSpriteFrame::createWithTexture(texture, frame->getRect());
    EXPECT_FALSE(sprite->isFrameDisplayed(twin));
}

TEST_F(GNSpriteTest, FailedInitialisationsGiveNull) {
    // Builds a path next to a file that does exist, so that only the file itself is missing.
    const std::string missing = writePng("present.png", 4, 4) + ".missing";
    struct Case {
        const char* what;
        // A plain function pointer, which lambdas without captures convert to; the missing path is
        // therefore passed as an argument.
        GNSprite* (*make)(const std::string& missingPath);
        const char* report;
    } const cases[] = {
        {"null texture", [](const std::string&) { return GNSprite::createWithTexture(nullptr); },
         "Assert failed: Invalid texture for sprite"},
        {"null file name", [](const std::string&) { return GNSprite::create(nullptr); },
         "Assert failed: Invalid filename for sprite"},
        {"missing file", [](const std::string& path) { return GNSprite::create(path.c_str()); }, ""},
        {"missing file with rect",
         [](const std::string& path) { return GNSprite::create(path.c_str(), GNRect(0, 0, 2, 2)); }, ""},
        {"null frame", [](const std::string&) { return GNSprite::createWithSpriteFrame(nullptr); }, ""},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps an earlier report from satisfying a later check.
        kmtest::LogCapture log;
        EXPECT_EQ(c.make(missing), nullptr) << c.what;
        EXPECT_THAT(log.take(), HasSubstr(c.report)) << c.what;
    }
}

TEST_F(GNSpriteTest, FileSpriteShowsTheWholeImageOrTheRectGiven) {
    const std::string path = writePng("unit.png", 16, 8);
    GNSprite* whole = GNSprite::create(path.c_str());
    GNSprite* part = GNSprite::create(path.c_str(), GNRect(4, 2, 6, 3));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(part, nullptr);
    // Loading the same path twice must give one shared texture, although the two sprites show
    // different parts of it.
    EXPECT_EQ(whole->getTexture(), part->getTexture());
    EXPECT_EQ(whole->getContentSize().width, 16.0f);
    EXPECT_EQ(whole->getContentSize().height, 8.0f);
    EXPECT_EQ(part->getTextureRect().origin.x, 4.0f);
    EXPECT_EQ(part->getContentSize().width, 6.0f);
    EXPECT_EQ(part->getContentSize().height, 3.0f);
}

// Geometry

TEST_F(GNSpriteTest, TrimmedFrameOffsetFollowsTheFlips) {
    // A 128 x 128 texture: texture coordinates are the rect over 128.
    struct Case {
        // The 50 x 50 rect is centred in the 100 x 100 original and shifted by the frame offset: x
        // = 10 + (100 - 50) / 2 = 35. flipX negates the 10, giving 15. The y offset is 0, so flipY
        // leaves 25 as it is. Each flip swaps the two texture coordinates along its own axis.
        bool flipX, flipY;
        GNPoint offset;
        float left, right, top, bottom;
    } const cases[] = {
        {false, false, {35, 25}, 0.0f, 50.0f / 128, 0.0f, 50.0f / 128},
        {true, false, {15, 25}, 50.0f / 128, 0.0f, 0.0f, 50.0f / 128},
        {false, true, {35, 25}, 0.0f, 50.0f / 128, 50.0f / 128, 0.0f},
        {true, true, {15, 25}, 50.0f / 128, 0.0f, 50.0f / 128, 0.0f},
    };
    GNTexture2D* texture = whiteTexture(128, 128);
    for (const Case& c : cases) {
        const std::string where =
            std::string("flipX ") + (c.flipX ? "on" : "off") + ", flipY " + (c.flipY ? "on" : "off");
        GNSpriteFrame* frame = GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 50, 50), false,
                                                                GNPoint(10, 0), GNSize(100, 100));
        GNSprite* sprite = GNSprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        // Flipping after creation checks that the setters recompute the offset and the quad, not
        // just the flag.
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        EXPECT_FLOAT_EQ(sprite->getOffsetPosition().x, c.offset.x) << where;
        EXPECT_FLOAT_EQ(sprite->getOffsetPosition().y, c.offset.y) << where;
        // The content size is the untrimmed size, not that of the 50 x 50 rect.
        EXPECT_EQ(sprite->getContentSize().width, 100.0f) << where;

        const gnV3F_C4B_T2F_Quad quad = sprite->getQuad();
        // The quad covers only the trimmed rect. Without flips it runs from (35, 25) to (85, 75)
        // inside the 100 x 100 sprite.
        expectVertex(quad.bl, c.offset.x, c.offset.y, where + " bl");
        expectVertex(quad.tr, c.offset.x + 50, c.offset.y + 50, where + " tr");
        // v grows downwards in the image, so the lower corners take the larger value, 50 / 128,
        // unless flipY is on.
        expectTexCoords(quad.bl, c.left, c.bottom, where + " bl");
        expectTexCoords(quad.br, c.right, c.bottom, where + " br");
        expectTexCoords(quad.tl, c.left, c.top, where + " tl");
        expectTexCoords(quad.tr, c.right, c.top, where + " tr");
    }
}

TEST_F(GNSpriteTest, RotatedRectMapsCornersTurnedInTheTexture) {
    // Rect (16, 32) of 20 x 40 points, lying turned in the texture: 40 wide and 20 high there.
    const float left = 16.0f / 128, right = 56.0f / 128, top = 32.0f / 128, bottom = 52.0f / 128;
    struct Case {
        bool flipX, flipY;
        // Pairs of u and v per corner. Because the image lies turned, moving right across the
        // sprite changes v and moving up changes u. flipX therefore swaps top and bottom, and
        // flipY swaps left and right.
        float bl[2], br[2], tl[2], tr[2];
    } const cases[] = {
        {false, false, {left, top}, {left, bottom}, {right, top}, {right, bottom}},
        {true, false, {left, bottom}, {left, top}, {right, bottom}, {right, top}},
        {false, true, {right, top}, {right, bottom}, {left, top}, {left, bottom}},
    };
    GNTexture2D* texture = whiteTexture(128, 128);
    for (const Case& c : cases) {
        const std::string where =
            std::string("flipX ") + (c.flipX ? "on" : "off") + ", flipY " + (c.flipY ? "on" : "off");
        GNSpriteFrame* frame = GNSpriteFrame::createWithTexture(texture, GNRect(16, 32, 20, 40), true,
                                                                GNPoint(0, 0), GNSize(20, 40));
        GNSprite* sprite = GNSprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isTextureRectRotated());
        // The flips work on the image as displayed, not as it lies in the texture, which is why
        // the table swaps the other axis.
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        const gnV3F_C4B_T2F_Quad quad = sprite->getQuad();
        expectTexCoords(quad.bl, c.bl[0], c.bl[1], where + " bl");
        expectTexCoords(quad.br, c.br[0], c.br[1], where + " br");
        expectTexCoords(quad.tl, c.tl[0], c.tl[1], where + " tl");
        expectTexCoords(quad.tr, c.tr[0], c.tr[1], where + " tr");
        // The image as displayed is still 20 x 40.
        expectVertex(quad.tr, 20, 40, where + " tr");
    }
}

TEST_F(GNSpriteTest, SettingTheSameFlipTwiceChangesNothing) {
    // The rect covers the left half of a 64-wide texture, so its right edge lies at u = 32 / 64 =
    // 0.5.
    GNSprite* sprite = GNSprite::createWithTexture(whiteTexture(64, 32), GNRect(0, 0, 32, 32));
    ASSERT_NE(sprite, nullptr);
    sprite->setFlipX(true);
    const gnV3F_C4B_T2F_Quad once = sprite->getQuad();
    // The setter takes a state and is no toggle: a second true must not swap the coordinates back.
    sprite->setFlipX(true);
    const gnV3F_C4B_T2F_Quad twice = sprite->getQuad();
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_FLOAT_EQ(twice.bl.texCoords.u, once.bl.texCoords.u);
    // Flipped, the left corner shows the rect's right edge at 0.5 and the right corner its left
    // edge at 0.
    EXPECT_FLOAT_EQ(twice.bl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(twice.br.texCoords.u, 0.0f);
}

// Colour

TEST_F(GNSpriteTest, VertexColoursArePremultipliedOnlyForPremultipliedTextures) {
    // Colour (255, 128, 0) at opacity 128: premultiplied gives 255 * 128 / 255 = 128 and 128 * 128
    // / 255 = 64. With straight alpha the colour stays whole and GL_SRC_ALPHA does the multiplying
    // in the blend, so doing both would darken the sprite twice.
    struct Case {
        const char* what;
        bool premultiplied;
        gnColor4B expected;
        gnBlendFunc blend;
    } const cases[] = {
        {"premultiplied", true, {128, 64, 0, 128}, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}},
        {"straight alpha", false, {255, 128, 0, 128}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
    };
    for (const Case& c : cases) {
        GNSprite* sprite =
            GNSprite::createWithTexture(c.premultiplied ? premultipliedTexture() : whiteTexture(8, 8));
        ASSERT_NE(sprite, nullptr) << c.what;
        // No setter has been called yet: the flag and the blend function follow from the texture
        // alone.
        EXPECT_EQ(sprite->isOpacityModifyRGB(), c.premultiplied) << c.what;
        EXPECT_EQ(sprite->getBlendFunc().src, c.blend.src) << c.what;
        EXPECT_EQ(sprite->getBlendFunc().dst, c.blend.dst) << c.what;
        // The colour goes first, so setOpacity has to recompute the red, green and blue of the
        // vertices too, not just their alpha.
        sprite->setColor(gnColor3B{255, 128, 0});
        sprite->setOpacity(128);
        const gnV3F_C4B_T2F_Quad quad = sprite->getQuad();
        // All four corners carry the same colour, and a corner missed by an update would show up
        // here.
        for (const gnV3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            EXPECT_EQ(v->colors.r, c.expected.r) << c.what;
            EXPECT_EQ(v->colors.g, c.expected.g) << c.what;
            EXPECT_EQ(v->colors.b, c.expected.b) << c.what;
            EXPECT_EQ(v->colors.a, c.expected.a) << c.what;
        }
    }
}

// Frames

TEST_F(GNSpriteTest, SettingTheHeldFrameAgainKeepsItAlive) {
    GNSprite* sprite = GNSprite::createWithTexture(whiteTexture(32, 32));
    ASSERT_NE(sprite, nullptr);
    // Made with new to control the count: 1 from new, 2 once the sprite retains it, and back to 1
    // after the release below. The sprite is then the sole owner.
    auto* frame = new GNSpriteFrame();
    ASSERT_TRUE(frame->initWithTexture(whiteTexture(16, 16), GNRect(0, 0, 8, 8)));
    sprite->setDisplayFrame(frame);
    frame->release();
    ASSERT_EQ(frame->retainCount(), 1u);

    // Releasing the old frame before retaining the new one would destroy it here, as both are the
    // same object with a count of 1.
    sprite->setDisplayFrame(frame);
    EXPECT_EQ(sprite->displayFrame(), frame);
    EXPECT_EQ(frame->retainCount(), 1u);
    EXPECT_EQ(sprite->getContentSize().width, 8.0f);
}

TEST_F(GNSpriteTest, AnimationFrameIsShownOrTheMistakeReported) {
    GNTexture2D* texture = whiteTexture(32, 32);
    GNSpriteFrame* first = GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 8, 8));
    GNSpriteFrame* second = GNSpriteFrame::createWithTexture(texture, GNRect(8, 0, 8, 8));
    GNArray* frames = GNArray::create();
    frames->addObject(first);
    frames->addObject(second);
    // Builds a two-frame animation, so 0 and 1 are its valid indices.
    GNAnimationCache::sharedAnimationCache()->addAnimation(GNAnimation::createWithSpriteFrames(frames, 0.1f),
                                                           "walk");

    struct Case {
        // The cases cover a null name, an animation not in the cache, an index one past the end
        // and a negative index.
        const char* name;
        int index;
        const char* report;
    } const cases[] = {
        {nullptr, 0, "GNSprite#setDisplayFrameWithAnimationName. animationName must not be NULL"},
        {"swim", 0, "GNSprite#setDisplayFrameWithAnimationName: Frame not found"},
        {"walk", 2, "GNSprite#setDisplayFrame. Invalid frame"},
        {"walk", -1, "GNSprite#setDisplayFrame. Invalid frame"},
    };
    GNSprite* sprite = GNSprite::createWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    // Kept to show that a failed call leaves the displayed frame as it was.
    GNSpriteFrame* original = sprite->displayFrame();
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        sprite->setDisplayFrameWithAnimationName(c.name, c.index);
        EXPECT_THAT(log.take(), HasSubstr(c.report)) << c.index;
        EXPECT_EQ(sprite->displayFrame(), original) << c.index;
    }

    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_TRUE(sprite->isFrameDisplayed(second));
    // The second frame starts 8 to the right of the first, so the rect shows that the frame was
    // really applied.
    EXPECT_EQ(sprite->getTextureRect().origin.x, 8.0f);
}

// Drawing

TEST_F(GNSpriteTest, DrawnSpriteShowsItsTextureTintAndFlips) {
    const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
    struct Case {
        // The tint multiplies the texture channel by channel. (255, 0, 255) keeps red as it is but
        // removes the green channel, so the green half turns black.
        const char* what;
        bool flipX;
        gnColor3B tint;
        Rgba left, right;
    } const cases[] = {
        {"plain", false, {255, 255, 255}, red, green},
        {"flipped", true, {255, 255, 255}, green, red},
        {"tinted", false, {255, 0, 255}, red, {0, 0, 0, 255}},
    };
    GNTexture2D* texture = splitTexture(64, 32, red, green);
    for (const Case& c : cases) {
        GNSprite* sprite = GNSprite::createWithTexture(texture);
        ASSERT_NE(sprite, nullptr);
        sprite->setFlipX(c.flipX);
        sprite->setColor(c.tint);
        const std::vector<uint8_t> pixels = drawn(sprite);
        kmtest::GLTestContext::saveForInspection(std::string("sprite_") + c.what, pixels, 480, 320);
        // The texture spans 64 x 32 pixels with its split at x = 32. The probes at x 12 and 52 sit
        // well inside the halves; x 80 lies past the right edge and y 40 above the top.
        expectColor(pixelAt(pixels, 12, 16), c.left, std::string(c.what) + " left half");
        expectColor(pixelAt(pixels, 52, 16), c.right, std::string(c.what) + " right half");
        expectColor(pixelAt(pixels, 80, 16), blue, std::string(c.what) + " outside");
        expectColor(pixelAt(pixels, 12, 40), blue, std::string(c.what) + " above");
    }
}

TEST_F(GNSpriteTest, OpacityFadesTheDrawnSprite) {
    GNSprite* sprite = GNSprite::createWithTexture(premultipliedTexture(), GNRect(0, 0, 8, 8));
    ASSERT_NE(sprite, nullptr);
    // The factor is 128 / 255, about one half. Red and green become 128, while blue gets 128 from
    // the sprite and 127 from the background and stays at 255.
    sprite->setOpacity(128);
    const std::vector<uint8_t> pixels = drawn(sprite);
    // Half white over blue.
    expectColor(pixelAt(pixels, 4, 4), {128, 128, 255, 255}, "faded");
}

TEST_F(GNSpriteTest, AQuadOfNoColourIsLeftOutOnlyWhereDrawingItWouldChangeNoPixel) {
    // At opacity 0 the two default blends leave the background as it is, so the draw can be
    // skipped. With GL_ONE, GL_ONE and straight alpha the vertex colour is still white and gets
    // added whatever the alpha, so that quad must be drawn.
    struct Case {
        const char* what;
        bool premultiplied;
        // {0, 0} keeps the sprite's own.
        gnBlendFunc blend;
        uint8_t opacity;
        // Whether GL gets a draw and whether the pixel visibly changes are separate. At opacity 1
        // the quad is drawn, but it shifts the pixel by about 1, below the limit used by
        // covered().
        bool drawn;
        bool covers;
    } const cases[] = {
        {"faded out, premultiplied", true, {0, 0}, 0, false, false},
        {"faded out, straight alpha", false, {0, 0}, 0, false, false},
        {"faded out, added", false, {GL_ONE, GL_ONE}, 0, true, true},
        {"all but faded out", true, {0, 0}, 1, true, false},
    };
    for (const Case& c : cases) {
        GNSprite* sprite = c.premultiplied ? GNSprite::createWithTexture(premultipliedTexture(), GNRect(0, 0, 8, 8))
                                           : GNSprite::createWithTexture(whiteTexture(8, 8));
        ASSERT_NE(sprite, nullptr) << c.what;
        if (c.blend.src != 0) {
            sprite->setBlendFunc(c.blend);
        }
        sprite->setOpacity(c.opacity);
        // The counter is global and keeps running, so the tests compare it before and after.
        const uint32_t drawsBefore = g_uNumberOfDraws;
        const std::vector<uint8_t> pixels = drawn(sprite);
        EXPECT_EQ(g_uNumberOfDraws - drawsBefore, c.drawn ? 1u : 0u) << c.what;
        EXPECT_EQ(covered(pixelAt(pixels, 4, 4)), c.covers) << c.what;
    }
}

TEST_F(GNSpriteTest, UnknownRenderModeDrawsNothingButCountsADraw) {
    GNSprite* sprite = GNSprite::createWithTexture(whiteTexture(32, 32));
    ASSERT_NE(sprite, nullptr);
    // A mode that is neither handled as a quad nor as a polygon: the counter still goes up by one,
    // but the middle of the 32 x 32 sprite stays blue.
    sprite->setRenderMode(2);
    const uint32_t drawsBefore = g_uNumberOfDraws;
    const std::vector<uint8_t> pixels = drawn(sprite);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_FALSE(covered(pixelAt(pixels, 16, 16)));
}

TEST_F(GNSpriteTest, GLErrorPendingAfterTheDrawIsLogged) {
    GNSprite* sprite = GNSprite::createWithTexture(whiteTexture(8, 8));
    ASSERT_NE(sprite, nullptr);
    kmtest::LogCapture log;
    // Not a valid capability, so GL records GL_INVALID_ENUM, 0x0500. The error stays pending until
    // something asks for it, which here is the check made by the sprite's draw.
    glEnable(0xFFFF);
    drawn(sprite);
    const std::string text = log.take();
    EXPECT_THAT(text, HasSubstr("Error: OpenGL error 0x0500 in "));
    EXPECT_THAT(text, HasSubstr("GNSprite.cpp draw "));
}

TEST_F(GNSpriteTest, PolygonFrameDrawsItsTrianglesMirroredByFlips) {
    GNTexture2D* texture = whiteTexture(64, 32);
    GNSpriteFrame* frame = GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 64, 32));
    // The lower-left half of the frame only.
    frame->setPolygon({{0, 0, 0, 1}, {64, 0, 1, 1}, {0, 32, 0, 0}}, {0, 1, 2});
    GNSprite* sprite = GNSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    // A frame with a polygon switches the sprite to polygon mode without a call to setRenderMode.
    EXPECT_EQ(sprite->getRenderMode(), kGNSpriteRenderModePolygon);
    ASSERT_EQ(sprite->getPolygonVertices().size(), 3u);
    EXPECT_FLOAT_EQ(sprite->getPolygonVertices()[1].vertices.x, 64.0f);
    EXPECT_FLOAT_EQ(sprite->getPolygonVertices()[1].texCoords.u, 1.0f);

    const uint32_t drawsBefore = g_uNumberOfDraws;
    std::vector<uint8_t> pixels = drawn(sprite);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    // The slanted edge is x / 64 + y / 32 = 1. Point (8, 8) gives 0.375 and lies inside; (56, 28)
    // gives 1.75 and lies outside.
    EXPECT_TRUE(covered(pixelAt(pixels, 8, 8)));
    EXPECT_FALSE(covered(pixelAt(pixels, 56, 8 + 20)));

    sprite->setFlipX(true);
    // flipX maps x to 64 - x and leaves u alone, which mirrors shape and image together.
    EXPECT_FLOAT_EQ(sprite->getPolygonVertices()[0].vertices.x, 64.0f);
    EXPECT_FLOAT_EQ(sprite->getPolygonVertices()[1].vertices.x, 0.0f);
    EXPECT_FLOAT_EQ(sprite->getPolygonVertices()[1].texCoords.u, 1.0f);
    pixels = drawn(sprite);
    // The probes are mirrored as well: x 56 now falls where x 8 did, and the other way round.
    EXPECT_TRUE(covered(pixelAt(pixels, 56, 8)));
    EXPECT_FALSE(covered(pixelAt(pixels, 8, 8 + 20)));
}

TEST_F(GNSpriteTest, PolygonTrianglesNamingMissingVerticesAreDropped) {
    struct Case {
        const char* what;
        // Valid indices are 0 to 3, the corners of the frame. Triangle 0, 1, 2 fills the lower
        // left and 1, 3, 2 the upper right. Checking goes triangle by triangle: one bad index
        // drops its own triangle and leaves the other drawn, and indices left over after the last
        // group of three are ignored.
        std::vector<uint16_t> indices;
        bool lowerLeftDrawn, upperRightDrawn;
    } const cases[] = {
        {"valid", {0, 1, 2, 1, 3, 2}, true, true},
        {"second triangle past the end", {0, 1, 2, 1, 3, 99}, true, false},
        {"first triangle past the end", {4, 1, 2, 1, 3, 2}, false, true},
        {"trailing partial triangle", {0, 1, 2, 3, 65535}, true, false},
        {"nothing valid", {7, 8, 9}, false, false},
    };
    // A missing vertex read as (0, 0) would turn each bad triangle into one that covers its probe.
    GNTexture2D* texture = whiteTexture(64, 32);
    for (const Case& c : cases) {
        GNSpriteFrame* frame = GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 64, 32));
        frame->setPolygon({{0, 0, 0, 1}, {64, 0, 1, 1}, {0, 32, 0, 0}, {64, 32, 1, 0}}, c.indices);
        GNSprite* sprite = GNSprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr) << c.what;
        const std::vector<uint8_t> pixels = drawn(sprite);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        // One probe per triangle: (8, 8) lies below the diagonal, and (60, 20) above it, since 60
        // / 64 + 20 / 32 is more than 1.
        EXPECT_EQ(covered(pixelAt(pixels, 8, 8)), c.lowerLeftDrawn) << c.what;
        EXPECT_EQ(covered(pixelAt(pixels, 60, 20)), c.upperRightDrawn) << c.what;
    }
}

// Batch mode

class GNSpriteBatchModeTest : public GNSpriteTest {
protected:
    // Builds the batch on the same texture that sprite() uses, because a batch accepts only
    // sprites of its own texture. A failed ASSERT here keeps the test body from running with a
    // null batch.
    void SetUp() override {
        GNSpriteTest::SetUp();
        texture = whiteTexture(32, 16);
        batch = GNSpriteBatchNode::createWithTexture(texture, 10);
        ASSERT_NE(batch, nullptr);
    }

    // Returns a copy, so a quad saved earlier does not change with later draws. The sprite must be
    // in the batch at the time, as its atlas index is used unchecked.
    gnV3F_C4B_T2F_Quad atlasQuad(GNSprite* sprite) {
        return batch->getTextureAtlas()->getQuads()[sprite->getAtlasIndex()];
    }

    // Sprites are 32 x 16 with the anchor in the middle, so the lower-left corner lies (16, 8)
    // before the position. The coordinates expected below build on this.
    GNSprite* sprite() { return GNSprite::createWithTexture(texture); }

    // Released through mTextures, not here.
    GNTexture2D* texture = nullptr;
    GNSpriteBatchNode* batch = nullptr;
};

TEST_F(GNSpriteBatchModeTest, EnteringAndLeavingTheBatch) {
    GNSprite* s = sprite();
    s->setPosition(GNPoint(100, 50));
    batch->addChild(s);
    EXPECT_EQ(s->getBatchNode(), batch);
    EXPECT_EQ(s->getTextureAtlas(), batch->getTextureAtlas());
    EXPECT_EQ(s->getAtlasIndex(), 0u);

    // The position reaches the atlas only when the batch draws: (100, 50) less (16, 8) gives (84,
    // 42), and adding 32 x 16 gives (116, 58).
    batch->draw();
    // Batch space: the anchor (16, 8) sits on the position.
    expectVertex(atlasQuad(s).bl, 84, 42, "batched bl");
    expectVertex(atlasQuad(s).tr, 116, 58, "batched tr");

    batch->removeChild(s, false);
    // Leaving the batch has to clear the batch, atlas and index together; a stale index would
    // point at a quad that now belongs to something else.
    EXPECT_EQ(s->getBatchNode(), nullptr);
    EXPECT_EQ(s->getTextureAtlas(), nullptr);
    EXPECT_EQ(s->getAtlasIndex(), kGNSpriteIndexNotInitialized);
    EXPECT_FALSE(s->isDirty());
    // The quad returns to node space and starts at (0, 0) again, because a sprite drawing itself
    // no longer carries its position in the vertices.
    expectVertex(s->getQuad().bl, 0, 0, "node space bl");
    expectVertex(s->getQuad().tr, 32, 16, "node space tr");

    // Draws the removed sprite by itself; the log must not claim that it is still being rendered
    // by a batch.
    kmtest::LogCapture log;
    const std::vector<uint8_t> pixels = drawn(s);
    EXPECT_THAT(log.take(), Not(HasSubstr("SHOULD NOT be called")));
    EXPECT_TRUE(covered(pixelAt(pixels, 16, 8)));
}

TEST_F(GNSpriteBatchModeTest, MovesAreWrittenAtTheNextBatchDrawOnly) {
    GNSprite* parent = sprite();
    GNSprite* child = sprite();
    batch->addChild(parent);
    // The parent is in the batch already, so adding a child to it gives the child a quad as well.
    parent->addChild(child);
    batch->draw();
    EXPECT_FALSE(parent->isDirty());
    EXPECT_FALSE(child->isDirty());
    const gnV3F_C4B_T2F_Quad before = atlasQuad(parent);

    // Two moves before one draw: only the last position may end up in the atlas.
    parent->setPosition(GNPoint(40, 0));
    parent->setPosition(GNPoint(200, 100));
    EXPECT_TRUE(parent->isDirty());
    // The child did not move within its parent, but its vertices are in batch space, so a move of
    // the parent makes them out of date too.
    EXPECT_TRUE(child->isDirty());
    expectVertex(atlasQuad(parent).bl, before.bl.vertices.x, before.bl.vertices.y, "unchanged before draw");

    batch->draw();
    EXPECT_FALSE(parent->isDirty());
    EXPECT_FALSE(child->isDirty());
    // Parent: (200, 100) less (16, 8) is (184, 92). The child at (0, 0) is measured from that
    // corner and again less (16, 8), giving (168, 84).
    expectVertex(atlasQuad(parent).bl, 184, 92, "parent after draw");
    // The child's node space starts at the parent's lower-left corner; its anchor sits on (0, 0) there.
    expectVertex(atlasQuad(child).bl, 168, 84, "child after draw");
}

TEST_F(GNSpriteBatchModeTest, SelfRenderedSetterMarksNothing) {
    GNSprite* s = sprite();
    s->setPosition(GNPoint(10, 10));
    s->setVisible(false);
    // Dirty marks are for quads waiting to be written to an atlas, and this sprite has none.
    EXPECT_FALSE(s->isDirty());
    kmtest::LogCapture log;
    // Calling this outside a batch is a mistake that gets reported in the log.
    s->updateTransform();
    EXPECT_THAT(log.take(),
                HasSubstr("updateTransform is only valid when GNSprite is being rendered using an "
                          "GNSpriteBatchNode"));
}

TEST_F(GNSpriteBatchModeTest, InvisibleSpriteCollapsesItsQuadsAndTheChildrenUntilShownAgain) {
    GNSprite* parent = sprite();
    GNSprite* child = sprite();
    parent->setPosition(GNPoint(100, 100));
    batch->addChild(parent);
    parent->addChild(child);
    batch->draw();

    parent->setVisible(false);
    batch->draw();
    // Only the parent was hidden, yet the child's quad collapses with it. The quads keep their
    // slots, so the total stays 2 and no atlas index has to move.
    EXPECT_TRUE(allVerticesZero(atlasQuad(parent)));
    EXPECT_TRUE(allVerticesZero(atlasQuad(child)));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);

    parent->setVisible(true);
    batch->draw();
    EXPECT_FALSE(allVerticesZero(atlasQuad(parent)));
    EXPECT_FALSE(allVerticesZero(atlasQuad(child)));
    // Position (100, 100) less the anchor (16, 8): the quad is computed afresh when shown again.
    expectVertex(atlasQuad(parent).bl, 84, 92, "parent shown again");
}

TEST_F(GNSpriteBatchModeTest, RotatedChildIsMappedThroughItsParent) {
    GNSprite* parent = sprite();
    GNSprite* child = sprite();
    parent->setPosition(GNPoint(100, 100));
    child->setAnchorPoint(GNPoint(0, 0));
    child->setPosition(GNPoint(10, 0));
    child->setRotation(90);
    batch->addChild(parent);
    parent->addChild(child);
    batch->draw();
    // Parent's lower-left corner at (84, 92); the child turns clockwise about its own origin at (10, 0).
    const gnV3F_C4B_T2F_Quad quad = atlasQuad(child);
    // A clockwise quarter turn takes (x, y) to (y, -x). The child's corner (32, 16) becomes (16,
    // -32), moves by its position to (26, -32) and by the parent's corner to (110, 60).
    expectVertex(quad.bl, 94, 92, "bl");
    expectVertex(quad.br, 94, 60, "br");
    expectVertex(quad.tl, 110, 92, "tl");
    expectVertex(quad.tr, 110, 60, "tr");
}

TEST_F(GNSpriteBatchModeTest, ColourIsWrittenToTheAtlasAtOnce) {
    GNSprite* s = sprite();
    batch->addChild(s);
    // No batch draw follows before the quad is read, in contrast to moves, which wait for one.
    s->setColor(gnColor3B{10, 20, 30});
    const gnV3F_C4B_T2F_Quad quad = atlasQuad(s);
    EXPECT_EQ(quad.tl.colors.r, 10);
    EXPECT_EQ(quad.br.colors.g, 20);
    EXPECT_EQ(quad.bl.colors.b, 30);
}

TEST_F(GNSpriteBatchModeTest, BatchedSpriteRefusesWhatTheBatchCannotDraw) {
    GNSprite* s = sprite();
    batch->addChild(s);

    {
        kmtest::LogCapture log;
        GNTexture2D* other = whiteTexture(8, 8);
        s->setTexture(other);
        EXPECT_THAT(log.take(), HasSubstr("Batched sprites should use the same texture as the batchnode"));
        // The refused texture must not replace the old one, or the sprite would differ from the
        // batch that draws it.
        EXPECT_EQ(s->getTexture(), texture);
    }
    {
        kmtest::LogCapture log;
        s->ignoreAnchorPointForPosition(true);
        EXPECT_THAT(log.take(), HasSubstr("ignoreAnchorPointForPosition is invalid in GNSprite"));
        // Unlike the texture change above, this call is reported but still takes effect, so the
        // flag reads true.
        EXPECT_TRUE(s->isIgnoreAnchorPointForPosition());
    }

    struct Case {
        const char* what;
        GNNode* child;
        const char* report;
    } const cases[] = {
        {"null child", nullptr, "Argument must be non-NULL"},
        {"plain node", GNNode::create(),
         "GNSprite only supports GNSprites as children when using GNSpriteBatchNode"},
        {"sprite of another texture", GNSprite::createWithTexture(whiteTexture(4, 4)), ""},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        // A refused child must be linked on neither side: the sprite gains no child and the child
        // no parent.
        s->addChild(c.child, 0, 7);
        EXPECT_THAT(log.take(), HasSubstr(c.report)) << c.what;
        EXPECT_EQ(s->getChildrenCount(), 0u) << c.what;
        if (c.child) {
            EXPECT_EQ(c.child->getParent(), nullptr) << c.what;
        }
    }
    // After all the refused calls the atlas still holds just the quad of the sprite itself.
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
}

TEST_F(GNSpriteBatchModeTest, ChildrenOfEqualZKeepTheirOrderOfArrival) {
    GNSprite* parent = sprite();
    batch->addChild(parent);
    GNSprite* later = sprite();
    GNSprite* first = sprite();
    GNSprite* second = sprite();
    // The child with the highest z arrives first, so plain order of arrival would be wrong, while
    // the two with z 0 must not swap places.
    parent->addChild(later, 1);
    parent->addChild(first, 0);
    parent->addChild(second, 0);
    // Sorts directly instead of relying on a draw to do it.
    parent->sortAllChildren();
    GNArray* children = parent->getChildren();
    EXPECT_EQ(children->objectAtIndex(0), first);
    EXPECT_EQ(children->objectAtIndex(1), second);
    EXPECT_EQ(children->objectAtIndex(2), later);
}

TEST_F(GNSpriteBatchModeTest, RemovingChildrenTakesTheirQuadsOut) {
    GNSprite* parent = sprite();
    batch->addChild(parent);
    GNSprite* a = sprite();
    GNSprite* b = sprite();
    parent->addChild(a);
    parent->addChild(b);
    // One quad each for the parent and its two children.
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3u);

    parent->removeChild(a, true);
    // The child is a grandchild of the batch, so removing it from its parent must also detach it
    // from the batch and free its quad.
    EXPECT_EQ(a->getBatchNode(), nullptr);
    EXPECT_EQ(a->getAtlasIndex(), kGNSpriteIndexNotInitialized);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);

    parent->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(b->getBatchNode(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // Only the parent's quad is left, as the parent itself stays in the batch.
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
}
