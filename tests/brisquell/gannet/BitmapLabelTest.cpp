/*
 * Checks how a label turns text into quads: it decodes the characters, finds their frames through
 * the font and prefix, and places them from left to right in a texture atlas. The tests read
 * positions, sizes and colours straight from the atlas, and the last one compares a rendered scene
 * with a stored picture. They share a font and texture made anew in SetUp. Font settings are
 * changed before a label is created, because creation already lays out the text.
 */
#include "brisquell/gannet/BitmapLabel.h"

#include "brisquell/gannet/GlyphSheetFixture.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/layers_scenes/GNScene.h"
#include "support/LogCapture.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using brisquell::BitmapFont;
using brisquell::BitmapLabel;
using namespace gannet;
using kmtest::Rgba;

namespace {

// Counts how often a layout is asked for.
class CountingLabel : public BitmapLabel {
public:
    // The prefix is set before initWithFont, so it is already in place for any layout made during
    // init.
    static CountingLabel* create(BitmapFont* font, const std::string& prefix) {
        return gnCreateAutoreleased<CountingLabel>([&](CountingLabel* label) {
            label->setFramePrefix(prefix);
            return label->initWithFont(font);
        });
    }
    // Counts first and then runs the real layout, so the label behaves like a plain one.
    void updateLabel() override {
        ++layouts;
        BitmapLabel::updateLabel();
    }
    int layouts = 0;
};

class BitmapLabelTest : public kmtest::GlyphSheetFixture {
protected:
    // The base fixture is set up before the sheet is written with its helpers. A failed assertion
    // here keeps the test body from running.
    void SetUp() override {
        GlyphSheetFixture::SetUp();
        texture = writeGlyphSheet("glyphs");
        font = BitmapFont::create("glyphs", texture);
        ASSERT_NE(font, nullptr);
    }

    // The left edge of every quad, in text order.
    static std::vector<float> quadLefts(BitmapLabel* label) {
        std::vector<float> lefts;
        GNTextureAtlas* atlas = label->getTextureAtlas();
        for (uint32_t i = 0; i < atlas->getTotalQuads(); ++i) {
            lefts.push_back(atlas->getQuads()[i].bl.vertices.x);
        }
        return lefts;
    }

    GNTexture2D* texture = nullptr;
    BitmapFont* font = nullptr;
};

TEST_F(BitmapLabelTest, WithoutTextOrPrefixShowsNothing) {
    // One label lacks both text and prefix, the other only the text. Both must end up empty and
    // with no layout pending.
    for (BitmapLabel* label : {BitmapLabel::create(font), BitmapLabel::create(font, "s")}) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 0u);
        EXPECT_FLOAT_EQ(label->getContentSize().width, 0.0f);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 0.0f);
        EXPECT_FALSE(label->isDirty());
    }
    BitmapLabel* label = BitmapLabel::create("AB", font, "s");
    // A is 10 wide and B 12, with no letter spacing set.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 22.0f);
    EXPECT_EQ(label->getFont(), font);
    EXPECT_STREQ(label->getString(), "AB");
    // Clearing the text must also reset the size, not just remove the quads.
    label->setString("");
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 0.0f);

    kmtest::LogCapture capture;
    EXPECT_EQ(BitmapLabel::create(nullptr), nullptr);
    // This font exists but has no texture, so the label is refused at creation.
    EXPECT_EQ(BitmapLabel::create("A", BitmapFont::create("glyphs", nullptr), "s"), nullptr);
    // A refused font leaves the label with the one it had.
    label->setFont(BitmapFont::create("glyphs", nullptr));
    EXPECT_EQ(label->getFont(), font);
    const std::string log = capture.take();
    EXPECT_NE(log.find("Assert failed: BitmapLabel: a label needs a font"), std::string::npos);
    EXPECT_NE(log.find("Assert failed: BitmapLabel: the font has no texture to draw with"), std::string::npos);
}

TEST_F(BitmapLabelTest, OnlyAChangeLaysTheTextOut) {
    CountingLabel* label = CountingLabel::create(font, "s");
    ASSERT_NE(label, nullptr);
    label->setString("AB");
    // The count is taken after the first text, because only layouts from here on matter. The calls
    // below repeat the present text, through both string types, and the present prefix and font.
    const int layouts = label->layouts;
    label->setString("AB");
    label->setString(std::string("AB"));
    label->setFramePrefix("s");
    label->setFont(font);
    EXPECT_EQ(label->layouts, layouts);
    label->draw();
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 2u);
}

