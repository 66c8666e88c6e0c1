/*
 * Tests a node that holds a list of layers but shows one of them as its child. The tests build it
 * from an argument list, an array or a single layer, switch by index, and then look at the child,
 * the enabled index, reference counts and log messages. Switching must detach the old layer and
 * stop its actions, while a refused request must leave the shown child in place.
 */
#include "gannet/layers_scenes/GNLayerMultiplex.h"

#include "gannet/actions/GNMoveBy.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace gannet;

namespace {

class GNLayerMultiplexTest : public kmtest::LayerDrawFixture {
protected:
    // Records a failure when the child count is not one, and returns null then, so the array is
    // not indexed at a place that may not exist. The caller's comparison with the expected layer
    // fails as well.
    static GNNode* onlyChild(GNLayerMultiplex* multiplex) {
        EXPECT_EQ(multiplex->getChildrenCount(), 1u);
        return multiplex->getChildrenCount() == 1
                   ? static_cast<GNNode*>(multiplex->getChildren()->objectAtIndex(0))
                   : nullptr;
    }
};

} // namespace

TEST_F(GNLayerMultiplexTest, StartsWithTheFirstLayerAsOnlyChild) {
    GNLayer* first = GNLayer::create();
    GNLayer* second = GNLayer::create();
    // The trailing nullptr ends the variable argument list and is not counted as a layer.
    GNLayerMultiplex* fromList = GNLayerMultiplex::create(first, second, nullptr);
    EXPECT_EQ(fromList->getLayers()->count(), 2u);
    EXPECT_EQ(onlyChild(fromList), first);

    GNLayer* third = GNLayer::create();
    GNLayerMultiplex* fromArray = GNLayerMultiplex::createWithArray(GNArray::create(third, first, nullptr));
    EXPECT_EQ(fromArray->getLayers()->count(), 2u);
    EXPECT_EQ(onlyChild(fromArray), third);

    GNLayerMultiplex* single = GNLayerMultiplex::createWithLayer(second);
    EXPECT_EQ(single->getLayers()->count(), 1u);
    // Appending works on a list made from a single layer too, raising the count from 1 to 2.
    single->addLayer(third);
    EXPECT_EQ(single->getLayers()->count(), 2u);
}

TEST_F(GNLayerMultiplexTest, SwitchingRemovesTheCurrentLayerWithCleanup) {
    GNLayer* first = GNLayer::create();
    GNLayer* second = GNLayer::create();
    GNLayerMultiplex* multiplex = GNLayerMultiplex::create(first, second, nullptr);
    GNScene* scene = GNScene::create();
    scene->addChild(multiplex);
    // The scene is entered so that the multiplexer and its child are running when the action
    // starts and when the switch happens.
    scene->onEnter();
    first->runAction(GNMoveBy::create(10.0f, GNPoint(5, 5)));
    ASSERT_EQ(first->numberOfRunningActions(), 1u);

    multiplex->switchTo(1);
    EXPECT_EQ(multiplex->getEnabledLayer(), 1u);
    EXPECT_EQ(onlyChild(multiplex), second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->numberOfRunningActions(), 0u);

    // Coming back shows the same layer object again, but the action stopped by the first switch is
    // not restarted.
    multiplex->switchTo(0);
    EXPECT_EQ(onlyChild(multiplex), first);
    EXPECT_EQ(first->numberOfRunningActions(), 0u);
    scene->onExit();
}

TEST_F(GNLayerMultiplexTest, SwitchShowsTheOtherLayerOnScreen) {
    GNLayerMultiplex* multiplex =
        GNLayerMultiplex::create(GNLayerColor::create(gnColor4B{255, 0, 0, 255}, 480, 320),
                                 GNLayerColor::create(gnColor4B{0, 255, 0, 255}, 480, 320), nullptr);
    // The current child is drawn directly, not the multiplexer. Both layers are opaque and cover
    // the sampled point, so the pixel tells which one was the child.
    std::vector<uint8_t> before = drawOver(onlyChild(multiplex), 0, 0, 0, "layer_multiplex_first");
    expectNear(pixelAt(before, 240, 160), {255, 0, 0, 255}, 0, "first");
    multiplex->switchTo(1);
    std::vector<uint8_t> after = drawOver(onlyChild(multiplex), 0, 0, 0, "layer_multiplex_second");
    expectNear(pixelAt(after, 240, 160), {0, 255, 0, 255}, 0, "second");
}

