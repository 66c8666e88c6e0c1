// The clip node cuts the drawing of itself and its children to its rectangle on screen (pixels read back).
#include "src/sprite/ClipNode.h"

#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/scenes/SceneReferenceFixture.h"
#include "support/DrawnOnBlack.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using kestrelmoor::ClipNode;

class ClipNodeTest : public kmtest::SceneReferenceFixture {
protected:
    // The red of a window pixel, y counted from the bottom of the 480 x 320 window.
    static uint8_t redAt(const std::vector<uint8_t>& pixels, int x, int y) {
        return pixels[(static_cast<size_t>(319 - y) * 480 + static_cast<size_t>(x)) * 4];
    }

    // A clip node at the position with a red layer far larger than it.
    static ClipNode* clipAround(float x, float y, const gannet::GNSize& size) {
        ClipNode* clip = ClipNode::create(size);
        clip->setPosition(x, y);
        gannet::GNLayerColor* red = gannet::GNLayerColor::create({255, 0, 0, 255}, 400.0f, 300.0f);
        red->setPosition(-100.0f, -100.0f);
        clip->addChild(red);
        return clip;
    }
};

TEST_F(ClipNodeTest, DrawingStaysInsideTheVisiblePartOfTheRectangle) {
    struct Probe {
        int x, y;
        bool red;
    };
    struct Case {
        const char* name;
        float x, y, width, height, scale;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"inside the window", 50, 60, 40, 30, 1, {{50, 60, true}, {89, 89, true}, {49, 70, false}, {70, 91, false}}},
        {"partly left of and below the window", -20, -10, 60, 40, 1,
         {{0, 0, true}, {39, 29, true}, {41, 10, false}, {10, 31, false}}},
        {"scaled by its ancestor", 20, 20, 40, 30, 2, {{40, 40, true}, {118, 98, true}, {122, 60, false}}},
        {"of size 0", 50, 60, 0, 30, 1, {{50, 60, false}, {200, 200, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gannet::GNNode* root = gannet::GNNode::create();
        root->setScale(c.scale);
        ClipNode* clip = clipAround(c.x, c.y, gannet::GNSize(c.width, c.height));
        root->addChild(clip);
        const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(root);
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(redAt(pixels, probe.x, probe.y) > 200, probe.red) << probe.x << ", " << probe.y;
        }
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the test is switched off again";
    }
}

} // namespace
