/*
 * Checks how a sprite frame keeps its rect, offset and original size in points and pixels, where
 * its texture comes from and what a copy shares. One factory takes a file name and a rect in
 * points, the other a texture and measures in pixels. A frame made from a file gets its texture
 * through the shared cache on request, while a frame given a texture retains it. Ownership is read
 * off the retain counts, so a test that calls new must also release.
 */
#include "gannet/sprite_nodes/GNSpriteFrame.h"

#include "gannet/base/GNDirector.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gannet;

namespace {

class GNSpriteFrameTest : public kmtest::TextureCacheFixture {};

void expectRect(const GNRect& actual, const GNRect& expected, const char* what) {
    EXPECT_TRUE(actual.equals(expected)) << what << ": (" << actual.origin.x << ", " << actual.origin.y
                                         << ", " << actual.size.width << ", " << actual.size.height << ")";
}

} // namespace

TEST_F(GNSpriteFrameTest, PointsAndPixelsFollowTheContentScaleFactor) {
    GNDirector::sharedDirector()->setContentScaleFactor(2.0f);

    // This factory takes points: at scale 2 the rect (1, 2, 3, 4) becomes (2, 4, 6, 8) in pixels,
    // and the original size defaults to the size of the rect.
    GNSpriteFrame* fromPoints = GNSpriteFrame::create("a.png", GNRect(1, 2, 3, 4));
    expectRect(fromPoints->getRect(), GNRect(1, 2, 3, 4), "rect");
    expectRect(fromPoints->getRectInPixels(), GNRect(2, 4, 6, 8), "rect in pixels");
    EXPECT_TRUE(fromPoints->getOriginalSizeInPixels().equals(GNSize(6, 8)));
    EXPECT_TRUE(fromPoints->getOriginalSize().equals(GNSize(3, 4)));
    EXPECT_TRUE(fromPoints->getOffset().equals(GNPointZero));
    EXPECT_FALSE(fromPoints->isRotated());
    EXPECT_EQ(fromPoints->getTextureFilename(), "a.png");

    // This factory takes pixels instead, so 64 x 32 reads back as 32 x 16 points and the offset
    // (4, -2) as (2, -1).
    GNSpriteFrame* fromPixels =
        GNSpriteFrame::createWithTexture(nullptr, GNRect(0, 0, 64, 32), true, GNPoint(4, -2), GNSize(80, 40));
    expectRect(fromPixels->getRect(), GNRect(0, 0, 32, 16), "rect");
    EXPECT_TRUE(fromPixels->getOffset().equals(GNPoint(2, -1)));
    EXPECT_TRUE(fromPixels->getOriginalSize().equals(GNSize(40, 20)));
    EXPECT_TRUE(fromPixels->isRotated());

    // Setting the rect or offset in one unit must update the other unit as well.
    fromPixels->setRect(GNRect(1, 1, 1, 1));
    expectRect(fromPixels->getRectInPixels(), GNRect(2, 2, 2, 2), "setRect");
    fromPixels->setRectInPixels(GNRect(4, 4, 4, 4));
    expectRect(fromPixels->getRect(), GNRect(2, 2, 2, 2), "setRectInPixels");
    fromPixels->setOffset(GNPoint(3, 3));
    EXPECT_TRUE(fromPixels->getOffsetInPixels().equals(GNPoint(6, 6)));
    fromPixels->setOffsetInPixels(GNPoint(8, 8));
    EXPECT_TRUE(fromPixels->getOffset().equals(GNPoint(4, 4)));
    // The original sizes are stored alone.
    fromPixels->setOriginalSize(GNSize(1, 1));
    EXPECT_TRUE(fromPixels->getOriginalSizeInPixels().equals(GNSize(80, 40)));
    fromPixels->setOriginalSizeInPixels(GNSize(2, 2));
    EXPECT_TRUE(fromPixels->getOriginalSize().equals(GNSize(1, 1)));
}

TEST_F(GNSpriteFrameTest, FileFramesLoadTheirTextureWithoutKeepingIt) {
    writePng("a.png", 2, 2);
    GNSpriteFrame* frame = GNSpriteFrame::create("a.png", GNRect(0, 0, 2, 2));
    GNTexture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, GNTextureCache::sharedTextureCache()->textureForKey("a.png"));
    // A count of 1 shows that getTexture added no reference of its own, so the pointer is good
    // only while the cache keeps the texture.
    EXPECT_EQ(texture->retainCount(), 1u) << "only the cache holds it";

    EXPECT_EQ(GNSpriteFrame::create("missing.png", GNRect())->getTexture(), nullptr);
    EXPECT_EQ(GNSpriteFrame::createWithTexture(nullptr, GNRect())->getTexture(), nullptr);
}

TEST_F(GNSpriteFrameTest, HeldTextureIsRetainedAndReplaced) {
    auto* first = new GNTexture2D();
    auto* second = new GNTexture2D();
    GNSpriteFrame* frame = GNSpriteFrame::createWithTexture(first, GNRect(0, 0, 1, 1));
    // One reference belongs to the test through new, the second to the frame.
    EXPECT_EQ(first->retainCount(), 2u);
    // Setting the texture already held must leave the count balanced at 2.
    frame->setTexture(first);
    EXPECT_EQ(first->retainCount(), 2u);
    frame->setTexture(second);
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(second->retainCount(), 2u);
    EXPECT_EQ(frame->getTexture(), second);
    first->release();
    second->release();
}

TEST_F(GNSpriteFrameTest, CopySharesTheTextureAndCopiesEverythingElse) {
    auto* texture = new GNTexture2D();
    GNSpriteFrame* frame =
        GNSpriteFrame::createWithTexture(texture, GNRect(1, 2, 3, 4), true, GNPoint(5, 6), GNSize(7, 8));
    EXPECT_EQ(frame->getPolygon(), nullptr);
    frame->setPolygon({{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}}, {0, 1, 2});

    // copy() hands over a reference the caller must release; the deleter does so even if an ASSERT
    // leaves the test early.
    std::unique_ptr<GNSpriteFrame, void (*)(GNSpriteFrame*)> copy(static_cast<GNSpriteFrame*>(frame->copy()),
                                                                  [](GNSpriteFrame* f) { f->release(); });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->getTexture(), texture);
    // Three holders: the test, the frame and its copy.
    EXPECT_EQ(texture->retainCount(), 3u);
    expectRect(copy->getRectInPixels(), GNRect(1, 2, 3, 4), "rect");
    EXPECT_TRUE(copy->isRotated());
    EXPECT_TRUE(copy->getOffsetInPixels().equals(GNPoint(5, 6)));
    EXPECT_TRUE(copy->getOriginalSizeInPixels().equals(GNSize(7, 8)));
    ASSERT_NE(copy->getPolygon(), nullptr);
    // The polygon is duplicated, not shared: another address, equal contents.
    EXPECT_NE(copy->getPolygon(), frame->getPolygon());
    EXPECT_EQ(copy->getPolygon()->vertices.size(), 3u);
    EXPECT_EQ(copy->getPolygon()->indices, (std::vector<uint16_t>{0, 1, 2}));
    texture->release();
}