TEST_F(GNLayerMultiplexTest, SwitchToAndReleaseMeDropsTheListsReference) {
    GNLayer* first = GNLayer::create();
    // The test's own reference keeps the layer alive while the multiplexer drops its two, so its
    // count can still be read afterwards.
    first->retain();
    GNLayer* second = GNLayer::create();
    GNLayerMultiplex* multiplex = GNLayerMultiplex::create(first, second, nullptr);
    unsigned int countBefore = first->retainCount();

    multiplex->switchToAndReleaseMe(1);
    EXPECT_EQ(onlyChild(multiplex), second);
    // One reference less from the list and one from the children.
    EXPECT_EQ(first->retainCount(), countBefore - 2);
    // The released layer's slot stays in the list, so the indices of the other layers do not
    // shift.
    EXPECT_EQ(multiplex->getLayers()->count(), 2u);
    first->release();
}

TEST_F(GNLayerMultiplexTest, InvalidRequestsReportAndLeaveTheMultiplexAsItWas) {
    struct Case {
        const char* name;
        void (*act)(GNLayerMultiplex*);
        const char* message;
        unsigned int enabledAfter;
    };
    // With two layers the valid indices are 0 and 1. Releasing the current layer while asking for
    // that same index is refused too, and leaves index 0 enabled with its child.
    const Case cases[] = {
        {"index past the end", [](GNLayerMultiplex* m) { m->switchTo(2); },
         "Invalid index in MultiplexLayer switchTo message", 0},
        {"huge index", [](GNLayerMultiplex* m) { m->switchToAndReleaseMe(0xFFFFFFFFu); },
         "Invalid index in MultiplexLayer switchTo message", 0},
        {"released entry",
         [](GNLayerMultiplex* m) {
             // This first call succeeds and empties slot 0, so the next call asks for an entry
             // that is gone. The enabled index therefore stays at 1.
             m->switchToAndReleaseMe(1);
             m->switchTo(0);
         },
         "Invalid index in MultiplexLayer switchTo message", 1},
        {"releasing the target itself", [](GNLayerMultiplex* m) { m->switchToAndReleaseMe(0); },
         "Invalid index in MultiplexLayer switchTo message", 0},
    };
    for (const Case& c : cases) {
        GNLayerMultiplex* multiplex = GNLayerMultiplex::create(GNLayer::create(), GNLayer::create(), nullptr);
        kmtest::LogCapture log;
        c.act(multiplex);
        EXPECT_NE(log.take().find(c.message), std::string::npos) << c.name;
        EXPECT_EQ(multiplex->getEnabledLayer(), c.enabledAfter) << c.name;
        EXPECT_EQ(multiplex->getChildrenCount(), 1u) << c.name;
    }
}

TEST_F(GNLayerMultiplexTest, WithoutAListAddLayerReportsAndSwitchDoesNothing) {
    GNLayerMultiplex* multiplex = GNLayerMultiplex::create();
    EXPECT_EQ(multiplex->getLayers(), nullptr);
    kmtest::LogCapture log;
    // Adding a layer does not create the missing list, which is still null at the end. The log is
    // read after both calls, so the message is looked for in their joint output.
    multiplex->addLayer(GNLayer::create());
    multiplex->switchTo(0);
    EXPECT_NE(log.take().find("Assert failed"), std::string::npos);
    EXPECT_EQ(multiplex->getLayers(), nullptr);
    EXPECT_EQ(multiplex->getChildrenCount(), 0u);
}
