/*
 * Checks how a number label splits a number into groups of digits, lays them out from right to
 * left and handles its prefix, opacity and unknown sheets. The last tests turn to the rank
 * insignia and to the menu's status bar, which shows its gold through such a label. The fixture
 * puts a separator text and a blank digit sheet in place first. Most label tests then create a
 * label, set a number and read the pool of text pieces back.
 */
#include "src/menus/NumberLabel.h"

#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/l10n/Language.h"
#include "src/menus/MenuStatusBarTop.h"
#include "src/menus/RankSprite.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/Resolution.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class NumberLabelTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The text table's separator is a comma, yet the pieces are expected to hold "=" or ";":
        // the character is the one that picks the separator's glyph on the sheet in use.
        mvutil::Language::addEntry("T_GAME_NRSEPERATOR", ",");
        // A blank sheet stands for the large digits; only its cell size matters here.
        std::vector<unsigned char> pixels(30 * 46 * 16 * 4, 255);
        // The buffer has to fit the image exactly: 16 cells of 30 by 46 pixels at 4 bytes each
        // make a picture 480 wide and 46 high, 88320 bytes in all.
        auto* image = new gannet::GNImage();
        ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                             gannet::GNImage::kFmtRawData, 30 * 16, 46, 8));
        ASSERT_NE(gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, "gfx/numbers4.PNG"), nullptr);
        // Drops the reference that came with new; the texture is in the cache by now.
        image->release();
    }
    // The texts of the pool, left to right as drawn.
    static std::vector<std::string> drawn(NumberLabel* label) {
        // The pool runs from right to left, so each piece goes in at the front. Pieces emptied by
        // a shorter number stay in the pool and come out as empty texts before the visible ones.
        std::vector<std::string> texts;
        for (const auto& piece : label->getLabelPool()) {
            texts.insert(texts.begin(), piece->getString());
        }
        return texts;
    }
};

TEST_F(NumberLabelTest, GroupsOfThreeWithTheSheetsSeparatorGlyph) {
    struct Case {
        const char* sheet;
        int number;
        std::vector<std::string> texts;
    };
    // 1234567 is cut from the right into 567, 234 and 1, with a separator piece between
    // neighbours. A negative number is drawn as 0.
    const Case cases[] = {
        {"gfx/numbers.PNG", 0, {"0"}},
        {"gfx/numbers.PNG", 999, {"999"}},
        {"gfx/numbers.PNG", 1000, {"1", "=", "000"}},
        {"gfx/numbers.PNG", 1234567, {"1", "=", "234", "=", "567"}},
        {"gfx/numbers4.PNG", 1000, {"1", ";", "000"}},
        {"gfx/numbers.PNG", -25, {"0"}},
    };
    for (const Case& c : cases) {
        NumberLabel* label = NumberLabel::create(c.sheet, "");
        ASSERT_NE(label, nullptr);
        label->setNumber(c.number);
        EXPECT_EQ(drawn(label), c.texts) << c.sheet << " " << c.number;
        // The label keeps the number it was given: after -25 it draws "0" but still answers -25.
        EXPECT_EQ(label->getNumber(), c.number);
    }
}

TEST_F(NumberLabelTest, GroupsKeepTheirZerosUpToTheLargestNumber) {
    struct Case {
        int number;
        std::vector<std::string> texts;
    };
    // Only the leading group drops its zeros. 1000050 gives 050, then 000, then 1; without the
    // padding it would read 1=0=50. The last case is the largest 32-bit int and needs four groups
    // and three separators.
    const Case cases[] = {
        {7, {"7"}},
        {42, {"42"}},
        {100, {"100"}},
        {20304, {"20", "=", "304"}},
        {1000050, {"1", "=", "000", "=", "050"}},
        {2147483647, {"2", "=", "147", "=", "483", "=", "647"}},
    };
    for (const Case& c : cases) {
        NumberLabel* label = NumberLabel::create("gfx/numbers.PNG", "");
        ASSERT_NE(label, nullptr);
        label->setNumber(c.number);
        EXPECT_EQ(drawn(label), c.texts) << c.number;
    }
}

TEST_F(NumberLabelTest, TheGroupsAndTheSeparatorOverlappingThemByAQuarterCell) {
    NumberLabel* label = NumberLabel::create("gfx/numbers.PNG", "");
    label->setNumber(12345);
    EXPECT_EQ(drawn(label), (std::vector<std::string>{"12", "=", "345"}));
    const auto& pool = label->getLabelPool();
    // Right to left: "345" from -18, the separator half a cell further left less a quarter cell, "12".
    EXPECT_FLOAT_EQ(pool[0]->getPosition().x, -18.0f);
    // Cells are 6 points wide, so the separator's slot begins at -18 - 3 = -21, and its glyph is
    // drawn 1.5 points left of that.
    EXPECT_FLOAT_EQ(pool[1]->getPosition().x, -21.0f - 1.5f);
    EXPECT_FLOAT_EQ(pool[2]->getPosition().x, -33.0f);
    // The groups and the separator's half cell add up: 18 + 3 + 12 = 33. The quarter cell of
    // overlap moves the glyph only and does not widen the label.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 33.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 9.0f);
    EXPECT_FLOAT_EQ(pool[0]->getContentSize().width, 18.0f) << "points, whatever the sheet scale";
}

