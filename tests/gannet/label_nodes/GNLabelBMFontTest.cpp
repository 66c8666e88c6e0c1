/*
 * Lays out text in a bitmap font and checks where the character sprites end up, which of them show
 * and what colour they have. The label keeps its character sprites as children, tagged by position
 * in the laid-out text, and the helpers here find them by that tag. A change of text, width, scale
 * or font lays the text out again over the existing sprites, so several tests apply changes in
 * sequence to one label. The fonts are small files written by the fixture at the start of a test.
 */
#include "gannet/label_nodes/GNLabelBMFont.h"

#include "gannet/base/GNArray.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/label_nodes/BMFontFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace gannet;
using testing::HasSubstr;

namespace {

using GNLabelBMFontTest = kmtest::BMFontFixture;

// Where a character sprite stands: its tag, its centre in the label, and whether it shows.
struct Placed {
    // Line breaks count as positions although they have no sprite, so 'b' in "a\nb" has tag 2. A
    // break inserted inside a word shifts what follows: of twelve letters broken after ten, the
    // last two have tags 11 and 12.
    int tag;
    float x;
    // Measured upwards from the bottom of the label, so in two lines of height 10 the first is at
    // 15 and the second at 5.
    float y;
};

// Gives null when no child has the tag. The cast is unchecked, so the tag must belong to a sprite.
GNSprite* characterSprite(GNLabelBMFont* label, int tag) {
    return static_cast<GNSprite*>(label->getChildByTag(tag));
}

// Collects tags in the order of the children array, not sorted. The array is dereferenced without
// a null check, so the label must have been given children before.
std::vector<int> visibleTags(GNLabelBMFont* label) {
    std::vector<int> tags;
    for (GNObject* child : *label->getChildren()) {
        auto* node = static_cast<GNNode*>(child);
        if (node->isVisible()) {
            tags.push_back(node->getTag());
        }
    }
    return tags;
}

using Rgb = std::array<int, 3>;
// Widens the channels to int, which gives the comparisons whole-array equality and readable
// numbers on failure.
Rgb rgbOf(const gnColor3B& color) {
    return {color.r, color.g, color.b};
}

} // namespace

