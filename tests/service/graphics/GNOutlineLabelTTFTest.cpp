/*
 * Checks a text label that lays a tinted text sprite over a wider outline sprite. Sizes are
 * compared in texture pixels while the outline widths and font sizes passed in are points, so the
 * content scale factor decides the expected numbers. One test draws into the window and measures
 * the coloured areas from the pixels read back; the others ask the label and its sprites for their
 * state. The colour checks also fix an order of calls: an outline colour lasts once an outline
 * sprite exists, and is lost when given earlier.
 */
#include "service/graphics/GNOutlineLabelTTF.h"

#include "gannet/base/GNDirector.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace gannet;
using mvutil::GNOutlineLabelTTF;

namespace {

const char* const kFont = "DejaVu Sans";

class GNOutlineLabelTTFTest : public kmtest::TextureFixture {
protected:
    void TearDown() override {
        // The director is shared by the whole process, so a factor of 2 left behind would change
        // the pixel sizes in tests that run later.
        GNDirector::sharedDirector()->setContentScaleFactor(1.0f);
        TextureFixture::TearDown();
    }

    static GNSize pixelSize(GNSprite* sprite) { return sprite->getTexture()->getContentSizeInPixels(); }

    // Starts inverted, so the first point added sets both ends of each axis. A right edge still at
    // -1 means that no pixel matched, which the drawing test asserts before it compares edges.
    struct Box {
        int left = 1 << 30;
        int bottom = 1 << 30;
        int right = -1;
        int top = -1;
        void add(int x, int y) {
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    };
};

} // namespace

TEST_F(GNOutlineLabelTTFTest, OutlineImageGrowsByTheWidthOnEverySide) {
    GNDirector::sharedDirector()->setContentScaleFactor(2.0f);
    GNOutlineLabelTTF* label = GNOutlineLabelTTF::create("Fleet", kFont, 2, 12);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTextSprite(), nullptr);
    ASSERT_NE(label->getOutlineSprite(), nullptr);
    const GNSize text = pixelSize(label->getTextSprite());
    const GNSize outline = pixelSize(label->getOutlineSprite());
    EXPECT_GT(text.width, 0.0f);
    // An outline of 2 points is 4 pixels at factor 2, and it lies on both sides: 2 * 4 = 8 more in
    // width and in height.
    EXPECT_FLOAT_EQ(outline.width, text.width + 8);
    EXPECT_FLOAT_EQ(outline.height, text.height + 8);
    // 12 points are 24 pixels: the text image is that of the size in pixels.
    auto* direct = new GNTexture2D();
    ASSERT_TRUE(direct->initWithString("Fleet", kFont, 24));
    EXPECT_FLOAT_EQ(direct->getContentSizeInPixels().height, text.height);
    direct->release();
    EXPECT_FLOAT_EQ(label->getContentSize().width, outline.width / 2);
    EXPECT_TRUE(label->getAnchorPoint().equals(GNPoint(0.5f, 0.5f)));
    EXPECT_EQ(label->getOutlineColor().r, 0);
    EXPECT_STREQ(label->getString(), "Fleet");
}

TEST_F(GNOutlineLabelTTFTest, TextIsDrawnCentredOnItsOutline) {
    GNOutlineLabelTTF* label = GNOutlineLabelTTF::create("HMS", kFont, 2, 30);
    ASSERT_NE(label, nullptr);
    label->setOutlineColor({255, 0, 0});
    label->setColor({255, 255, 255});
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    label->draw();
    const std::vector<uint8_t> window = kmtest::GLTestContext::current().readPixels();
    Box red;
    Box white;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            const kmtest::Rgba p = windowPixel(window, x, y);
            // The blue background has no red and matches neither branch. Pixels blended at the
            // edge of a letter, such as (255, 128, 128), also fall through, so a measured edge can
            // be off by a pixel and gets a tolerance of 1.
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                white.add(x, y);
            } else if (p[0] > 200 && p[1] < 60 && p[2] < 60) {
                red.add(x, y);
            }
        }
    }
    ASSERT_GE(white.right, 0);
    ASSERT_GE(red.right, 0);
    // The outline reaches 2 points past the text on every side.
    EXPECT_NEAR(red.left, white.left - 2, 1);
    EXPECT_NEAR(red.right, white.right + 2, 1);
    EXPECT_NEAR(red.bottom, white.bottom - 2, 1);
    EXPECT_NEAR(red.top, white.top + 2, 1);
}

TEST_F(GNOutlineLabelTTFTest, WithoutOutlineThereIsOnlyTheText) {
    GNOutlineLabelTTF* label = GNOutlineLabelTTF::create("Sub", GNSize(100, 40), kGNTextAlignmentLeft, kFont, 0, 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getOutlineSprite(), nullptr);
    // With no outline sprite the colour has nowhere to go: the setter is ignored and the getter
    // still answers 0 for red.
    label->setOutlineColor({255, 0, 0});
    EXPECT_EQ(label->getOutlineColor().r, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 40);
    label->setString("Submarine");
    EXPECT_EQ(label->getOutlineSprite(), nullptr);
}

TEST_F(GNOutlineLabelTTFTest, ColourTintsTheTextAndOpacityFadesBoth) {
    GNOutlineLabelTTF empty;
    EXPECT_EQ(empty.getColor().g, 0);
    EXPECT_EQ(empty.getOpacity(), 0);
    // A colour given before the first outlined rendering is dropped.
    empty.setOutlineColor({0, 255, 0});
    ASSERT_TRUE(empty.initWithString("Dock", kFont, 1, 20));
    EXPECT_EQ(empty.getOutlineColor().g, 0);

    GNOutlineLabelTTF* label = GNOutlineLabelTTF::create("Dock", kFont, 1, 20);
    label->setOutlineColor({0, 0, 200});
    // Tints the text sprite alone; the outline's blue stays 200 and does not become 30.
    label->setColor({10, 20, 30});
    EXPECT_EQ(label->getTextSprite()->getColor().r, 10);
    EXPECT_EQ(label->getOutlineSprite()->getColor().b, 200);
    label->setOpacity(100);
    EXPECT_EQ(label->getOpacity(), 100);
    EXPECT_EQ(label->getOutlineSprite()->getOpacity(), 100);
    // The outline colour stays through a new text; the text colour comes from the new sprite.
    label->setString("Harbour");
    EXPECT_EQ(label->getOutlineColor().b, 200);
    EXPECT_FALSE(label->isCascadeColorEnabled());
    EXPECT_FALSE(label->isOpacityModifyRGB());
}
