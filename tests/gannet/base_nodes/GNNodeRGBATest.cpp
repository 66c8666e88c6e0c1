/*
 * Checks how GNNodeRGBA derives displayed opacity and colour from a node's own values and those of
 * its parent. A displayed channel is the node's real channel times the parent's displayed one,
 * divided by 255 and truncated. A node's cascade flag decides whether it passes changes to its
 * children and whether its own setter takes the parent into account. The real values stay
 * untouched, so a later change in the parent can be worked out afresh.
 */
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gannet;

namespace {

class GNNodeRGBATest : public testing::Test {
protected:
    kmtest::FrameStepper stepper;
};

bool sameColor(const gnColor3B& a, const gnColor3B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

TEST_F(GNNodeRGBATest, ChannelProductTruncates) {
    struct Case {
        uint8_t value, parent, expected;
    };
    // Worked values: 128 x 128 / 255 is 64.25 and gives 64, 200 x 100 / 255 is 78.4 and gives 78,
    // and 1 x 254 / 255 is just under 1 and gives 0.
    const Case cases[] = {{255, 255, 255}, {128, 128, 64}, {1, 254, 0},
                          {0, 255, 0},     {255, 0, 0},    {200, 100, 78}};
    for (const Case& c : cases) {
        EXPECT_EQ(gnMultiplyChannel(c.value, c.parent), c.expected) << int(c.value) << " x " << int(c.parent);
    }
}

TEST_F(GNNodeRGBATest, OpacityCascade) {
    // Tree: root -> parent -> child -> grandchild, plus a plain node between parent and "shielded".
    struct Tree {
        GNNodeRGBA* root = GNNodeRGBA::create();
        GNNodeRGBA* parent = GNNodeRGBA::create();
        GNNodeRGBA* child = GNNodeRGBA::create();
        GNNodeRGBA* grandchild = GNNodeRGBA::create();
        GNNode* plain = GNNode::create();
        GNNodeRGBA* shielded = GNNodeRGBA::create();
        // Nodes start at opacity 255 with cascading off, so a displayed 255 in a case below means
        // that no change reached that node.
        Tree() {
            root->addChild(parent);
            parent->addChild(child);
            child->addChild(grandchild);
            parent->addChild(plain);
            plain->addChild(shielded);
        }
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> act;
        // Displayed opacities expected after act, not the real ones.
        uint8_t parent, child, grandchild, shielded;
    };
    const Case cases[] = {
        {"child without cascade stops the cascade",
         [](Tree& t) {
             t.parent->setCascadeOpacityEnabled(true);
             t.child->setOpacity(128);
             t.grandchild->setOpacity(200);
             // The child receives 128 x 128 / 255 = 64 although its own flag is off, but it passes
             // nothing on, so the grandchild keeps 200.
             t.parent->setOpacity(128);
         },
         128, 64, 200, 255},
        {"a plain node is skipped and shields what is under it",
         [](Tree& t) {
             t.parent->setCascadeOpacityEnabled(true);
             t.shielded->setCascadeOpacityEnabled(true);
             // The flag on the shielded node makes no difference, because the plain node above it
             // does not forward the change.
             t.parent->setOpacity(10);
         },
         10, 10, 255, 255},
        {"cascading child continues",
         [](Tree& t) {
             t.parent->setCascadeOpacityEnabled(true);
             t.child->setCascadeOpacityEnabled(true);
             t.parent->setOpacity(128);
         },
         128, 128, 128, 255},
        {"own opacity without cascade ignores a transparent parent",
         [](Tree& t) {
             t.root->setCascadeOpacityEnabled(true);
             t.root->setOpacity(0);
             // The root's zero is ignored here, because a node without the flag displays exactly
             // the value it is given.
             t.parent->setOpacity(77);
         },
         77, 255, 255, 255},
        {"own opacity with cascade takes the cascading parent's",
         [](Tree& t) {
             t.root->setCascadeOpacityEnabled(true);
             t.root->setOpacity(128);
             t.parent->setCascadeOpacityEnabled(true);
             // With the flag on, the parent takes in the root's 128 and shows 64. The child gets
             // 255 x 64 / 255 = 64 and stops there.
             t.parent->setOpacity(128);
         },
         64, 64, 255, 255},
        {"enabling the flag recomputes nothing",
         [](Tree& t) {
             t.parent->setOpacity(100);
             // The opacity was set before the flag, so the child stays at 255; only a later
             // setOpacity() would carry the value down.
             t.parent->setCascadeOpacityEnabled(true);
         },
         100, 255, 255, 255},
    };
    for (const Case& c : cases) {
        // A new tree for each case, since flags and opacities would otherwise carry over.
        Tree tree;
        c.act(tree);
        EXPECT_EQ(tree.parent->getDisplayedOpacity(), c.parent) << c.name;
        EXPECT_EQ(tree.child->getDisplayedOpacity(), c.child) << c.name;
        EXPECT_EQ(tree.grandchild->getDisplayedOpacity(), c.grandchild) << c.name;
        EXPECT_EQ(tree.shielded->getDisplayedOpacity(), c.shielded) << c.name;
    }
}

TEST_F(GNNodeRGBATest, ColourCascadeMultipliesEachChannel) {
    GNNodeRGBA* parent = GNNodeRGBA::create();
    GNNodeRGBA* child = GNNodeRGBA::create();
    parent->addChild(child);
    parent->setCascadeColorEnabled(true);
    child->setCascadeColorEnabled(true);
    parent->setColor({128, 128, 128});
    child->setColor({255, 0, 128});
    // Red is 255 x 128 / 255 = 128, green stays 0 and blue is 128 x 128 / 255 = 64.
    EXPECT_TRUE(sameColor(child->getDisplayedColor(), {128, 0, 64}));
    EXPECT_TRUE(sameColor(child->getColor(), {255, 0, 128}));

    // A parent change reaches the child with its own real colour.
    parent->setColor({255, 255, 255});
    // Blue returns to 128. Had it been worked out from the displayed 64, it would have stayed at
    // 64.
    EXPECT_TRUE(sameColor(child->getDisplayedColor(), {255, 0, 128}));

    // Without the parent's flag the child takes white as the parent colour.
    parent->setCascadeColorEnabled(false);
    parent->setColor({0, 0, 0});
    // The child's own flag is still on, so taking the parent's black as the factor would turn
    // every channel to 0.
    child->setColor({10, 20, 30});
    EXPECT_TRUE(sameColor(child->getDisplayedColor(), {10, 20, 30}));
}

TEST_F(GNNodeRGBATest, StartsOpaqueWhiteWithoutCascadingOrOpacityModifiesRGB) {
    GNNodeRGBA* node = GNNodeRGBA::create();
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getDisplayedOpacity(), 255);
    EXPECT_TRUE(sameColor(node->getDisplayedColor(), gnWHITE));
    EXPECT_FALSE(node->isCascadeColorEnabled());
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
    node->setOpacityModifyRGB(true);
    // The setter has no effect on this class, so the getter still answers false.
    EXPECT_FALSE(node->isOpacityModifyRGB());
    GNRGBAProtocol* protocol = node;
    // A call through the protocol pointer must change the same opacity that the node reports.
    protocol->setOpacity(9);
    EXPECT_EQ(node->getOpacity(), 9);
}
