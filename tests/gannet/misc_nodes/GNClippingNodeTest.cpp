/*
 * Renders small node trees, reads the pixels back and checks how a clipping node masks its
 * children, how deep clipping can nest and which GL state a visit leaves behind. The pixel tests
 * wrap red content in a clipper, draw it over blue through visited() and probe both sides of an
 * edge: red means the content came through, blue that it was cut. The stencil bit count and
 * nesting level are static and outlive a test, so a test that changes the count puts it back.
 */
#include "gannet/misc_nodes/GNClippingNode.h"

#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNQuadBatchNode.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/GNTexture2D.h"
#include "support/GLTestContext.h"
#include "support/ProbeNode.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace gannet;
using kmtest::Rgba;

namespace {

// Reaches the counters all clipping nodes share.
class SharedClippingState : public GNClippingNode {
public:
    static int stencilBits() { return sStencilBits; }
    // The count is static in GNClippingNode, so a value set here acts on every clipping node until
    // it is set again.
    static void setStencilBits(int bits) { sStencilBits = bits; }
    // Reads -1 outside any visit; a higher value afterwards would mean that a level was entered
    // and not left.
    static int layer() { return sLayer; }
};

const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};

// Draws its children inside a scissor box set through the view, the way the game's clipped panels do.
class ScissorNode : public GNNode {
public:
    ScissorNode(GNEGLView* view, GNRect box) : mView(view), mBox(box) {}

    void visit() override {
        mView->setScissorInPoints(mBox.origin.x, mBox.origin.y, mBox.size.width, mBox.size.height);
        glEnable(GL_SCISSOR_TEST);
        GNNode::visit();
        // Disabling the test does not reset the box, so it is widened to the whole window for code
        // that enables the test later without setting a box.
        mView->setScissorInPoints(0, 0, 480, 320);
        glDisable(GL_SCISSOR_TEST);
    }

private:
    GNEGLView* mView;
    GNRect mBox;
};

class GNClippingNodeTest : public kmtest::LayerDrawFixture {
protected:
    void SetUp() override {
        LayerDrawFixture::SetUp();
        // glClear writes only through the current stencil write mask. A test that narrows the mask
        // has to widen it again, or old bits would survive this clear.
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    }

    // A layer from (x, y) of the given size; as a stencil only its shape counts.
    static GNLayerColor* rect(float x, float y, float width, float height,
                              gnColor4B colour = {255, 0, 0, 255}) {
        // Right and upper edges are exclusive: rect(100, 80, 200, 100) covers columns 100 to 299
        // and rows 80 to 179.
        GNLayerColor* layer = GNLayerColor::create(colour, width, height);
        layer->setPosition(x, y);
        return layer;
    }

    static GNLayerColor* wholeWindow() { return rect(0, 0, 480, 320); }

    // Clears the window to blue, visits the node and returns the pixels.
    static std::vector<uint8_t> visited(GNNode* node, const char* name) {
        useOnePixelProjection();
        // glClear obeys the scissor box, so the test has to be off. The stencil buffer is not
        // cleared here: in a loop over cases each clipper has to cope with the bits its
        // predecessor left.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
        glFinish();
        std::vector<uint8_t> pixels = kmtest::GLTestContext::current().readPixels();
        kmtest::GLTestContext::saveForInspection(name, pixels, 480, 320);
        return pixels;
    }

    // Clipping nodes nested `depth` deep with a red window-sized layer inside the deepest; the stencil of
    // each level is the window unless stencils names another shape for it (level 1 is the outermost).
    static GNClippingNode* nested(int depth, const std::vector<std::pair<int, GNNode*>>& stencils) {
        // Builds from the outside in and returns the first clipper, the root to visit. depth must
        // be at least 1, or parent would still be null when the content is added. Levels without
        // an entry keep a window-sized stencil, which cuts nothing.
        GNClippingNode* outermost = nullptr;
        GNClippingNode* parent = nullptr;
        for (int level = 1; level <= depth; ++level) {
            GNNode* stencil = wholeWindow();
            for (const auto& entry : stencils) {
                if (entry.first == level) {
                    stencil = entry.second;
                }
            }
            GNClippingNode* clipper = GNClippingNode::create(stencil);
            if (parent) {
                parent->addChild(clipper);
            } else {
                outermost = clipper;
            }
            parent = clipper;
        }
        parent->addChild(wholeWindow());
        return outermost;
    }
};

} // namespace

