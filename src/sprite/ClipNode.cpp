/*
 * Limits drawing to a screen rectangle with the OpenGL scissor test. Each visit works the
 * rectangle out anew from the node's world origin and content size, then draws the layer and its
 * children with the test on. Batched quads are flushed before and after, because the scissor acts
 * when quads reach GL, not when they are queued.
 */
#include "src/sprite/ClipNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace kestrelmoor {

ClipNode* ClipNode::create(const gannet::GNSize& size) {
    return gannet::gnCreateAutoreleased<ClipNode>([&size](ClipNode* node) { return node->initWithSize(size); });
}

bool ClipNode::initWithSize(const gannet::GNSize& size) {
    if (!init()) {
        return false;
    }
    mClipSize = size;
    setContentSize(size);
    return true;
}

void ClipNode::visit() {
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    const gannet::GNSize window = director->getWinSize();
    const gannet::GNPoint origin = convertToWorldSpace(gannet::GNPoint(0.0f, 0.0f));
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // The loop starts at this node, so its own scale counts: 2 here under a parent of 0.5 gives 1.
    for (gannet::GNNode* node = this; node; node = node->getParent()) {
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    const auto x = static_cast<int>(origin.x);
    const auto y = static_cast<int>(origin.y);
    const gannet::GNSize& size = getContentSize();
    // A negative origin takes the off-screen part from the size, since left and bottom stop at 0:
    // x = -30 with a scaled width of 100 gives left 0 and width 70.
    const int width = static_cast<int>(scaleX * size.width) + std::min(x, 0);
    const int height = static_cast<int>(scaleY * size.height) + std::min(y, 0);
    const int left = std::max(x, 0);
    const int bottom = std::max(y, 0);
    if (width < 1 || height < 1 || static_cast<float>(left) > window.width ||
        static_cast<float>(bottom) > window.height) {
        return;
    }
    // Quads an open batch holds were visited outside the box, the children's inside it.
    gannet::GNQuadBatch::flushPending();
    glEnable(GL_SCISSOR_TEST);
    gannet::GNEGLView* view = director->getOpenGLView();
    if (view) {
        view->setScissorInPoints(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(width),
                                 static_cast<float>(height));
    }
    GNLayer::visit();
    gannet::GNQuadBatch::flushPending();
    glDisable(GL_SCISSOR_TEST);
    if (view) {
        view->setScissorInPoints(0.0f, 0.0f, window.width, window.height);
    }
}

} // namespace kestrelmoor
