/*
 * Draws a container whose children appear in another node's transform and compares single pixels
 * with the expected colours; creation without a target must give null.
 */
#include "src/object/NodeContainer.h"

#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class NodeContainerTest : public kmtest::LayerDrawFixture {};

TEST_F(NodeContainerTest, ChildrenAreDrawnInTheTargetsTransform) {
    gannet::GNNode* root = gannet::GNNode::create();
    gannet::GNNode* target = gannet::GNNode::create();
    target->setPosition(100, 60);
    target->setScale(2.0f);
    root->addChild(target);
    NodeContainer* container = NodeContainer::create(target, 7);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getValue(), 7);
    // Its own transform still applies, inside the target's: 5 points right are 10 pixels.
    container->setPosition(5, 0);
    // The corner lands at 100 + 5 * 2 = 110 and 60, and 20 by 10 points become 40 by 20 pixels.
    // Red thus covers x 110 to 150 and y 60 to 80, and the probes lie two pixels to either side of
    // those edges.
    container->addChild(gannet::GNLayerColor::create(gannet::gnColor4B{255, 0, 0, 255}, 20, 10));
    // A sibling of the target, so the node tree alone would not apply the target's transform.
    root->addChild(container);

    const std::vector<uint8_t> pixels = visitOver(root, 0, 0, 1, "node_container_in_target_transform");

    const kmtest::Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    expectNear(pixelAt(pixels, 112, 62), red, 0, "lower left inside");
    expectNear(pixelAt(pixels, 148, 78), red, 0, "upper right inside");
    expectNear(pixelAt(pixels, 152, 70), blue, 0, "right of the scaled child");
    expectNear(pixelAt(pixels, 130, 82), blue, 0, "above the scaled child");
    expectNear(pixelAt(pixels, 8, 4), blue, 0, "where it would stand untransformed");
}

TEST_F(NodeContainerTest, NeedsATarget) {
    EXPECT_EQ(NodeContainer::create(nullptr, 1), nullptr);
}

} // namespace