// Counts are compared with the one taken before create, not with a fixed number: the clipping node
// adds one reference, and setStencil(nullptr) gives it back.
TEST_F(GNClippingNodeTest, StartsOpaqueAndUninvertedAndReadsTheStencilBitsOfTheSurface) {
    GNNode* stencil = GNNode::create();
    const unsigned int before = stencil->retainCount();
    GNClippingNode* clipper = GNClippingNode::create(stencil);
    ASSERT_NE(clipper, nullptr);
    EXPECT_EQ(clipper->getStencil(), stencil);
    EXPECT_EQ(stencil->retainCount(), before + 1);
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 1.0f);
    EXPECT_FALSE(clipper->isInverted());
    EXPECT_EQ(SharedClippingState::stencilBits(), 8);

    clipper->setStencil(nullptr);
    EXPECT_EQ(stencil->retainCount(), before);
}

// The stencil covers columns 100 to 299 and rows 80 to 179. Two probes lie one pixel in from
// opposite corners, the others at column 99 and row 181, so a mask shifted by two pixels in any
// direction fails.
TEST_F(GNClippingNodeTest, ContentShowsOnlyInsideTheStencilOrOnlyOutsideWhenInverted) {
    struct Case {
        bool inverted;
        Rgba insideStencil, outsideStencil;
    } const cases[] = {
        {false, kRed, kBlue},
        {true, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inverted ? "inverted" : "plain");
        GNClippingNode* clipper = GNClippingNode::create(rect(100, 80, 200, 100));
        clipper->setInverted(c.inverted);
        clipper->addChild(wholeWindow());
        const auto pixels = visited(clipper, c.inverted ? "clipping_inverted" : "clipping_plain");

        expectNear(pixelAt(pixels, 101, 81), c.insideStencil, 0, "inside, lower left");
        expectNear(pixelAt(pixels, 298, 178), c.insideStencil, 0, "inside, upper right");
        expectNear(pixelAt(pixels, 99, 120), c.outsideStencil, 0, "left of the stencil");
        expectNear(pixelAt(pixels, 200, 181), c.outsideStencil, 0, "above the stencil");
        expectNear(pixelAt(pixels, 5, 5), c.outsideStencil, 0, "window corner");
        EXPECT_EQ(SharedClippingState::layer(), -1);
    }
}

// At (200, 100) the 50 x 50 stencil masks columns 200 to 249 and rows 100 to 149. The content is
// shifted back to cover the whole window, so blue at (20, 20) proves a cut and not missing
// content.
TEST_F(GNClippingNodeTest, StencilIsPlacedByTheClippingNodesTransform) {
    GNClippingNode* clipper = GNClippingNode::create(rect(0, 0, 50, 50));
    clipper->setPosition(200, 100);
    // The content is placed in the clipping node's space too.
    clipper->addChild(rect(-200, -100, 480, 320));
    const auto pixels = visited(clipper, "clipping_moved");
    expectNear(pixelAt(pixels, 210, 110), kRed, 0, "inside the moved stencil");
    expectNear(pixelAt(pixels, 20, 20), kBlue, 0, "where the stencil was before the move");
}

