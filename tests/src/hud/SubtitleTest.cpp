/*
 * Builds subtitles, warnings, tooltips and controller labels and checks their layout against the
 * text they hold. The fixture loads the HUD sprite sheet first, since the bubble's halves are cut
 * from it. Subtitles are mostly inspected as plain nodes through sizes, scales and child tags, and
 * one test draws a bubble and looks for white pixels inside it. A text change alone leaves the
 * bubble's size as it was, so relayout has to follow setText before the new size can be read.
 */
#include "src/hud/Subtitle.h"

#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/graphics/SpriteSheetLoader.h"
#include "src/hud/ControllerPopupNode.h"
#include "src/hud/InteractionButtonTooltip.h"
#include "src/kit/KitFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrelmoor;

namespace {

// The bubble's frame and the warning icon come from the built kit.
class SubtitleTest : public kmtest::KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        useResolutionSet(kmtest::lowResolutionSet());
        ASSERT_TRUE(mvutil::loadSpriteSheet("gfx/hudGlobal", 0));
    }
    // The bubble's two halves are the children tagged 0 and 1. The cast is unchecked, so the first
    // test asserts that both exist before later ones use their scale.
    static gannet::GNSprite* half(Subtitle* subtitle, int tag) {
        return static_cast<gannet::GNSprite*>(subtitle->getChildByTag(tag));
    }
};

TEST_F(SubtitleTest, AnEmptyTextHidesTheBubbleButKeepsItsFrameAndAShortOneKeepsTheFullWidth) {
    Subtitle* empty = Subtitle::create("", 0, true, true, 9.0f, 0.0f);
    EXPECT_FALSE(empty->isVisible());
    ASSERT_NE(half(empty, 0), nullptr);
    ASSERT_NE(half(empty, 1), nullptr);
    // An empty subtitle is hidden but still laid out, so its height stays positive and its halves
    // can be shown again later.
    EXPECT_GT(empty->getContentSize().height, 0.0f);

    Subtitle* word = Subtitle::create("Go", 0, true, true, 9.0f, 0.0f);
    EXPECT_TRUE(word->isVisible());
    EXPECT_EQ(half(word, 0)->getScaleX(), 1.0f) << "never narrower than the two halves";
    Subtitle* sentence = Subtitle::create("A long sentence that fills the whole width of the bubble and more", 0,
                                          true, false, 14.0f, 0.0f);
    EXPECT_GT(half(sentence, 0)->getScaleX(), 1.0f);
}

TEST_F(SubtitleTest, SetTextKeepsTheFrameUntilRelayout) {
    Subtitle* subtitle = Subtitle::create("Short", 0, true, true, 9.0f, 0.0f);
    // A copy of the size, taken before the text changes, to compare the stale frame with.
    const gannet::GNSize before = subtitle->getContentSize();
    subtitle->setText("A much longer text\non two lines");
    EXPECT_EQ(subtitle->getContentSize().height, before.height);
    // The label has already grown to two lines while the frame has not, which shows that the frame
    // is stale rather than still large enough. The 10 is the height the bubble adds around its
    // label.
    EXPECT_GT(subtitle->getLabel()->getContentSize().height + 10.0f, before.height);
    subtitle->relayout();
    // The height is cut to whole points: a label 33.5 high gives 43.5, and the bubble becomes 43.
    EXPECT_EQ(subtitle->getContentSize().height,
              std::trunc(subtitle->getLabel()->getContentSize().height + 10.0f));
    subtitle->setText("");
    EXPECT_FALSE(subtitle->isVisible());
}

