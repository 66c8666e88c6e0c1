/*
 * Clips a subtree with the GL stencil buffer. A visit claims one stencil bit, fills it over the
 * window, draws the stencil node into it with colour output suppressed, and then draws the node's
 * own subtree where the bit is set. The static layer counter rises before this work and falls
 * after it, so a clipping node inside the subtree takes the next bit. Batched quads are flushed
 * whenever the stencil state is about to change, since they are drawn with the state current at
 * the flush.
 */
#include "gannet/misc_nodes/GNClippingNode.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/draw_nodes/GNDrawingPrimitives.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"

#include <GLES2/gl2.h>

namespace gannet {

int GNClippingNode::sStencilBits = -1;
int GNClippingNode::sLayer = -1;

namespace {

// Sets the program on the whole subtree, because the stencil may be a container whose descendants
// do the drawing.
void setProgramRecursively(GNNode* node, GNGLProgram* program) {
    node->setShaderProgram(program);
    for (GNNode* child : GNArrayElements<GNNode>(node->getChildren())) {
        setProgramRecursively(child, program);
    }
}

// The stencil state a visit changes, with the GL's defaults in case a query leaves a value unset.
struct SavedStencilState {
    GLboolean testEnabled = GL_FALSE;
    GLint writeMask = ~0;
    GLint function = GL_ALWAYS;
    GLint reference = 0;
    GLint valueMask = ~0;
    GLint fail = GL_KEEP;
    GLint depthFail = GL_KEEP;
    GLint depthPass = GL_KEEP;

    void read() {
        testEnabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
        glGetIntegerv(GL_STENCIL_FUNC, &function);
        glGetIntegerv(GL_STENCIL_REF, &reference);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &depthPass);
    }

    // The visit has enabled the test, so it needs switching off only when it was off before; an
    // enclosing clipping node still relies on it.
    void restore() const {
        glStencilFunc(static_cast<GLenum>(function), reference, static_cast<GLuint>(valueMask));
        glStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(depthFail),
                    static_cast<GLenum>(depthPass));
        glStencilMask(static_cast<GLuint>(writeMask));
        if (!testEnabled) {
            glDisable(GL_STENCIL_TEST);
        }
    }
};

} // namespace

GNClippingNode::~GNClippingNode() {
    if (mStencil) {
        mStencil->release();
    }
}

GNClippingNode* GNClippingNode::create() {
    return create(nullptr);
}

GNClippingNode* GNClippingNode::create(GNNode* stencil) {
    return gnCreateAutoreleased<GNClippingNode>([&](GNClippingNode* node) { return node->init(stencil); });
}

bool GNClippingNode::init() {
    return init(nullptr);
}

bool GNClippingNode::init(GNNode* stencil) {
    setStencil(stencil);
    // A threshold of 1 skips the alpha test, so the stencil's full geometry counts, transparent
    // pixels included.
    mAlphaThreshold = 1.0f;
    mInverted = false;
    // The bit count is read once for all clipping nodes, so the first init needs a current GL
    // context.
    if (sStencilBits == -1) {
        GLint bits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        sStencilBits = bits;
    }
    return true;
}

void GNClippingNode::setStencil(GNNode* stencil) {
    gnAssignRetained(mStencil, stencil);
}

// The stencil is not among the children, so the base class does not reach it; this and the next
// three methods pass the scene events on. It enters after the node and leaves before it.
void GNClippingNode::onEnter() {
    GNNode::onEnter();
    if (mStencil) {
        mStencil->onEnter();
    }
}

void GNClippingNode::onEnterTransitionDidFinish() {
    GNNode::onEnterTransitionDidFinish();
    if (mStencil) {
        mStencil->onEnterTransitionDidFinish();
    }
}

void GNClippingNode::onExitTransitionDidStart() {
    if (mStencil) {
        mStencil->onExitTransitionDidStart();
    }
    GNNode::onExitTransitionDidStart();
}

void GNClippingNode::onExit() {
    if (mStencil) {
        mStencil->onExit();
    }
    GNNode::onExit();
}

void GNClippingNode::visit() {
    // Quads queued by earlier nodes must go out before the stencil state below can affect them.
    GNQuadBatch::flushPending();
    if (sStencilBits < 1) {
        GNNode::visit();
        return;
    }
    // A missing or hidden stencil covers nothing: normal clipping then draws nothing, inverted
    // clipping draws everything.
    if (!mStencil || !mStencil->isVisible()) {
        if (mInverted) {
            GNNode::visit();
        }
        return;
    }
    // Every bit is taken by enclosing clipping nodes: draw unclipped rather than disturb theirs.
    if (sLayer + 1 == sStencilBits) {
        GNNode::visit();
        return;
    }

    ++sLayer;
    const GLuint mask = 1u << sLayer;
    // This layer's bit plus every lower one: layer 2 gives mask 4 and 4 | 3 = 7.
    const GLuint maskLessEqual = mask | (mask - 1);

    SavedStencilState saved;
    saved.read();

    glEnable(GL_STENCIL_TEST);
    GN_CHECK_GL_ERROR();
    // Limiting writes to one bit protects the masks of the enclosing layers.
    glStencilMask(mask);
    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    glDepthMask(GL_FALSE);

    // Every fragment fails, so only this layer's bit changes and the colour buffer is untouched.
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    // The fail operation runs for each fragment of the window rectangle: it clears the bit
    // normally and sets it when inverted. The stencil's own drawing below does the opposite.
    glStencilOp(mInverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    const GNSize winSize = GNDirector::sharedDirector()->getWinSize();
    gnDrawSolidRect(GNPointZero, GNPoint(winSize.width, winSize.height), gnColor4F{1, 1, 1, 1});

    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    glStencilOp(mInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);

    if (mAlphaThreshold < 1.0f) {
        // The alpha test program discards fragments, and a discarded fragment never reaches the
        // stencil operation, so its pixel keeps the background value.
        GNGLProgram* program =
            GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColorAlphaTest);
        if (gnCheck(program != nullptr, "the alpha test program is missing")) {
            const GLint alphaValueLocation = program->getUniformLocationForName("GN_alpha_value");
            program->use();
            program->setUniformLocationWith1f(alphaValueLocation, mAlphaThreshold);
            setProgramRecursively(mStencil, program);
        }
    }

    // The stencil is placed in this node's space, so the node's transform is applied by hand and
    // undone before the node's own visit.
    mxGLPushMatrix();
    transform();
    mStencil->visit();
    // The stencil's quads are drawn while only the stencil is written.
    GNQuadBatch::flushPending();
    mxGLPopMatrix();
    glDepthMask(depthWriteMask);

    // A pixel must have the bits of this layer and of all enclosing ones. At layer 1 both
    // reference and mask are 3, so a pixel holding 2 lies inside this stencil but outside the
    // outer one and is rejected.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(maskLessEqual), maskLessEqual);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    GNNode::visit();
    // The children's last quads must be drawn while the stencil test is still in force.
    GNQuadBatch::flushPending();

    saved.restore();
    --sLayer;
}

} // namespace gannet