TEST_F(BitmapLabelTest, GlyphsFollowEachOtherWithSpacingOnlyBetweenNeighbours) {
    struct Case {
        const char* name;
        // A literal is split where a B follows a hex escape, since the compiler would otherwise
        // read the B as another hex digit.
        const char* text;
        float letterSpacing;
        float verticalOffset;
        float width, height;
        // Spacing of 2 goes only between two drawn glyphs. "AB" gives 10 + 2 + 12 = 24, but "A B"
        // gives 10 + 5 + 12 = 27, as the space takes its place. In "A{star}B" the star starts at
        // 12 and B at 12 + 8 + 2 = 22. No frame is named just "B", so "A{B}" is drawn as four
        // characters, starting at 0, 12, 18 and 32.
        std::vector<float> lefts;
    } const cases[] = {
        {"spacing between glyphs", "AB", 2, 0, 24, 20, {0, 12}},
        {"a space instead of spacing", "A B", 2, 0, 27, 20, {0, 15}},
        {"line feed is skipped", "A\nB", 2, 0, 24, 20, {0, 12}},
        {"zero-width space", "A\xE2\x80\x8B" "B", 2, 0, 22, 20, {0, 10}},
        {"zero-width no-break space", "A\xEF\xBB\xBF" "B", 2, 0, 22, 20, {0, 10}},
        {"braced frame", "A{star}B", 2, 0, 34, 20, {0, 12, 22}},
        {"braced name without a frame", "A{B}", 2, 0, 36, 20, {0, 12, 18, 32}},
        {"brace never closed", "A{B", 2, 0, 30, 20, {0, 12, 18}},
        {"trimmed glyph advances by its untrimmed width", "CA", 0, 0, 20, 16, {2, 10}},
        {"word for punctuation", "A.", 0, 0, 14, 16, {0, 10}},
        {"vertical offset", "AB", 0, 3, 22, 17, {0, 10}},
        {"text ends at a cut character", "A\xC3", 0, 0, 10, 16, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The font is shared by all cases, so spacing and offset are set every time, even to 0;
        // otherwise the values of the case before would remain.
        font->setLetterSpacing(c.letterSpacing);
        font->setVerticalOffset(c.verticalOffset);
        font->setSpaceWidth(' ', 5);
        BitmapLabel* label = BitmapLabel::create(c.text, font, "s");
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width);
        // The height is that of the tallest untrimmed glyph less the vertical offset: 20 - 3 = 17
        // for "AB" moved by 3.
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.height);
        // In "CA" the blue glyph is 6 wide, centred in 10, so its quad starts at 2 while A still
        // starts at 10. Exact comparison works because all positions are whole numbers.
        EXPECT_EQ(quadLefts(label), c.lefts);
        if (c.verticalOffset != 0) {
            // A positive offset moves the glyphs down.
            EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].bl.vertices.y, -c.verticalOffset);
        }
    }
}

TEST_F(BitmapLabelTest, TextLongerThanAnAtlasHoldsKeepsTheGlyphsThatFit) {
    // Five glyphs more than one atlas can take.
    BitmapLabel* label = BitmapLabel::create(std::string(kGNTextureAtlasMaxQuads + 5, 'A'), font, "s");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), kGNTextureAtlasMaxQuads);
    // Glyphs that were dropped do not count towards the width either.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 10.0f * kGNTextureAtlasMaxQuads);
    label->setString("AB");
    // The atlas shrinks again to fit the short text instead of keeping its largest size.
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 2u);
}

TEST_F(BitmapLabelTest, AGlyphFrameChangedSinceTheLastLayoutIsLaidOutAnew) {
    BitmapLabel* label = BitmapLabel::create("A", font, "s");
    // This refers to memory inside the atlas, so it is read before the next layout, which may move
    // the quads. They are fetched again afterwards.
    const gnV3F_C4B_T2F_Quad& before = label->getTextureAtlas()->getQuads()[0];
    EXPECT_FLOAT_EQ(before.br.vertices.x - before.bl.vertices.x, 10.0f);
    GNSpriteFrame* frame = font->getGlyphFrame("s", 'A');
    // Both sizes are changed because they do different work: the rectangle sets the width of the
    // quad, the original size how far the next glyph moves on.
    frame->setRect(GNRect(0, 0, 6, 16));
    frame->setOriginalSize(GNSize(6, 16));
    // The first A was laid out with the old frame and must be done again too. Both are now 6 wide,
    // so the second starts at 6 and the text is 12 wide.
    label->setString("AA");
    const gnV3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].br.vertices.x - quads[0].bl.vertices.x, 6.0f);
    EXPECT_FLOAT_EQ(quads[1].bl.vertices.x, 6.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 12.0f);
}

