/*
 * Checks that ScissorNode limits the drawing of its children to its own box by way of the GL
 * scissor test. The clipping tests visit a small tree and compare the rectangles that reach the
 * view with boxes worked out by hand, while a probe child reads the GL state in the middle of the
 * visit. The last test renders a whole scene and samples its pixels instead. The scissor depth is
 * read through a static call, so it has to be back at zero when a test ends.
 */
#include "brisquell/gannet/ScissorNode.h"

#include "brisquell/gannet/NodeDrawFixture.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNScene.h"
#include "support/ReferenceImage.h"
#include "support/TestGLView.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace gannet;
using brisquell::ScissorNode;
using kmtest::Rgba;

namespace {

using Box = std::array<float, 4>;

// A view that keeps every rectangle handed to it for the scissor box.
class RecordingView : public kmtest::TestGLView {
public:
    RecordingView() : TestGLView(480, 320) {}
    // The rectangle is passed on after it is recorded, because the probes read the box back from
    // GL and the picture test needs real clipping.
    void setScissorInPoints(float x, float y, float w, float h) override {
        calls.push_back({x, y, w, h});
        TestGLView::setScissorInPoints(x, y, w, h);
    }
    std::vector<Box> calls;
};

// A node that notes whether the scissor test was on, and the box, when it was drawn.
class ScissorProbe : public GNNode {
public:
    static ScissorProbe* create() {
        return gnCreateAutoreleased<ScissorProbe>([](ScissorProbe* probe) { return probe->init(); });
    }
    // The state has to be read inside the visit: once the outermost scissor node is done, the
    // scissor test is off and the box is the whole window again.
    void draw() override {
        ++draws;
        enabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        glGetIntegerv(GL_SCISSOR_BOX, box.data());
    }
    int draws = 0;
    bool enabled = false;
    std::array<GLint, 4> box = {};
};

class ScissorNodeTest : public kmtest::NodeDrawFixture {
protected:
    void SetUp() override {
        NodeDrawFixture::SetUp();
        // The director deletes the view it replaces; the fixture deletes this one at the end.
        recorder = new RecordingView();
        GNDirector::sharedDirector()->setOpenGLView(recorder);
        // The fixture's pointer has to follow, or it would still name the view the director has
        // just deleted.
        view = recorder;
    }

    // A level left open by a test would show up here as a depth above zero, before the base
    // fixture takes the view down.
    void TearDown() override {
        EXPECT_EQ(ScissorNode::getScissorDepth(), 0u);
        NodeDrawFixture::TearDown();
    }

    static void expectBox(const Box& actual, const Box& expected, const std::string& where) {
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(actual[i], expected[i]) << where << " value " << i;
        }
    }

    RecordingView* recorder = nullptr;
};