TEST_F(NumberLabelTest, ShrinkingKeepsThePoolAndThePrefixShowsOnlyAboveZero) {
    NumberLabel* label = NumberLabel::create("gfx/numbers.PNG", ":");
    ASSERT_NE(label->getPrefixLabel(), nullptr);
    // No number has been set yet, so the prefix is hidden and the width is that of a single cell:
    // a hidden prefix takes up no room.
    EXPECT_FALSE(label->getPrefixLabel()->isVisible());
    EXPECT_FLOAT_EQ(label->getContentSize().width, 6.0f);
    label->setNumber(1234567);
    label->setNumber(5);
    // 1234567 needs three groups and two separators. Going down to 5 empties the four pieces no
    // longer needed instead of removing them.
    ASSERT_EQ(label->getLabelPool().size(), 5u);
    int empty = 0;
    for (const auto& piece : label->getLabelPool()) {
        empty += std::string(piece->getString()).empty() ? 1 : 0;
    }
    EXPECT_EQ(empty, 4);
    EXPECT_TRUE(label->getPrefixLabel()->isVisible());
    EXPECT_FLOAT_EQ(label->getContentSize().width, 6.0f + 6.0f) << "one cell and the prefix";
    // The pieces sit at negative x, counted from the right edge, so their container stands at the
    // label's full width of 12.
    EXPECT_FLOAT_EQ(label->getDigitContainer()->getPosition().x, 12.0f);
    // The return value tells whether the number differed from the one shown: 5 is there already, 6
    // is new.
    EXPECT_FALSE(label->changeNumber(5));
    EXPECT_TRUE(label->changeNumber(6));
    EXPECT_EQ(drawn(label).back(), "6");
    label->setOpacity(50);
    EXPECT_EQ(label->getOpacity(), 50);
    EXPECT_EQ(label->getPrefixLabel()->getOpacity(), 50);
}

// A sheet that cannot be found still yields a usable label, but with cells of size zero. The
// prefix label is then left out although a prefix was asked for, so callers have to expect null
// there.
TEST_F(NumberLabelTest, AnUnknownSheetHasZeroSizedCells) {
    NumberLabel* label = NumberLabel::create("gfx/numbers.PNG", "");
    EXPECT_EQ(label->getOpacity(), 255);
    NumberLabel* unknown = NumberLabel::create("gfx/nothing.PNG", ":");
    ASSERT_NE(unknown, nullptr);
    unknown->setNumber(42);
    EXPECT_FLOAT_EQ(unknown->getContentSize().width, 0.0f);
    EXPECT_EQ(unknown->getPrefixLabel(), nullptr);
    EXPECT_EQ(unknown->getOpacity(), 255);
}

TEST_F(NumberLabelTest, TheRankInsigniaAndItsStars) {
    struct Case {
        int xp;
        const char* frame;
        size_t stars;
    };
    const Case cases[] = {{0, "Corporal", 1}, {63000, "General", 1}};
    for (const Case& c : cases) {
        gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
        // In the second round the first rank's frame and the star are in the cache already, so
        // null here means that the General frame itself is looked up.
        EXPECT_EQ(RankSprite::createForXp(c.xp), nullptr) << "no insignia frame yet";
        // Map frames are borrowed under the names the insignia looks up; the pictures themselves
        // do not matter.
        cache->addSpriteFrame(cache->spriteFrameByName("Grass1"), c.frame);
        cache->addSpriteFrame(cache->spriteFrameByName("Water1"), "RanksStar1");
        RankSprite* rank = RankSprite::createForXp(c.xp);
        ASSERT_NE(rank, nullptr) << c.frame;
        EXPECT_TRUE(rank->isFrameDisplayed(cache->spriteFrameByName(c.frame)));
        ASSERT_EQ(rank->getChildrenCount(), c.stars);
        // The star's place is given for an insignia 628 wide and scales with the real width. At a
        // width of 314, k is 0.5 and the star stands at 108, 50.5.
        const float k = rank->getContentSize().width / 628.0f;
        auto* star = static_cast<gannet::GNNode*>(rank->getChildren()->objectAtIndex(0));
        EXPECT_FLOAT_EQ(star->getPosition().x, 216.0f * k);
        EXPECT_FLOAT_EQ(star->getPosition().y, 101.0f * k);
    }
}

} // namespace

namespace {

// The profile is filled before the bar is created, because the bar takes its name and gold from it
// at that moment. A later change of gold is looked for after refresh().
TEST_F(NumberLabelTest, TheStatusBarShowsTheProfilesNameAndGoldAfterARefresh) {
    kestrelmoor::PlayerProfile* profile = kestrelmoor::PlayerProfile::sharedInstance();
    profile->setPlayerName("Ann");
    profile->setGold(1500);
    MenuStatusBarTop* bar = MenuStatusBarTop::create();
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->getNameLabel()->getString(), "Ann");
    EXPECT_EQ(bar->getGoldLabel()->getNumber(), 1500);
    profile->setGold(250000);
    bar->refresh();
    EXPECT_EQ(bar->getGoldLabel()->getNumber(), 250000);
    EXPECT_FLOAT_EQ(bar->getContentSize().width, 380.0f);
}

} // namespace