TEST_F(GNLabelBMFontTest, LaysOutLinesWrapsAndAligns) {
    writeFont("font.fnt");
    // Glyphs are 10 x 10 with an advance of 10 and a line height of 10: centres sit at 5 + 10 k.
    struct Case {
        const char* what;
        const char* text;
        // Cases that should not wrap use -1.
        float width;
        GNTextAlignment alignment;
        bool lineBreakWithoutSpaces;
        // The width is divided by the scale before wrapping: 100 at scale 2 leaves 50, so "aaaa
        // bbbb" at 90 breaks, and the content size stays unscaled at 40.
        float scale;
        GNSize contentSize;
        // Lists a sample of the sprites, chosen at line ends and starts; those not named here are
        // not checked.
        std::vector<Placed> placed;
    } const cases[] = {
        {"a line break has no sprite", "a\nb", -1, kGNTextAlignmentLeft, false, 1, GNSize(10, 20),
         {{0, 5, 15}, {2, 5, 5}}},
        {"a final line break adds no line", "ab\n", -1, kGNTextAlignmentLeft, false, 1, GNSize(20, 10),
         {{0, 5, 5}, {1, 15, 5}}},
        {"the break goes before the crossing word and the spaces before it go", "aaaa bbbb aaaa", 100,
         kGNTextAlignmentLeft, false, 1, GNSize(90, 20),
         {{0, 5, 15}, {4, 45, 15}, {8, 85, 15}, {10, 5, 5}, {13, 35, 5}}},
        {"right alignment meets the content width", "aaaa bbbb aaaa", 100, kGNTextAlignmentRight, false, 1,
         GNSize(90, 20), {{8, 85, 15}, {10, 55, 5}, {13, 85, 5}}},
        {"centre alignment", "aaaa bbbb aaaa", 100, kGNTextAlignmentCenter, false, 1, GNSize(90, 20),
         {{0, 5, 15}, {10, 30, 5}, {13, 60, 5}}},
        {"without spaces the break falls inside the word", "aaaaaaaaaaaa", 100, kGNTextAlignmentLeft, true, 1,
         GNSize(100, 20), {{9, 95, 15}, {11, 5, 5}, {12, 15, 5}}},
        {"the width counts in the parent's units", "aaaa bbbb", 100, kGNTextAlignmentLeft, false, 2,
         GNSize(40, 20), {{3, 35, 15}, {5, 5, 5}}},
        {"a glyph wider than the width still ends the wrapping", "ab", 5, kGNTextAlignmentLeft, true, 1,
         GNSize(10, 20), {{0, 5, 15}, {2, 5, 5}}},
    };
    for (const Case& c : cases) {
        GNLabelBMFont* label = GNLabelBMFont::create(c.text, "font.fnt", c.width, c.alignment);
        ASSERT_NE(label, nullptr) << c.what;
        // Both setters run after creation, so the label must lay itself out again for the expected
        // positions to hold.
        label->setLineBreakWithoutSpace(c.lineBreakWithoutSpaces);
        label->setScale(c.scale);
        // The label returns the text it was given, without the breaks that wrapping put in.
        EXPECT_STREQ(label->getString(), c.text) << c.what;
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.contentSize.width) << c.what;
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.contentSize.height) << c.what;
        for (const Placed& p : c.placed) {
            GNSprite* sprite = characterSprite(label, p.tag);
            ASSERT_NE(sprite, nullptr) << c.what << " tag " << p.tag;
            EXPECT_TRUE(sprite->isVisible()) << c.what << " tag " << p.tag;
            // Alignment shifts a line by the room left in the content width. The second line is 40
            // wide in 90: right alignment moves it by 50, so its first centre goes from 5 to 55,
            // and centring moves it by 25, to 30.
            EXPECT_FLOAT_EQ(sprite->getPosition().x, p.x) << c.what << " tag " << p.tag;
            EXPECT_FLOAT_EQ(sprite->getPosition().y, p.y) << c.what << " tag " << p.tag;
        }
    }

    GNLabelBMFont* broken = GNLabelBMFont::create("a\nb", "font.fnt");
    EXPECT_EQ(broken->getChildByTag(1), nullptr) << "a line break never gets a sprite";
    GNLabelBMFont* wrapped = GNLabelBMFont::create("aaaa bbbb aaaa", "font.fnt", 100);
    GNSprite* breakSpace = characterSprite(wrapped, 9);
    // Either outcome is right: the sprite was never made, or it was made and then hidden.
    EXPECT_TRUE(breakSpace == nullptr || !breakSpace->isVisible()) << "the space at the break is gone";
}

TEST_F(GNLabelBMFontTest, KerningStartsFromNoPreviousCharacter) {
    // 65535 is the 16-bit value that stands for no previous character, so this pair moves an 'A'
    // at the start of the text by 3.
    writeFont("font.fnt", "kerning first=65535 second=65 amount=3\n");
    GNLabelBMFont* label = GNLabelBMFont::create("AV", "font.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->kerningAmountForFirst('A', 'V'), -2);
    // Kerning pairs are ordered; "AV" has an entry and "VA" has none.
    EXPECT_EQ(label->kerningAmountForFirst('V', 'A'), 0);
    EXPECT_FLOAT_EQ(characterSprite(label, 0)->getPosition().x, 3 + 5);
    // The start kerning, one advance, the pair's -2 and half a glyph add up to 16. The width
    // follows in the same way: 3 + 10 - 2 + 10 = 21.
    EXPECT_FLOAT_EQ(characterSprite(label, 1)->getPosition().x, 3 + 10 - 2 + 5);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 21);
}

