/*
 * Checks how a parallax node places children that carry a ratio and an offset, and how it keeps
 * one registration for each of them. The tests build a tree of root, parallax node and children,
 * move an ancestor, run root->visit() and compare positions. Moving an ancestor does not
 * reposition the children by itself; the visit does, so a check of a new placement has to come
 * after one.
 */
#include "gannet/misc_nodes/GNParallaxNode.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNRawArray.h"
#include "gannet/misc_nodes/GNPointObject.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace gannet;
using testing::HasSubstr;

namespace {

class GNParallaxNodeTest : public testing::Test {
protected:
    void SetUp() override {
        // The nodes made by create() are not released in the tests, so a pool has to be in place
        // before the first one. After the purge in TearDown, root and parallax must not be used.
        GNPoolManager::sharedPoolManager()->push();
        root = GNNode::create();
        parallax = GNParallaxNode::create();
        root->addChild(parallax);
    }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    // Where the child sits in the root's frame.
    GNPoint onScreen(GNNode* child) const { return child->getPosition() + parallax->getPosition() + root->getPosition(); }

    static void expectAt(GNNode* node, const GNPoint& where, const char* what) {
        EXPECT_TRUE(node->getPosition().equals(where))
            << what << ": at " << node->getPosition().x << "," << node->getPosition().y;
    }

    GNNode* root = nullptr;
    GNParallaxNode* parallax = nullptr;
};

} // namespace

TEST_F(GNParallaxNodeTest, ChildrenArePlacedByRatioAndOffsetOnAddingAndOnVisit) {
    parallax->setPosition(GNPoint(100, 0));
    GNNode* child = GNNode::create();
    parallax->addChild(child, 1u, GNPoint(0.5f, 1), GNPoint(10, 0));
    // On adding, the position is parallax position times ratio plus offset: 100 * 0.5 + 10 = 60.
    expectAt(child, GNPoint(60, 0), "added");
    EXPECT_EQ(child->getParent(), parallax);
    EXPECT_EQ(child->getZOrder(), 1);
    root->visit();
    // The visit also subtracts the absolute position: -100 + 100 * 0.5 + 10 = -40. Added to the
    // parallax node's own 100, that shows the child at 60.
    expectAt(child, GNPoint(-40, 0), "first visit");
    EXPECT_EQ(parallax->getParallaxArray()->num, 1u);
    auto* registration = static_cast<GNPointObject*>(parallax->getParallaxArray()->arr[0]);
    EXPECT_EQ(registration->getChild(), child);
    EXPECT_TRUE(registration->getRatio().equals(GNPoint(0.5f, 1)));
    EXPECT_TRUE(registration->getOffset().equals(GNPoint(10, 0)));
}

TEST_F(GNParallaxNodeTest, MovingAnAncestorMovesEachChildAtItsRatio) {
    GNNode* half = GNNode::create();
    GNNode* still = GNNode::create();
    GNNode* plain = GNNode::create();
    parallax->addChild(half, 0u, GNPoint(0.5f, 0.5f), GNPointZero);
    parallax->addChild(still, 0u, GNPointZero, GNPoint(5, 5));
    parallax->addChild(plain, 0, 7);
    plain->setPosition(GNPoint(3, 4));
    root->visit();
    // onScreen() only adds up positions, which is enough because no node here is scaled or
    // rotated.
    const GNPoint halfBefore = onScreen(half);
    const GNPoint stillBefore = onScreen(still);

    root->setPosition(GNPoint(20, 0));
    root->visit();
    // With the root at x 20, half goes to -20 + 20 * 0.5 = -10 and shows at 10. The child with
    // ratio zero goes to -20 + 5 = -15 and still shows at 5.
    EXPECT_TRUE((onScreen(half) - halfBefore).equals(GNPoint(10, 0)));
    EXPECT_TRUE((onScreen(still) - stillBefore).equals(GNPointZero));
    expectAt(plain, GNPoint(3, 4), "a child added without a ratio");
    EXPECT_EQ(plain->getTag(), 7);
}

TEST_F(GNParallaxNodeTest, NothingMovesWhileTheAbsolutePositionStays) {
    parallax->setPosition(GNPoint(-100, -100));
    GNNode* child = GNNode::create();
    parallax->addChild(child, 0u, GNPoint(2, 2), GNPointZero);
    child->setPosition(GNPoint(7, 7));
    // The node starts out with (-100, -100) as its last seen position, so this visit finds no
    // change and leaves the manual (7, 7) alone.
    root->visit();
    expectAt(child, GNPoint(7, 7), "the starting position counts as visited");
    parallax->setPosition(GNPoint(-50, -100));
    root->visit();
    // For x, 50 + (-50 * 2) = -50; for y, 100 + (-100 * 2) = -100.
    expectAt(child, GNPoint(-50, -100), "moved");
    child->setPosition(GNPoint(1, 1));
    root->visit();
    expectAt(child, GNPoint(1, 1), "not moved again");
}

TEST_F(GNParallaxNodeTest, RemovingChildrenDropsTheirRegistrations) {
    GNNode* first = GNNode::create();
    GNNode* second = GNNode::create();
    GNNode* plain = GNNode::create();
    parallax->addChild(first, 0u, GNPoint(1, 1), GNPointZero);
    parallax->addChild(second, 0u, GNPoint(1, 1), GNPointZero);
    parallax->addChild(plain);
    // A child without a registration must leave the array untouched when it goes.
    parallax->removeChild(plain, true);
    EXPECT_EQ(parallax->getParallaxArray()->num, 2u);
    parallax->removeChild(first, true);
    EXPECT_EQ(parallax->getParallaxArray()->num, 1u);
    EXPECT_EQ(static_cast<GNPointObject*>(parallax->getParallaxArray()->arr[0])->getChild(), second);
    EXPECT_EQ(parallax->getChildrenCount(), 1u);
    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parallax->getParallaxArray()->num, 0u);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
    // The move forces the next visit to recompute placements, which must cope with an empty
    // registration array.
    parallax->setPosition(GNPoint(30, 30));
    root->visit();
}

TEST_F(GNParallaxNodeTest, ChildrenWithoutRatioOrNoChildAreRefused) {
    kmtest::LogCapture log;
    // Failed asserts are logged and execution goes on, so the counts can be checked afterwards.
    // The u suffix matters, as the literal's type takes part in choosing the overload.
    parallax->addChild(GNNode::create(), 1u, 5);
    parallax->addChild(nullptr, 1u, GNPoint(1, 1), GNPointZero);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
    EXPECT_EQ(parallax->getParallaxArray()->num, 0u);
    const std::string logged = log.take();
    EXPECT_THAT(logged, HasSubstr("Assert failed: ParallaxNode: use addChild:z:parallaxRatio:positionOffset instead"));
    EXPECT_THAT(logged, HasSubstr("Assert failed: Argument must be non-nil"));
}
