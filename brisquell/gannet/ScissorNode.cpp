/*
 * Limits drawing to a rectangle while a subtree is visited. Each visible node works out its box,
 * cuts it down to the rectangle on top of a shared stack, pushes the result and visits its
 * children. Afterwards it pops its entry and puts back the enclosing rectangle, or turns the
 * scissor test off when it was the outermost.
 */
#include "brisquell/gannet/ScissorNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNEGLView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

namespace brisquell {

using namespace gannet;

namespace {

// The rectangles of the scissor nodes whose subtrees are being visited, innermost last.
std::vector<GNRect>& scissorStack() {
    static std::vector<GNRect> stack;
    return stack;
}

// The overlap of two rectangles; an empty overlap keeps its origin and gets a zero width or height.
GNRect intersection(const GNRect& a, const GNRect& b) {
    const float x = std::max(a.getMinX(), b.getMinX());
    const float y = std::max(a.getMinY(), b.getMinY());
    const float width = std::min(a.getMaxX(), b.getMaxX()) - x;
    const float height = std::min(a.getMaxY(), b.getMaxY()) - y;
    // Boxes spanning 0 to 10 and 15 to 20 give x 15 and width -5, which becomes 0. glScissor
    // rejects negative sizes, while a zero size lets nothing through.
    return GNRect(x, y, std::max(width, 0.0f), std::max(height, 0.0f));
}

void applyScissor(GNEGLView* view, const GNRect& rect) {
    view->setScissorInPoints(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

} // namespace

ScissorNode* ScissorNode::create(const GNSize& size) {
    return gnCreateAutoreleased<ScissorNode>([&](ScissorNode* node) { return node->init(size); });
}

bool ScissorNode::init(const GNSize& size) {
    if (!GNNodeRGBA::init()) {
        return false;
    }
    setContentSize(size);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

size_t ScissorNode::getScissorDepth() {
    return scissorStack().size();
}

GNRect ScissorNode::clipRectangle() {
    GNDirector* director = GNDirector::sharedDirector();
    GNEGLView* view = director->getOpenGLView();
    const GNSize frame = view ? view->getFrameSize() : GNSize();
    const float contentScale = director->getContentScaleFactor();
    const GNPoint world = convertToWorldSpace(GNPoint(0.0f, 0.0f));

    // The world point gives only the corner, so the size needs the product of all scales up to the
    // root. A width of 100 at scale 2 under a parent at scale 1.5 becomes 300, before the content
    // scale.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    for (GNNode* node = this; node; node = node->getParent()) {
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    GNRect rect(contentScale * world.x, contentScale * world.y, scaleX * contentScale * mContentSize.width,
                scaleY * contentScale * mContentSize.height);
    // Moving the origin and growing the width by the same amount keeps the right edge in place: x
    // 50 and width 100 with a frame of 800 become x -750 and width 900, still ending at 150.
    if (mOpenEdges & kOpenLeft) {
        rect.origin.x -= frame.width;
        rect.size.width += frame.width;
    }
    if (mOpenEdges & kOpenRight) {
        rect.size.width += frame.width;
    }
    if (mOpenEdges & kOpenUp) {
        rect.size.height += frame.height;
    }
    if (mOpenEdges & kOpenDown) {
        rect.origin.y -= frame.height;
        rect.size.height += frame.height;
    }
    return rect;
}

void ScissorNode::visit() {
    if (!mVisible) {
        return;
    }
    std::vector<GNRect>& stack = scissorStack();
    GNRect rect = clipRectangle();
    if (!stack.empty()) {
        // The top entry is already cut to all the boxes around it, so one intersection is enough
        // at any depth.
        rect = intersection(rect, stack.back());
    }
    stack.push_back(rect);
    glEnable(GL_SCISSOR_TEST);

    GNDirector* director = GNDirector::sharedDirector();
    GNEGLView* view = director->getOpenGLView();
    if (view) {
        applyScissor(view, rect);
    }
    GNNodeRGBA::visit();
    // Popped before restoring, so that the top entry is now the enclosing node's rectangle.
    stack.pop_back();

    if (view && !stack.empty()) {
        applyScissor(view, stack.back());
        // Returns with the scissor test still on, since the enclosing node has more to draw.
        return;
    }
    if (view) {
        const GNSize window = director->getWinSize();
        view->setScissorInPoints(0.0f, 0.0f, window.width, window.height);
    }
    glDisable(GL_SCISSOR_TEST);
}

} // namespace brisquell