TEST_F(SubtitleTest, AWarningAsTallAsItsIconShrinksTheIcon) {
    // A 30-point icon cut from the bubble's page (the kit draws no warning icon).
    gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    // The frame goes into the shared cache under the name the warning asks for, so it must be
    // there before createWarning and is removed again at the end, or later tests would find it.
    frames->addSpriteFrame(
        gannet::GNSpriteFrame::createWithTexture(frames->spriteFrameByName("PopupComment")->getTexture(),
                                                 gannet::GNRect(0.0f, 0.0f, 20.0f, 30.0f)),
        "Warning");
    int shrunk = 0;
    int kept = 0;
    // The bubble's height grows with the font, so the sweep passes from heights near the icon's 30
    // to heights far from it and reaches both scales.
    for (float size = 6.0f; size <= 40.0f; size += 2.0f) {
        Subtitle* warning = Subtitle::createWarning("Careful", size, 0.0f);
        EXPECT_EQ(warning->getStyle(), Subtitle::kWarningStyle);
        gannet::GNSprite* icon = nullptr;
        for (gannet::GNObject* child : *warning->getChildren()) {
            auto* sprite = dynamic_cast<gannet::GNSprite*>(child);
            // The icon carries no tag known here, so it is found by elimination: a sprite that is
            // neither half nor the label.
            if (sprite && sprite->getTag() != 0 && sprite->getTag() != 1 && sprite != warning->getLabel()) {
                icon = sprite;
            }
        }
        ASSERT_NE(icon, nullptr);
        // With the 30-point icon, a bubble 36 high differs by 6 and shrinks the icon to 0.7, while
        // one 45 high differs by 15 and leaves it at 1.
        const bool close = std::fabs(icon->getContentSize().height - warning->getContentSize().height) < 10.0f;
        EXPECT_EQ(icon->getScale(), close ? 0.7f : 1.0f) << "font size " << size;
        (close ? shrunk : kept) += 1;
    }
    // Both counters must move, otherwise the sweep would have checked a single branch and still
    // passed.
    EXPECT_GT(shrunk, 0);
    EXPECT_GT(kept, 0);
    frames->removeSpriteFrameByName("Warning");
}

TEST_F(SubtitleTest, TheBubbleSitsCentredNearTheBottomWithWhiteText) {
    Subtitle* subtitle = Subtitle::create("HELLO HELLO", 0, true, true, 14.0f, 0.0f);
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    EXPECT_EQ(subtitle->getPosition().x, window.width * 0.5f);
    EXPECT_EQ(subtitle->getPosition().y, window.height * 0.23f);
    const std::vector<uint8_t> pixels = kmtest::windowAfter([subtitle] { subtitle->visit(); }, 0, 0, 0, "subtitle");
    const gannet::GNSize size = subtitle->getContentSize();
    const float left = window.width * 0.5f - size.width * 0.5f;
    // The position lies a tenth of the height above the bubble's lower edge, not at its middle, so
    // the lower edge is found by subtracting that tenth.
    const float bottom = window.height * 0.23f - size.height * 0.1f;
    int white = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            const kmtest::Rgba pixel = kmtest::windowPixelAt(pixels, x, y);
            // Two points of slack on each side absorb rounding at the bubble's border.
            const bool inBubble = x >= left - 2 && x <= left + size.width + 2 && y >= bottom - 2 &&
                                  y <= bottom + size.height + 2;
            if (pixel[0] > 235 && pixel[1] > 235 && pixel[2] > 235) {
                white += inBubble ? 1 : 0;
            }
        }
    }
    EXPECT_GT(white, 10) << "the text on the dark bubble";
}

TEST_F(SubtitleTest, TooltipsAreSubtitlesOfStyleThreeThatKeepTheirIds) {
    InteractionButtonTooltip* tooltip = InteractionButtonTooltip::create("", 5, 12);
    EXPECT_FALSE(tooltip->isVisible());
    EXPECT_EQ(tooltip->getStyle(), InteractionButtonTooltip::kTooltipStyle);
    EXPECT_EQ(tooltip->getButtonId(), 5);
    EXPECT_EQ(tooltip->getUnitId(), 12);
}

TEST_F(SubtitleTest, ControllerHelpLabelsWiderThanTheirRoomAreSqueezed) {
    gannet::GNLabelTTF* wide = ControllerPopupNode::createLabel("A very long controller label text", 2);
    // The squeeze is a horizontal scale, so the width on screen is the content width times that
    // scale, while the height stays untouched.
    EXPECT_NEAR(wide->getContentSize().width * wide->getScaleX(), ControllerPopupNode::kLabelWidth, 0.01);
    EXPECT_EQ(wide->getScaleY(), 1.0f);
    EXPECT_EQ(wide->getAnchorPoint().x, 1.0f);
    gannet::GNLabelTTF* narrow = ControllerPopupNode::createLabel("A/B", 0);
    EXPECT_EQ(narrow->getScaleX(), 1.0f);
    EXPECT_EQ(narrow->getColor().r, 0);
}

} // namespace