TEST_F(BitmapLabelTest, ColourChangesOfTheLabelOrACascadingParentRebuildTheQuads) {
    BitmapLabel* label = BitmapLabel::create("AB", font, "s");
    // Parent values reach the label's own colour changes only if both sides cascade, so both are
    // switched on.
    label->setCascadeColorEnabled(true);
    label->setCascadeOpacityEnabled(true);
    GNNodeRGBA* parent = GNNodeRGBA::create();
    parent->init();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(label);
    const bool premultiplied = texture->hasPremultipliedAlpha();
    struct Case {
        const char* name;
        gnColor3B labelColour;
        uint8_t labelOpacity;
        gnColor3B parentColour;
        uint8_t parentOpacity;
        // The expected colour before any scaling by alpha.
        gnColor4B vertex;
    } const cases[] = {
        {"label", {255, 0, 128}, 255, {255, 255, 255}, 255, {255, 0, 128, 255}},
        {"label opacity", {255, 255, 255}, 128, {255, 255, 255}, 255, {255, 255, 255, 128}},
        {"parent", {255, 255, 255}, 255, {0, 255, 0}, 255, {0, 255, 0, 255}},
        {"parent opacity", {255, 255, 255}, 255, {255, 255, 255}, 102, {255, 255, 255, 102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parent and label live through all the cases, so the parent is set back to white and
        // opaque before the label gets its values.
        parent->setColor({255, 255, 255});
        parent->setOpacity(255);
        label->setColor(c.labelColour);
        label->setOpacity(c.labelOpacity);
        parent->setColor(c.parentColour);
        parent->setOpacity(c.parentOpacity);
        // Taken from the second glyph, so a rebuild that stopped after the first quad would show.
        const gnColor4B& colour = label->getTextureAtlas()->getQuads()[1].tr.colors;
        // With premultiplied alpha the colour channels are scaled too: 255 at alpha 102 becomes
        // 255 * 102 / 255 = 102. The tolerance of 1 below allows for rounding, while alpha itself
        // must match exactly.
        const auto scaled = [&](uint8_t channel) {
            return premultiplied ? static_cast<int>(channel * c.vertex.a / 255) : static_cast<int>(channel);
        };
        EXPECT_NEAR(colour.r, scaled(c.vertex.r), 1);
        EXPECT_NEAR(colour.g, scaled(c.vertex.g), 1);
        EXPECT_NEAR(colour.b, scaled(c.vertex.b), 1);
        EXPECT_EQ(colour.a, c.vertex.a);
    }
}

TEST_F(BitmapLabelTest, LabelsDrawLikeTheStoredPicture) {
    GNScene* scene = GNScene::create();
    font->setLetterSpacing(2);
    BitmapLabel* plain = BitmapLabel::create("ABC.AB", font, "s");
    plain->setPosition(40, 240);
    plain->setScale(3);
    scene->addChild(plain);
    // The sheet has no frame named "missing", so that part is handled character by character,
    // unlike the star.
    BitmapLabel* braced = BitmapLabel::create("A {star} B{missing}", font, "s");
    braced->setPosition(40, 140);
    braced->setScale(3);
    braced->setOpacity(160);
    scene->addChild(braced);
    BitmapLabel* tinted = BitmapLabel::create("BAB", font, "s");
    tinted->setPosition(40, 40);
    tinted->setScale(3);
    tinted->setColor({255, 128, 0});
    scene->addChild(tinted);

    const std::vector<uint8_t> pixels = drawn(scene);
    // The middle of the first glyph of the first label: red.
    const Rgba first = pixelAt(pixels, 40 + 15, 240 + 24);
    // At scale 3 the 10 x 16 glyph covers 30 x 48 pixels, hence the steps of 15 and 24 from its
    // corner.
    EXPECT_NEAR(first[0], 255, 2);
    EXPECT_NEAR(first[1], 0, 2);
    EXPECT_TRUE(kmtest::matchesReference("bitmap_labels", pixels, 480, 320, 2));
}

} // namespace
