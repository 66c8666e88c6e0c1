/*
 * Renders text through a system font into a texture and checks when that happens, at what size,
 * and which values the label reports. A label holds a string and its font settings, and its
 * setters decide whether a change needs a new texture. The tests see this from outside, by
 * comparing texture pointers or by measuring the same text rendered directly by GNTexture2D. Sizes
 * in points and in pixels differ by the director's content scale factor, which one test raises to
 * 2.
 */
#include "gannet/label_nodes/GNLabelTTF.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace gannet;
using testing::HasSubstr;

namespace {

// Labels and direct renderings share this font, as their sizes can be compared only when both use
// the same one.
const char* const kFont = "DejaVu Sans";

class GNLabelTTFTest : public kmtest::TextureCacheFixture {
protected:
    // The pixel size of the text rendered directly by the texture.
    static GNSize renderedSize(const char* text, float fontSize, const GNSize& box = GNSize(0, 0)) {
        // This texture belongs to the helper alone, so its size is copied out before the release.
        // A box of 0 x 0 lets the text take its natural size.
        auto* texture = new GNTexture2D();
        EXPECT_TRUE(texture->initWithString(text, kFont, fontSize, box, kGNTextAlignmentLeft,
                                            kGNVerticalTextAlignmentTop));
        const GNSize size = texture->getContentSizeInPixels();
        texture->release();
        return size;
    }
};

} // namespace

TEST_F(GNLabelTTFTest, ThreeArgumentCreateCentresWhileThreeArgumentInitAlignsLeft) {
    GNLabelTTF* created = GNLabelTTF::create("Kestrel", kFont, 20);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getHorizontalAlignment(), kGNTextAlignmentCenter);
    EXPECT_EQ(created->getVerticalAlignment(), kGNVerticalTextAlignmentTop);
    EXPECT_STREQ(created->getString(), "Kestrel");
    EXPECT_GT(created->getContentSize().width, 0.0f);

    // The same three arguments give a different alignment here, so replacing create by
    // initWithString moves the lines of a text that wraps.
    GNLabelTTF initialised;
    ASSERT_TRUE(initialised.initWithString("Kestrel", kFont, 20));
    EXPECT_EQ(initialised.getHorizontalAlignment(), kGNTextAlignmentLeft);

    GNLabelTTF plain;
    ASSERT_TRUE(plain.init());
    EXPECT_STREQ(plain.getFontName(), "Helvetica");
    EXPECT_FLOAT_EQ(plain.getFontSize(), 12.0f);
    EXPECT_EQ(plain.getHorizontalAlignment(), kGNTextAlignmentLeft);
    EXPECT_STREQ(plain.getString(), "");
    EXPECT_STREQ(plain.description(), "<GNLabelTTF | FontName = Helvetica, FontSize = 12.0>");
    // Compares pointers: the label must use the program held by the shared cache, not one of its
    // own.
    EXPECT_EQ(plain.getShaderProgram(),
              GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureA8Color));
}

TEST_F(GNLabelTTFTest, RendersAgainOnlyWhenTheTextOrItsShapeChanges) {
    // Every rendering makes a new texture, so a changed texture pointer means one rendering.
    struct Case {
        const char* what;
        // An empty start shows which setters merely store their value until there is text. Font
        // size, font name and dimensions do so, whereas enabling a shadow renders even then.
        const char* startText;
        std::function<void(GNLabelTTF&)> change;
        // False covers a value equal to the current one, a null definition, and a shadow enabled
        // with its update argument false, which is stored without rendering.
        bool renders;
    } const cases[] = {
        {"the same string", "Ahoy", [](GNLabelTTF& l) { l.setString("Ahoy"); }, false},
        {"another string", "Ahoy", [](GNLabelTTF& l) { l.setString("Ahoy!"); }, true},
        {"a font size on an empty label", "", [](GNLabelTTF& l) { l.setFontSize(30); }, false},
        {"a font size", "Ahoy", [](GNLabelTTF& l) { l.setFontSize(30); }, true},
        {"the same font size", "Ahoy", [](GNLabelTTF& l) { l.setFontSize(20); }, false},
        {"dimensions on an empty label", "", [](GNLabelTTF& l) { l.setDimensions(GNSize(50, 0)); }, false},
        {"an alignment", "Ahoy", [](GNLabelTTF& l) { l.setHorizontalAlignment(kGNTextAlignmentRight); }, true},
        {"a font name on an empty label", "", [](GNLabelTTF& l) { l.setFontName("DejaVu Serif"); }, false},
        {"a shadow without update", "Ahoy",
         [](GNLabelTTF& l) { l.enableShadow(GNSize(1, 1), 0.5f, 1.0f, false); }, false},
        {"a shadow on an empty label", "", [](GNLabelTTF& l) { l.enableShadow(GNSize(1, 1), 0.5f, 1.0f); },
         true},
        {"a fill colour", "Ahoy", [](GNLabelTTF& l) { l.setFontFillColor({1, 2, 3}); }, true},
        {"the same fill colour", "Ahoy", [](GNLabelTTF& l) { l.setFontFillColor({255, 255, 255}); }, false},
        {"a stroke", "Ahoy", [](GNLabelTTF& l) { l.enableStroke({0, 0, 0}, 2.0f); }, true},
        {"no stroke to disable", "Ahoy", [](GNLabelTTF& l) { l.disableStroke(); }, false},
        {"a null definition", "Ahoy", [](GNLabelTTF& l) { l.setTextDefinition(nullptr); }, false},
    };
    for (const Case& c : cases) {
        GNLabelTTF label;
        // The starting size is 20, which makes setFontSize(20) the case without a change; the fill
        // colour likewise starts as white.
        ASSERT_TRUE(label.initWithString(c.startText, kFont, 20));
        GNTexture2D* before = label.getTexture();
        c.change(label);
        EXPECT_EQ(label.getTexture() != before, c.renders) << c.what;
    }

    GNLabelTTF shadowed;
    ASSERT_TRUE(shadowed.initWithString("Ahoy", kFont, 20));
    shadowed.enableShadow(GNSize(2, -2), 0.5f, 1.0f);
    GNTexture2D* afterFirst = shadowed.getTexture();
    shadowed.enableShadow(GNSize(2, -2), 0.5f, 1.0f);
    EXPECT_EQ(shadowed.getTexture(), afterFirst) << "the same shadow twice renders once";
    // A definition whose shadow is off leaves the label's shadow on.
    gnFontDefinition definition = shadowed.getTextDefinition();
    definition.shadowEnabled = false;
    // The definition is applied and rendered even though its shadow flag is ignored, so the
    // texture changes while the shadow stays. Turning a shadow off takes more than passing a
    // definition without one.
    shadowed.setTextDefinition(&definition);
    EXPECT_TRUE(shadowed.getTextDefinition().shadowEnabled);
    EXPECT_NE(shadowed.getTexture(), afterFirst);
}