// A null or hidden stencil marks no pixel, so plain clipping keeps nothing and inverted clipping
// keeps everything. The hidden one is window-sized: if its visibility were ignored, both of its
// rows would fail.
TEST_F(GNClippingNodeTest, MissingOrHiddenStencilShowsAllWhenInvertedAndNothingOtherwise) {
    struct Case {
        const char* what;
        bool withStencil;
        bool inverted;
        Rgba expected;
    } const cases[] = {
        {"no stencil", false, false, kBlue},
        {"no stencil, inverted", false, true, kRed},
        {"hidden stencil", true, false, kBlue},
        {"hidden stencil, inverted", true, true, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GNNode* stencil = nullptr;
        if (c.withStencil) {
            stencil = wholeWindow();
            stencil->setVisible(false);
        }
        GNClippingNode* clipper = GNClippingNode::create(stencil);
        clipper->setInverted(c.inverted);
        clipper->addChild(wholeWindow());
        const auto pixels = visited(clipper, "clipping_without_stencil");
        expectNear(pixelAt(pixels, 240, 160), c.expected, 0, "centre");
        expectNear(pixelAt(pixels, 2, 317), c.expected, 0, "corner");
    }
}

// With 8 stencil bits there is room for eight nested levels; the ninth falls back to drawing its
// children without a mask of its own. The probes hang under stencil shapes, so the log tells which
// stencils were drawn.
TEST_F(GNClippingNodeTest, EighthNestedNodeStillClipsAndNinthDrawsUnclipped) {
    std::vector<std::string> log;
    {
        SCOPED_TRACE("eight levels, the eighth keeps the left half");
        GNLayerColor* leftHalf = rect(0, 0, 240, 320);
        leftHalf->addChild(kmtest::ProbeNode::create(&log, "eighth"));
        GNClippingNode* outermost = nested(8, {{8, leftHalf}});
        const auto pixels = visited(outermost, "clipping_eight_levels");
        expectNear(pixelAt(pixels, 100, 160), kRed, 0, "left half");
        expectNear(pixelAt(pixels, 380, 160), kBlue, 0, "right half");
        EXPECT_EQ(SharedClippingState::layer(), -1);
    }
    {
        SCOPED_TRACE("nine levels: the eighth keeps the bottom half, the ninth would keep the left half");
        GNLayerColor* leftHalf = rect(0, 0, 240, 320);
        leftHalf->addChild(kmtest::ProbeNode::create(&log, "ninth"));
        GNClippingNode* outermost = nested(9, {{8, rect(0, 0, 480, 160)}, {9, leftHalf}});
        const auto pixels = visited(outermost, "clipping_nine_levels");
        expectNear(pixelAt(pixels, 100, 80), kRed, 0, "bottom left");
        // Column 380 is outside the ninth stencil but row 80 is inside the eighth, so red shows
        // that the ninth cut nothing. The next probe shows the eighth still cutting the ninth's
        // content.
        expectNear(pixelAt(pixels, 380, 80), kRed, 0, "bottom right, outside the ninth stencil");
        expectNear(pixelAt(pixels, 100, 240), kBlue, 0, "top left, outside the eighth stencil");
        EXPECT_EQ(SharedClippingState::layer(), -1);
    }
    // Both blocks share the log, so the single entry also shows that the eighth stencil was drawn
    // exactly once in the first tree.
    EXPECT_EQ(log, std::vector<std::string>{"eighth:draw"}) << "the ninth stencil is never drawn";
}

// The second row differs from the first in every field, and its three stencil operations differ
// from one another, so a restore that swapped them would show. Depth 1 takes the masking path;
// depth 9 adds the unclipped one, which must restore the state too.
TEST_F(GNClippingNodeTest, VisitPutsTheStencilAndDepthStateBack) {
    struct State {
        bool testEnabled;
        GLint function, reference, valueMask;
        GLint fail, depthFail, depthPass;
        GLint writeMask;
        GLboolean depthWrites;
    } const cases[] = {
        {false, GL_ALWAYS, 0, 0xFF, GL_KEEP, GL_KEEP, GL_KEEP, 0xFF, GL_TRUE},
        {true, GL_LEQUAL, 5, 0x3F, GL_INCR, GL_DECR, GL_INVERT, 0xF0, GL_FALSE},
    };
    const int depths[] = {1, 9};
    for (const State& c : cases) {
        for (int depth : depths) {
            SCOPED_TRACE(std::string(c.testEnabled ? "test on" : "test off") + ", depth " +
                         std::to_string(depth));
            GNClippingNode* outermost = nested(depth, {{depth, rect(0, 0, 100, 100)}});
            useOnePixelProjection();
            c.testEnabled ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
            glStencilFunc(static_cast<GLenum>(c.function), c.reference, static_cast<GLuint>(c.valueMask));
            glStencilOp(static_cast<GLenum>(c.fail), static_cast<GLenum>(c.depthFail),
                        static_cast<GLenum>(c.depthPass));
            glStencilMask(static_cast<GLuint>(c.writeMask));
            glDepthMask(c.depthWrites);

            outermost->visit();

            EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), c.testEnabled ? GL_TRUE : GL_FALSE);
            EXPECT_EQ(integer(GL_STENCIL_FUNC), c.function);
            EXPECT_EQ(integer(GL_STENCIL_REF), c.reference);
            // GL may report mask bits beyond the 8 the buffer has, so only the low byte is
            // compared.
            EXPECT_EQ(integer(GL_STENCIL_VALUE_MASK) & 0xFF, c.valueMask);
            EXPECT_EQ(integer(GL_STENCIL_FAIL), c.fail);
            EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_FAIL), c.depthFail);
            EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), c.depthPass);
            EXPECT_EQ(integer(GL_STENCIL_WRITEMASK) & 0xFF, c.writeMask);
            GLboolean depthWrites = GL_FALSE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
            EXPECT_EQ(depthWrites, c.depthWrites);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
    // The last row would otherwise leave the stencil test on, depth writes off and a mask of 0xF0,
    // through which glClear cannot reach the low four bits.
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
}