TEST_F(GNLabelBMFontTest, SpritesAreReusedByTagAndHiddenWhenTheTextShrinks) {
    writeFont("font.fnt");
    GNLabelBMFont* label = GNLabelBMFont::create("abab", "font.fnt");
    ASSERT_NE(label, nullptr);
    GNSprite* second = characterSprite(label, 1);
    label->setString("ba");
    // The two surplus sprites stay as children and are hidden, ready for a longer text.
    EXPECT_EQ(label->getChildrenCount(), 4u);
    EXPECT_EQ(characterSprite(label, 1), second);
    EXPECT_EQ(visibleTags(label), (std::vector<int>{0, 1}));
    // The reused sprite must take the glyph of its new character: tag 0 was 'a' and now shows the
    // rectangle of 'b', which starts at x = 10.
    EXPECT_TRUE(characterSprite(label, 0)->getTextureRect().equals(GNRect(10, 0, 10, 10)));

    // Hidden sprites of the longer text are passed over when the new text wraps.
    label->setWidth(100);
    label->setString("a\nb");
    // Position 1 is now the line break, so its old sprite is hidden, while the one with tag 2,
    // unused by "ba", shows again.
    EXPECT_EQ(visibleTags(label), (std::vector<int>{0, 2}));
    EXPECT_FLOAT_EQ(characterSprite(label, 2)->getPosition().y, 5);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 20);

    // A character sprite someone else removed is made again; other children are hidden like the rest.
    label->removeChild(characterSprite(label, 0), true);
    GNSprite* extra = GNSprite::createWithTexture(label->getTexture());
    // Tag 100 lies beyond the text, so no character claims this child.
    label->addChild(extra, 0, 100);
    label->setString("ab");
    ASSERT_NE(characterSprite(label, 0), nullptr);
    EXPECT_TRUE(characterSprite(label, 0)->isVisible());
    EXPECT_FALSE(extra->isVisible());
    label->removeAllChildrenWithCleanup(true);
    label->setString("ba");
    EXPECT_EQ(visibleTags(label), (std::vector<int>{0, 1}));
}

TEST_F(GNLabelBMFontTest, CharactersWithoutGlyphsTakeNoRoomAndWrappingKeepsWhatFollows) {
    writeFont("font.fnt");
    kmtest::LogCapture log;
    GNLabelBMFont* label = GNLabelBMFont::create("aZZ\nb a", "font.fnt", 100);
    ASSERT_NE(label, nullptr);
    EXPECT_THAT(log.take(),
                HasSubstr("gannet::GNLabelBMFont: Attempted to use character not defined in this bitmap: 90"));
    // The two 'Z' and the line break use up positions 1 to 3 without showing, so 'b' has tag 4.
    // The space does have a glyph and a visible sprite.
    EXPECT_EQ(visibleTags(label), (std::vector<int>{0, 4, 5, 6}));
    EXPECT_FLOAT_EQ(characterSprite(label, 4)->getPosition().x, 5);
    EXPECT_FLOAT_EQ(characterSprite(label, 4)->getPosition().y, 5);
    // Position on the line counts from 'b': 5 for it, 15 for the space and 25 for the last 'a'.
    EXPECT_FLOAT_EQ(characterSprite(label, 6)->getPosition().x, 25);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 20);
}

TEST_F(GNLabelBMFontTest, ColourCascadesFromTheParentThoughTheFlagsReadFalse) {
    writeFont("font.fnt");
    GNLabelBMFont* label = GNLabelBMFont::create("ab", "font.fnt");
    ASSERT_NE(label, nullptr);
    // The getters read false on a new label although the checks below show the parent's colour
    // reaching it, so they cannot be used to tell whether the cascade is on.
    EXPECT_FALSE(label->isCascadeColorEnabled());
    EXPECT_FALSE(label->isCascadeOpacityEnabled());

    GNNodeRGBA* parent = GNNodeRGBA::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor({128, 255, 0});
    parent->setOpacity(128);
    parent->addChild(label);

    label->setColor({255, 128, 255});
    EXPECT_EQ(rgbOf(label->getColor()), (Rgb{255, 128, 255}));
    // Each channel is the label's own value times the parent's over 255: 255 x 128 / 255 = 128,
    // 128 x 255 / 255 = 128, and 255 x 0 = 0.
    EXPECT_EQ(rgbOf(label->getDisplayedColor()), (Rgb{128, 128, 0}));
    EXPECT_EQ(rgbOf(characterSprite(label, 1)->getDisplayedColor()), (Rgb{128, 128, 0}));
    label->setOpacity(255);
    EXPECT_EQ(label->getDisplayedOpacity(), 128);
    EXPECT_EQ(characterSprite(label, 0)->getDisplayedOpacity(), 128);

    // With the cascade turned off the parent no longer counts.
    label->setCascadeColorEnabled(false);
    label->setColor({10, 20, 30});
    EXPECT_EQ(rgbOf(label->getDisplayedColor()), (Rgb{10, 20, 30}));
    // With the cascade off the new colour is not passed down, so existing sprites keep the colour
    // they last received.
    EXPECT_EQ(rgbOf(characterSprite(label, 0)->getDisplayedColor()), (Rgb{128, 128, 0}));

    // New character sprites start with the label's displayed colour.
    label->setString("abab");
    EXPECT_EQ(rgbOf(characterSprite(label, 3)->getDisplayedColor()), (Rgb{10, 20, 30}));
}

