/*
 * Puts one frame, 7 wide and 3 high and without a texture, into the shared frame cache and asks
 * for it by name. For a name that is not there, frameSprite still gives a sprite of width 0, while
 * frameNamed and frameSpriteOrNull give null.
 */
#include "src/util/FrameSprite.h"

#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/TextureCacheFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrelmoor;

namespace {

class FrameSpriteTest : public kmtest::TextureCacheFixture {};

TEST_F(FrameSpriteTest, ALoadedFrameGivesItsSpriteAndAMissingOneAnEmptySpriteOrNothing) {
    gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        gannet::GNSpriteFrame::createWithTexture(nullptr, gannet::GNRect(0, 0, 7, 3)), "Plate");

    EXPECT_NE(frameNamed("Plate"), nullptr);
    EXPECT_TRUE(hasSpriteFrame("Plate"));
    for (gannet::GNSprite* sprite : {frameSprite("Plate"), frameSpriteOrNull(std::string("Plate"))}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize().width, 7.0f);
    }

    // The cast lets the list have one element type: a bare nullptr next to string literals would
    // leave the type undeducible and the loop would not compile.
    for (const char* missing : {"Crate", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(frameNamed(missing), nullptr);
        EXPECT_EQ(frameSpriteOrNull(missing), nullptr);
        gannet::GNSprite* empty = frameSprite(missing);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->getContentSize().width, 0.0f);
    }
    EXPECT_FALSE(hasSpriteFrame("Crate"));
}

} // namespace
