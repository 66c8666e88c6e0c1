/*
 * Checks the colour and opacity mixin on a bare node. Each node holds a real value, which is what
 * was set, and a displayed value, which is the real one scaled by the parent's. Setters run
 * updateDisplayedColor or updateDisplayedOpacity, and a cascading parent calls the same methods on
 * its children, so RgbaNode can count both paths by overriding them.
 */
#include "brisquell/gannet/DefaultRGBAProtocol.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"

#include <gtest/gtest.h>

using namespace gannet;
using brisquell::DefaultRGBAProtocol;

namespace {

// A plain node with the mixin that counts the updates reaching it.
class RgbaNode : public GNNode, public DefaultRGBAProtocol {
public:
    static RgbaNode* create() {
        return gnCreateAutoreleased<RgbaNode>([](RgbaNode* node) { return node->init(); });
    }
    // The mixin does its work first; the counter rises for the node's own setter as well as for a
    // parent's cascade.
    void updateDisplayedColor(const gnColor3B& parentColor) override {
        DefaultRGBAProtocol::updateDisplayedColor(parentColor);
        ++colorUpdates;
    }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
        ++opacityUpdates;
    }
    int colorUpdates = 0;
    int opacityUpdates = 0;
};

void expectColor(const gnColor3B& actual, int r, int g, int b) {
    EXPECT_EQ(actual.r, r);
    EXPECT_EQ(actual.g, g);
    EXPECT_EQ(actual.b, b);
}

class DefaultRGBAProtocolTest : public testing::Test {
protected:
    // The nodes are created autoreleased, so a pool has to be there before a test makes its first
    // one.
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }
};

TEST_F(DefaultRGBAProtocolTest, StartsWhiteAndOpaqueWithoutCascading) {
    RgbaNode* node = RgbaNode::create();
    expectColor(node->getColor(), 255, 255, 255);
    expectColor(node->getDisplayedColor(), 255, 255, 255);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getDisplayedOpacity(), 255);
    EXPECT_FALSE(node->isCascadeColorEnabled());
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
    // The mixin ignores this setting: the getter stays false even after it is switched on.
    node->setOpacityModifyRGB(true);
    EXPECT_FALSE(node->isOpacityModifyRGB());
}

TEST_F(DefaultRGBAProtocolTest, DisplayedChannelsAreRealTimesParentOver255Truncated) {
    struct Case {
        gnColor3B real, parent, displayed;
        uint8_t realOpacity, parentOpacity, displayedOpacity;
    } const cases[] = {
        {{255, 255, 255}, {128, 255, 0}, {128, 255, 0}, 255, 128, 128},
        {{100, 100, 100}, {128, 255, 0}, {50, 100, 0}, 100, 128, 50},
        {{0, 1, 254}, {255, 254, 254}, {0, 0, 253}, 1, 254, 0},
    };
    // The division drops the remainder: 100 * 128 / 255 is 50.2 and gives 50, 254 * 254 / 255
    // gives 253, and an opacity of 1 under 254 falls to 0.
    for (const Case& c : cases) {
        RgbaNode* node = RgbaNode::create();
        node->setColor(c.real);
        node->setOpacity(c.realOpacity);
        // Called directly in place of a parent. The value passed in counts although cascading is
        // off on this node.
        node->updateDisplayedColor(c.parent);
        node->updateDisplayedOpacity(c.parentOpacity);
        expectColor(node->getDisplayedColor(), c.displayed.r, c.displayed.g, c.displayed.b);
        // Only the displayed colour is scaled; the real one must stay as set, or repeated updates
        // would darken it step by step.
        expectColor(node->getColor(), c.real.r, c.real.g, c.real.b);
        EXPECT_EQ(node->getDisplayedOpacity(), c.displayedOpacity);
    }
}

TEST_F(DefaultRGBAProtocolTest, SettingAValueRunsTheUpdateOnceAlsoWithCascadingOff) {
    RgbaNode* node = RgbaNode::create();
    node->setColor({200, 100, 0});
    expectColor(node->getDisplayedColor(), 200, 100, 0);
    // Exactly one, so the setter must not run the update a second time.
    EXPECT_EQ(node->colorUpdates, 1);
    node->setOpacity(40);
    EXPECT_EQ(node->getDisplayedOpacity(), 40);
    EXPECT_EQ(node->opacityUpdates, 1);
}

TEST_F(DefaultRGBAProtocolTest, ParentValuesCountOnlyWhenBothSidesCascade) {
    struct Case {
        const char* name;
        bool parentCascades, childCascades;
        gnColor3B displayed;
        uint8_t displayedOpacity;
    } const cases[] = {
        {"both", true, true, {50, 100, 0}, 50},
        {"parent only", true, false, {100, 100, 100}, 100},
        {"child only", false, true, {100, 100, 100}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaNode* parent = RgbaNode::create();
        parent->setCascadeColorEnabled(c.parentCascades);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        RgbaNode* child = RgbaNode::create();
        parent->addChild(child);
        // The parent gets its values first. They are what the child has to look up when its own
        // values are set below.
        parent->setColor({128, 255, 0});
        parent->setOpacity(128);

        child->setCascadeColorEnabled(c.childCascades);
        child->setCascadeOpacityEnabled(c.childCascades);
        // Set last, so the result comes from the child's own setter. When both sides cascade, 100
        // under {128, 255, 0} shows as {50, 100, 0}; otherwise the parent counts as white and 100
        // stays 100.
        child->setColor({100, 100, 100});
        child->setOpacity(100);
        expectColor(child->getDisplayedColor(), c.displayed.r, c.displayed.g, c.displayed.b);
        EXPECT_EQ(child->getDisplayedOpacity(), c.displayedOpacity);
    }
}

TEST_F(DefaultRGBAProtocolTest, CascadeReachesRgbaChildrenPresentAtTheChangeOnly) {
    RgbaNode* parent = RgbaNode::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    RgbaNode* early = RgbaNode::create();
    // A plain node without the mixin comes first in the list, so the cascade has to pass over it
    // to reach the next child.
    parent->addChild(GNNode::create());
    parent->addChild(early);
    parent->setColor({128, 255, 0});
    parent->setOpacity(128);
    // This child never switched cascading on. When the parent changes, the parent's flag alone
    // decides whether its children are updated.
    expectColor(early->getDisplayedColor(), 128, 255, 0);
    EXPECT_EQ(early->getDisplayedOpacity(), 128);

    RgbaNode* late = RgbaNode::create();
    parent->addChild(late);
    // Adding a child does not bring its colour up to date; it stays white until the parent changes
    // next.
    expectColor(late->getDisplayedColor(), 255, 255, 255);
    EXPECT_EQ(late->colorUpdates, 0);

    parent->setColor({0, 255, 255});
    parent->setOpacity(64);
    expectColor(late->getDisplayedColor(), 0, 255, 255);
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    // One update for one parent change, with nothing made up for the time before the child was
    // added.
    EXPECT_EQ(late->colorUpdates, 1);
    EXPECT_EQ(late->opacityUpdates, 1);
}

} // namespace