// The node sits at (10, 20) with a size of 100 x 50. Content scale 2 doubles all four numbers to
// {20, 40, 200, 100}, and a parent at 0.5 halves them. An open edge moves out by a whole window
// length: open left gives x = 10 - 480 = -470 and width 100 + 480 = 580, while open up keeps y and
// makes the height 50 + 320 = 370.
TEST_F(ScissorNodeTest, ClipsToTheScaledWorldBoxWidenedOnItsOpenEdges) {
    struct Case {
        const char* name;
        float contentScale, parentScale;
        int32_t openEdges;
        Box clip;
    } const cases[] = {
        {"content scale 2", 2.0f, 1.0f, 0, {20, 40, 200, 100}},
        {"parent at scale 0.5", 1.0f, 0.5f, 0, {5, 10, 50, 25}},
        {"open left", 1.0f, 1.0f, ScissorNode::kOpenLeft, {-470, 20, 580, 50}},
        {"open up", 1.0f, 1.0f, ScissorNode::kOpenUp, {10, 20, 100, 370}},
        {"open right", 1.0f, 1.0f, ScissorNode::kOpenRight, {10, 20, 580, 50}},
        {"open down", 1.0f, 1.0f, ScissorNode::kOpenDown, {10, -300, 100, 370}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GNDirector::sharedDirector()->setContentScaleFactor(c.contentScale);
        GNNode* parent = GNNode::create();
        parent->setScale(c.parentScale);
        ScissorNode* node = ScissorNode::create(GNSize(100, 50));
        ASSERT_NE(node, nullptr);
        node->setPosition(10, 20);
        node->setOpenEdges(c.openEdges);
        parent->addChild(node);
        ScissorProbe* probe = ScissorProbe::create();
        node->addChild(probe);

        // The recorder lives through all the cases, so its list is emptied to make index 0 the
        // clip of this one.
        recorder->calls.clear();
        parent->visit();
        // One visit hands over two rectangles, the clip before the children and the whole window
        // after them. The assertion also guards the indexing below.
        ASSERT_EQ(recorder->calls.size(), 2u);
        expectBox(recorder->calls[0], c.clip, "clip");
        EXPECT_TRUE(probe->enabled);
        expectBox(recorder->calls[1], {0, 0, 480, 320}, "window");
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

// The inside node covers x 100 to 300, but the outer box ends at 200, so its clip is {100, 20,
// 100, 50}. The node apart starts at x = 300, beyond the outer box. Its overlap keeps the x and
// the height and gets width 0 instead of a negative one.
TEST_F(ScissorNodeTest, InnerNodesClipToTheOverlapAndTheOuterClipComesBack) {
    ScissorNode* outer = ScissorNode::create(GNSize(200, 200));
    ScissorNode* inside = ScissorNode::create(GNSize(200, 50));
    inside->setPosition(100, 20);
    ScissorNode* apart = ScissorNode::create(GNSize(50, 50));
    apart->setPosition(300, 10);
    ScissorProbe* hidden = ScissorProbe::create();
    apart->addChild(hidden);
    ScissorProbe* later = ScissorProbe::create();
    outer->addChild(inside);
    outer->addChild(apart);
    outer->addChild(later);

    outer->visit();
    const Box outerBox = {0, 0, 200, 200};
    // The outer box is set anew after each inner node, and the whole window comes last, when the
    // outermost node is done.
    const std::vector<Box> expected = {
        outerBox, {100, 20, 100, 50}, outerBox, {300, 10, 0, 50}, outerBox, {0, 0, 480, 320},
    };
    ASSERT_EQ(recorder->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        expectBox(recorder->calls[i], expected[i], "call " + std::to_string(i));
    }
    EXPECT_TRUE(later->enabled);
    // This probe is drawn after both inner nodes, so it sees the outer box only if they put it
    // back.
    EXPECT_EQ(later->box, (std::array<GLint, 4>{0, 0, 200, 200}));
    EXPECT_EQ(hidden->box[2], 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(ScissorNodeTest, InvisibleNodeVisitsNothingAndLeavesTheScissorAlone) {
    ScissorNode* node = ScissorNode::create(GNSize(100, 100));
    ScissorProbe* probe = ScissorProbe::create();
    node->addChild(probe);
    node->setVisible(false);
    node->visit();
    // An empty list also rules out a needless reset to the whole window.
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(probe->draws, 0);
}

TEST_F(ScissorNodeTest, ColourAndOpacityCascadeToTheChildren) {
    ScissorNode* node = ScissorNode::create(GNSize(10, 10));
    // The layer starts white and opaque, so what it displays is simply the parent's values: green
    // 255 * 0 / 255 = 0 and opacity 255 * 128 / 255 = 128.
    GNLayerColor* layer = GNLayerColor::create(gnColor4B{255, 255, 255, 255}, 10, 10);
    node->addChild(layer);
    node->setColor({255, 0, 0});
    node->setOpacity(128);
    EXPECT_EQ(layer->getDisplayedColor().g, 0);
    EXPECT_EQ(layer->getDisplayedOpacity(), 128);
}

TEST_F(ScissorNodeTest, NestedNodesDrawLikeTheStoredPicture) {
    GNScene* scene = GNScene::create();
    ScissorNode* outer = ScissorNode::create(GNSize(300, 200));
    outer->setPosition(40, 40);
    scene->addChild(outer);
    // Layers far larger than the window: only the clips give them their shape.
    auto everywhere = [](gnColor4B colour) {
        GNLayerColor* layer = GNLayerColor::create(colour, 2000, 2000);
        layer->setPosition(-1000, -1000);
        return layer;
    };
    outer->addChild(everywhere({255, 0, 0, 255}));
    // In window coordinates the outer box spans 40 to 340 by 40 to 240. This one starts at (100,
    // 100) and would reach (400, 250), but the outer clip cuts it off at (340, 240).
    ScissorNode* inner = ScissorNode::create(GNSize(300, 150));
    inner->setPosition(60, 60);
    inner->addChild(everywhere({0, 255, 0, 255}));
    outer->addChild(inner);
    // The band is added last, so it is drawn after the inner node has closed. It covers the
    // window's lowest 60 rows, of which the outer clip leaves x 40 to 340 and y 40 to 60.
    GNLayerColor* band = GNLayerColor::create(gnColor4B{0, 0, 255, 255}, 480, 60);
    band->setPosition(-40, -40);
    outer->addChild(band);

    const std::vector<uint8_t> pixels = drawn(scene);
    // The black points test the cuts: (380, 150) lies in the inner node's own box but right of the
    // outer edge at 340, (10, 10) lies on the unclipped band, and (200, 250) lies above the outer
    // top at 240.
    struct Probe {
        int x, y;
        Rgba colour;
    } const probes[] = {
        {50, 50, {0, 0, 255, 255}},  {50, 150, {255, 0, 0, 255}}, {200, 150, {0, 255, 0, 255}},
        {380, 150, {0, 0, 0, 255}}, {10, 10, {0, 0, 0, 255}},     {200, 250, {0, 0, 0, 255}},
    };
    for (const Probe& probe : probes) {
        const Rgba pixel = pixelAt(pixels, probe.x, probe.y);
        for (size_t channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixel[channel], probe.colour[channel], 2) << probe.x << "," << probe.y;
        }
    }
    EXPECT_TRUE(kmtest::matchesReference("scissor_nested", pixels, 480, 320, 2));
}

} // namespace