TEST_F(GNLabelBMFontTest, RefusesTextWithoutAFontAndFontsThatCannotBeRead) {
    writeFont("font.fnt");
    {
        // Each block has its own capture, so a message from one refusal cannot satisfy the check
        // of another.
        kmtest::LogCapture log;
        EXPECT_EQ(GNLabelBMFont::create("text", nullptr), nullptr);
        EXPECT_THAT(log.take(), HasSubstr("Invalid params for GNLabelBMFont"));
    }
    {
        kmtest::LogCapture log;
        EXPECT_EQ(GNLabelBMFont::create("text", "missing.fnt"), nullptr);
        EXPECT_THAT(log.take(), HasSubstr("gannet: WARNING. GNLabelBMFont: Impossible to create font. Please "
                                          "check file: 'missing.fnt'"));
    }
    {
        // A label made without a font stays empty whatever it is given.
        GNLabelBMFont* empty = GNLabelBMFont::create();
        ASSERT_NE(empty, nullptr);
        empty->setString("ab");
        // The text is stored even though there is no font to make sprites from.
        EXPECT_STREQ(empty->getString(), "ab");
        EXPECT_EQ(empty->getChildrenCount(), 0u);
        EXPECT_FLOAT_EQ(empty->getContentSize().width, 0);
    }
    {
        GNLabelBMFont* label = GNLabelBMFont::create("ab", "font.fnt");
        kmtest::LogCapture log;
        label->setFntFile("missing.fnt");
        // C3 opens a two-byte UTF-8 sequence, but a space follows where a continuation byte is
        // required.
        label->setString("not \xC3 UTF-8");
        const std::string logged = log.take();
        EXPECT_THAT(logged, HasSubstr("GNLabelBMFont: Impossible to create font. Please check file"));
        EXPECT_THAT(logged, HasSubstr("GNLabelBMFont: the text is not UTF-8"));
        // A font that cannot be loaded leaves the earlier one in place. The invalid text then
        // hides the sprites of "ab".
        EXPECT_STREQ(label->getFntFile(), "font.fnt");
        EXPECT_TRUE(visibleTags(label).empty());
    }
}

TEST_F(GNLabelBMFontTest, AnotherFontFileReplacesPageAndLayout) {
    writeFont("font.fnt");
    writePng("fonts/other.png", 32, 32, {0, 255, 0, 255});
    // The page name has no folder and is found beside the font file, in fonts.
    writeText("fonts/other.fnt", "common lineHeight=20 pages=1\npage id=0 file=\"other.png\"\n" +
                                     glyph('a', 0, 0, 20) + glyph('b', 0, 0, 20));
    GNLabelBMFont* label = GNLabelBMFont::create("ab", "font.fnt");
    ASSERT_NE(label, nullptr);
    // No setString follows, so changing the font must itself lay the text out again: two advances
    // of 20 give the width of 40, and the line height gives 20.
    label->setFntFile("fonts/other.fnt");
    EXPECT_STREQ(label->getFntFile(), "fonts/other.fnt");
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 32u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 40);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 20);
}
