/*
 * Checks the instant flip actions on both axes, together with their reverse and copy, by taking
 * each through a whole life of start, one step and stop. One sprite per case carries its flip
 * state from the action to the reverse and then to the copy, so the order of the three runs
 * matters. A node that is no sprite must come through the same run unharmed.
 */
#include "gannet/actions/GNFlipX.h"
#include "gannet/actions/GNFlipY.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/TextureCacheFixture.h"

#include <gtest/gtest.h>

using namespace gannet;

namespace {

class GNFlipActionsTest : public kmtest::TextureCacheFixture {
protected:
    // Runs the action on the node as the manager would run an instant action on its own.
    static void runOnce(GNFiniteTimeAction* action, GNNode* node) {
        action->startWithTarget(node);
        // One step has to finish an instant action, whatever time it is given.
        action->step(0.016f);
        EXPECT_TRUE(action->isDone());
        action->stop();
    }
};

} // namespace

TEST_F(GNFlipActionsTest, FlipSetsTheSpritesFlagAndItsReverseAndCopySetTheOppositeAndTheSame) {
    struct Case {
        const char* name;
        bool vertical;
        bool flip;
    } const cases[] = {
        {"flip x", false, true},
        {"unflip x", false, false},
        {"flip y", true, true},
        {"unflip y", true, false},
    };
    for (const Case& c : cases) {
        GNSprite* sprite = GNSprite::create();
        ASSERT_NE(sprite, nullptr);
        auto flipped = [&] { return c.vertical ? sprite->isFlipY() : sprite->isFlipX(); };
        auto otherFlipped = [&] { return c.vertical ? sprite->isFlipX() : sprite->isFlipY(); };
        // The sprite starts in the opposite state, so the check after the run cannot pass on a
        // default value.
        if (c.vertical) {
            sprite->setFlipY(!c.flip);
        } else {
            sprite->setFlipX(!c.flip);
        }
        // The two classes need a common base type for the conditional expression to compile.
        GNFiniteTimeAction* action = c.vertical ? static_cast<GNFiniteTimeAction*>(GNFlipY::create(c.flip))
                                                : static_cast<GNFiniteTimeAction*>(GNFlipX::create(c.flip));
        // An arbitrary tag, set before copying to show that the copy carries it along.
        action->setTag(9);
        runOnce(action, sprite);
        EXPECT_EQ(flipped(), c.flip) << c.name;
        EXPECT_FALSE(otherFlipped()) << c.name << ": the other axis is untouched";

        runOnce(action->reverse(), sprite);
        EXPECT_EQ(flipped(), !c.flip) << c.name << " reversed";

        auto* copy = static_cast<GNFiniteTimeAction*>(action->copy());
        EXPECT_EQ(copy->getTag(), 9) << c.name;
        // The reverse left the sprite at !flip, so the copy has to change it again to pass.
        runOnce(copy, sprite);
        EXPECT_EQ(flipped(), c.flip) << c.name << " copy";
        // copy() hands its caller a reference, unlike create() and reverse(), whose results are
        // not released here.
        copy->release();
    }
}

TEST_F(GNFlipActionsTest, NodeThatIsNoSpriteIsLeftAlone) {
    auto* node = new GNNode();
    runOnce(GNFlipX::create(true), node);
    runOnce(GNFlipY::create(true), node);
    EXPECT_TRUE(node->isVisible());
    // Made with new and not autoreleased, so the test gives up the reference itself.
    node->release();
}