// Plain nodes start without a program, so null after the first visit shows that threshold 1
// assigns none. At 0.5 the whole subtree gets the program, and detaching the stencil does not take
// it away again.
TEST_F(GNClippingNodeTest, AlphaThresholdGivesTheStencilSubtreeTheAlphaTestProgramForGood) {
    GNGLProgram* alphaTest =
        GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColorAlphaTest);
    ASSERT_NE(alphaTest, nullptr);

    GNNode* stencil = GNNode::create();
    GNNode* child = GNNode::create();
    GNNode* grandchild = GNNode::create();
    stencil->addChild(child);
    child->addChild(grandchild);
    GNClippingNode* opaque = GNClippingNode::create(stencil);
    visited(opaque, "clipping_opaque_threshold");
    EXPECT_EQ(grandchild->getShaderProgram(), nullptr) << "threshold 1 leaves the programs alone";

    GNClippingNode* clipper = GNClippingNode::create(stencil);
    clipper->setAlphaThreshold(0.5f);
    visited(clipper, "clipping_half_threshold");
    EXPECT_EQ(stencil->getShaderProgram(), alphaTest);
    EXPECT_EQ(child->getShaderProgram(), alphaTest);
    EXPECT_EQ(grandchild->getShaderProgram(), alphaTest);
    GLfloat value = 0;
    glGetUniformfv(alphaTest->getProgram(), alphaTest->getUniformLocationForName("GN_alpha_value"), &value);
    EXPECT_FLOAT_EQ(value, 0.5f);

    // The first clipper still holds the stencil, so grandchild stays valid.
    clipper->setStencil(nullptr);
    EXPECT_EQ(grandchild->getShaderProgram(), alphaTest) << "kept after the stencil left the clipping node";
}

TEST_F(GNClippingNodeTest, AlphaThresholdCutsTransparentTexelsOutOfTheMask) {
    // Two texels: transparent on the left, opaque on the right.
    const unsigned char texels[8] = {255, 255, 255, 0, 255, 255, 255, 255};
    auto* texture = new GNTexture2D();
    ASSERT_TRUE(texture->initWithData(texels, kGNTexture2DPixelFormat_RGBA8888, 2, 1, GNSize(2, 1)));
    // Nearest filtering keeps each half at its own alpha; linear filtering would blend them across
    // the middle.
    texture->setAliasTexParameters();
    struct Case {
        float threshold;
        Rgba transparentHalf, opaqueHalf;
    } const cases[] = {
        {1.0f, kRed, kRed},
        {0.5f, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        GNSprite* stencil = GNSprite::createWithTexture(texture);
        ASSERT_NE(stencil, nullptr);
        stencil->setScale(100);
        stencil->setPosition(240, 160);
        GNClippingNode* clipper = GNClippingNode::create(stencil);
        clipper->setAlphaThreshold(c.threshold);
        clipper->addChild(wholeWindow());
        const auto pixels = visited(clipper, "clipping_alpha_threshold");
        expectNear(pixelAt(pixels, 190, 160), c.transparentHalf, 0, "transparent half of the sprite");
        expectNear(pixelAt(pixels, 290, 160), c.opaqueHalf, 0, "opaque half of the sprite");
        expectNear(pixelAt(pixels, 240, 250), kBlue, 0, "above the sprite");
    }
    texture->release();
}

// Red on both sides of the 10 x 10 stencil rules out either kind of clipping: inversion would cut
// (5, 5), plain clipping (240, 160). The test needs create to leave a count of 0 alone and not ask
// the surface again.
TEST_F(GNClippingNodeTest, WithoutStencilBitsEveryClippingNodeIsAPlainContainer) {
    const int surfaceBits = SharedClippingState::stencilBits();
    SharedClippingState::setStencilBits(0);
    struct Case {
        bool withStencil, inverted;
    } const cases[] = {{false, false}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.withStencil ? "stencil" : "no stencil") +
                     (c.inverted ? ", inverted" : ""));
        GNClippingNode* clipper = GNClippingNode::create(c.withStencil ? rect(0, 0, 10, 10) : nullptr);
        clipper->setInverted(c.inverted);
        clipper->addChild(wholeWindow());
        const auto pixels = visited(clipper, "clipping_no_stencil_bits");
        expectNear(pixelAt(pixels, 5, 5), kRed, 0, "inside the stencil");
        expectNear(pixelAt(pixels, 240, 160), kRed, 0, "outside the stencil");
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    }
    // Without this, later clipping nodes would draw unclipped. A failing ASSERT added above would
    // return early and skip it.
    SharedClippingState::setStencilBits(surfaceBits);
}