TEST_F(GNLabelTTFTest, FontSizeSetOnAnEmptyLabelShapesTheNextText) {
    GNLabelTTF label;
    ASSERT_TRUE(label.initWithString("", kFont, 12));
    // Nothing is rendered here; the size must be remembered and used by the setString that
    // follows.
    label.setFontSize(40);
    label.setString("Tall");
    const GNSize expected = renderedSize("Tall", 40);
    // Content size is in points and the expected size in pixels, so they match only at a content
    // scale of 1.
    EXPECT_FLOAT_EQ(label.getContentSize().height, expected.height);
    EXPECT_FLOAT_EQ(label.getContentSize().width, expected.width);
}

TEST_F(GNLabelTTFTest, RendersInPixelsAndMeasuresInPoints) {
    // Set before the label renders, since the factor decides how many pixels the font gets.
    GNDirector::sharedDirector()->setContentScaleFactor(2.0f);
    GNLabelTTF label;
    ASSERT_TRUE(label.initWithString("Sea", kFont, 15.7f));
    // 15.7 x 2 = 31.4 asks the renderer for 31 pixels.
    const GNSize pixels = renderedSize("Sea", 31);
    EXPECT_EQ(label.getTexture()->getContentSizeInPixels().height, pixels.height);
    EXPECT_EQ(label.getTexture()->getContentSizeInPixels().width, pixels.width);
    // The texture is measured in pixels, and dividing by the factor of 2 gives points.
    EXPECT_FLOAT_EQ(label.getContentSize().height, pixels.height / 2);
    // The definition handed out holds the label's own values: 15.7 truncated, unscaled.
    const gnFontDefinition definition = label.getTextDefinition();
    // A value of 31 here would mean that the scaled size for the renderer had leaked into the
    // label's own settings.
    EXPECT_EQ(definition.fontSize, 15);
    EXPECT_EQ(definition.fontName, kFont);
    EXPECT_EQ(definition.alignment, kGNTextAlignmentLeft);
}

TEST_F(GNLabelTTFTest, BoxWidthWrapsAndGrowsDownwards) {
    // A box height of 0 leaves the height open, so the text wraps at 200 and the label becomes as
    // tall as its lines need.
    GNLabelTTF* label = GNLabelTTF::create("a long line of words that will not fit", kFont, 20, GNSize(200, 0),
                                           kGNTextAlignmentLeft);
    ASSERT_NE(label, nullptr);
    // The content takes the full box width, even where the wrapped lines are shorter.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 200.0f);
    // More than one and a half single lines proves a second line without fixing how many the font
    // produces.
    EXPECT_GT(label->getContentSize().height, renderedSize("a", 20).height * 1.5f);
}

TEST_F(GNLabelTTFTest, RefusesWhatCannotBeRendered) {
    {
        kmtest::LogCapture log;
        GNLabelTTF* label =
            GNLabelTTF::create("Text", kFont, 20, GNSize(0, 0), kGNTextAlignmentLeft,
                               static_cast<GNVerticalTextAlignment>(3));
        // The alignment 3 is cast in from outside the supported values. The label is still
        // created, but rendering fails, so its size stays zero and the log tells why.
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, 0.0f);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 0.0f);
        EXPECT_THAT(log.take(), HasSubstr("Not supported alignment format!"));
    }
    {
        GNLabelTTF label;
        ASSERT_TRUE(label.initWithString("Kept", kFont, 20));
        kmtest::LogCapture log;
        label.setString(nullptr);
        EXPECT_THAT(log.take(), HasSubstr("Invalid string"));
        // Null is refused before the stored text is touched.
        EXPECT_STREQ(label.getString(), "Kept");
    }
}

TEST_F(GNLabelTTFTest, FontDefinitionCreatesTheSameLabel) {
    gnFontDefinition definition;
    definition.fontName = kFont;
    definition.fontSize = 24;
    definition.alignment = kGNTextAlignmentRight;
    // Both sides of the box are fixed, so the content size must be exactly 120 x 40, whatever room
    // the word itself takes.
    definition.dimensions = GNSize(120, 40);
    GNLabelTTF* label = GNLabelTTF::createWithFontDefinition("Fleet", definition);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getHorizontalAlignment(), kGNTextAlignmentRight);
    EXPECT_FLOAT_EQ(label->getFontSize(), 24.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 120.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 40.0f);
}