// The stencil is not in the child list, so the clipping node has to pass on each of the four calls
// itself. The child marks when the node's own step runs; the order on the way out mirrors the way
// in.
TEST_F(GNClippingNodeTest, StencilHearsEnterAfterTheNodeAndExitBeforeIt) {
    std::vector<std::string> log;
    auto* stencil = kmtest::ProbeNode::create(&log, "stencil");
    auto* child = kmtest::ProbeNode::create(&log, "child");
    GNClippingNode* clipper = GNClippingNode::create(stencil);
    clipper->addChild(child);

    clipper->onEnter();
    clipper->onEnterTransitionDidFinish();
    clipper->onExitTransitionDidStart();
    clipper->onExit();
    EXPECT_EQ(log, (std::vector<std::string>{"child:enter", "stencil:enter", "child:enterDone",
                                             "stencil:enterDone", "stencil:exitStart", "child:exitStart",
                                             "stencil:exit", "child:exit"}));
    EXPECT_EQ(stencil->getParent(), nullptr) << "the stencil is not a child";
}

// A batch draws its quads later than they are visited, so the queue has to be drawn before a clip
// begins and again before it ends. Drawn late at the start, the green sprite would be cut; drawn
// late at the end, red would spread to (470, 310).
TEST_F(GNClippingNodeTest, QuadsQueuedInAnOpenBatchAreClippedByTheStencilOrScissorTheyWereVisitedIn) {
    const unsigned char white[4] = {255, 255, 255, 255};
    auto* texture = new GNTexture2D();
    ASSERT_TRUE(texture->initWithData(white, kGNTexture2DPixelFormat_RGBA8888, 1, 1, GNSize(1, 1)));
    // A sprite of the texture covering (x, y, width, height).
    auto sprite = [texture](float x, float y, float width, float height, gnColor3B colour) {
        // On a 1 x 1 texture the scale equals the size. Sprites are placed by their centre: (100,
        // 80, 200, 100) gives position (200, 130).
        GNSprite* made = GNSprite::createWithTexture(texture);
        made->setScaleX(width);
        made->setScaleY(height);
        made->setPosition(x + width / 2, y + height / 2);
        made->setColor(colour);
        return made;
    };
    // Both clip to (100, 80, 200, 100) and hold a red sprite over the whole window.
    struct Case {
        const char* what;
        std::function<GNNode*(GNNode* content)> clip;
    } const cases[] = {
        {"stencil",
         [&](GNNode* content) -> GNNode* {
             // Yellow, so that the mask's own quad would turn the inner probes yellow if it were
             // painted over the content.
             GNClippingNode* clipper = GNClippingNode::create(sprite(100, 80, 200, 100, {255, 255, 0}));
             clipper->addChild(content);
             return clipper;
         }},
        {"scissor",
         [&](GNNode* content) -> GNNode* {
             auto* scissor = new ScissorNode(view, GNRect(100, 80, 200, 100));
             scissor->autorelease();
             scissor->addChild(content);
             return scissor;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GNQuadBatchNode* batch = GNQuadBatchNode::create();
        // Queued before the clip: drawn unclipped.
        batch->addChild(sprite(10, 10, 40, 40, {0, 255, 0}));
        batch->addChild(c.clip(sprite(0, 0, 480, 320, {255, 0, 0})));
        const auto pixels = visited(batch, "clipping_open_batch");
        expectNear(pixelAt(pixels, 101, 81), kRed, 0, "inside, lower left");
        expectNear(pixelAt(pixels, 298, 178), kRed, 0, "inside, upper right");
        expectNear(pixelAt(pixels, 99, 120), kBlue, 0, "left of the clip");
        expectNear(pixelAt(pixels, 200, 181), kBlue, 0, "above the clip");
        expectNear(pixelAt(pixels, 470, 310), kBlue, 0, "window corner");
        expectNear(pixelAt(pixels, 30, 30), kGreen, 0, "the sprite before the clip");
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
    texture->release();
}
