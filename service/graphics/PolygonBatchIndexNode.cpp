/*
 * Places one sprite frame, mesh or rectangle, into vertex and index ranges reserved in a batch
 * node, which does the drawing. An init reserves the ranges once, setDisplayFrame() fills them,
 * and afterwards visit() rewrites them when the node's transform has changed. Colour and opacity
 * changes rewrite the vertex colours alone, while visibility, entering and a new frame go through
 * updateGeometry(). mDirty links the transform check to that rewrite.
 */
#include "service/graphics/PolygonBatchIndexNode.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

#include <algorithm>

using namespace gannet;

namespace mvutil {

namespace {

// Vertex and index counts the frame writes: its mesh's, or a rectangle's.
void countsOf(GNSpriteFrame* frame, uint32_t& vertexCount, uint32_t& indexCount) {
    if (const gnSpriteFramePolygon* polygon = frame->getPolygon()) {
        vertexCount = static_cast<uint32_t>(polygon->vertices.size());
        indexCount = static_cast<uint32_t>(polygon->indices.size());
    } else {
        vertexCount = 4;
        indexCount = 6;
    }
}

// Null both for an entry that is not an animation frame and for one without a sprite frame.
GNSpriteFrame* frameOf(GNObject* animationFrame) {
    auto* frame = dynamic_cast<GNAnimationFrame*>(animationFrame);
    return frame ? frame->getSpriteFrame() : nullptr;
}

} // namespace

PolygonBatchIndexNode::PolygonBatchIndexNode() = default;

PolygonBatchIndexNode::~PolygonBatchIndexNode() = default;

PolygonBatchIndexNode* PolygonBatchIndexNode::create(PolygonBatchNode* batch, GNSpriteFrame* frame) {
    return gnCreateAutoreleased<PolygonBatchIndexNode>(
        [batch, frame](PolygonBatchIndexNode* node) { return node->initWithSpriteFrame(batch, frame); });
}

PolygonBatchIndexNode* PolygonBatchIndexNode::createWithSpriteFrameName(PolygonBatchNode* batch, const char* name) {
    GNSpriteFrame* frame = GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    return frame ? create(batch, frame) : nullptr;
}

PolygonBatchIndexNode* PolygonBatchIndexNode::createWithAnimation(PolygonBatchNode* batch, GNAnimation* animation) {
    return gnCreateAutoreleased<PolygonBatchIndexNode>(
        [batch, animation](PolygonBatchIndexNode* node) { return node->initWithAnimation(batch, animation); });
}

PolygonBatchIndexNode* PolygonBatchIndexNode::createWithCounts(PolygonBatchNode* batch, uint32_t vertexCount,
                                                               uint32_t indexCount) {
    return gnCreateAutoreleased<PolygonBatchIndexNode>([batch, vertexCount, indexCount](PolygonBatchIndexNode* node) {
        return node->init(batch, vertexCount, indexCount);
    });
}

// The ranges keep the size asked for here; setDisplayFrame() does not enlarge them, so the counts
// have to cover the largest frame the node will show.
bool PolygonBatchIndexNode::init(PolygonBatchNode* batch, uint32_t vertexCount, uint32_t indexCount) {
    if (!batch || !GNNodeRGBA::init()) {
        return false;
    }
    // Set after the base init, so colour or geometry updates that come earlier find no batch and
    // write nothing.
    mBatch = batch;
    mVertexRange = batch->allocateVertices(vertexCount);
    // A range of another size means the batch could not supply the request, and the node fails
    // rather than work with part of it.
    if (mVertexRange.count != vertexCount) {
        return false;
    }
    mIndexRange = batch->allocateIndices(indexCount);
    return mIndexRange.count == indexCount;
}

bool PolygonBatchIndexNode::initWithSpriteFrame(PolygonBatchNode* batch, GNSpriteFrame* frame) {
    if (!frame) {
        return false;
    }
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    countsOf(frame, vertexCount, indexCount);
    if (!init(batch, vertexCount, indexCount)) {
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

bool PolygonBatchIndexNode::initWithAnimation(PolygonBatchNode* batch, GNAnimation* animation) {
    GNArray* frames = animation ? animation->getFrames() : nullptr;
    // The first entry must hold a frame, as it is the one displayed at the start; later entries
    // without one are skipped in the loop.
    GNSpriteFrame* first = frames && frames->count() > 0 ? frameOf(frames->objectAtIndex(0)) : nullptr;
    if (!first) {
        return false;
    }
    uint32_t largestVertexCount = 0;
    uint32_t largestIndexCount = 0;
    for (GNObject* item : *frames) {
        if (GNSpriteFrame* frame = frameOf(item)) {
            uint32_t vertexCount = 0;
            uint32_t indexCount = 0;
            countsOf(frame, vertexCount, indexCount);
            // The two maxima are taken separately and may come from different frames: 8 vertices
            // with 18 indices and 10 vertices with 12 indices reserve 10 and 18.
            largestVertexCount = std::max(largestVertexCount, vertexCount);
            largestIndexCount = std::max(largestIndexCount, indexCount);
        }
    }
    if (!init(batch, largestVertexCount, largestIndexCount)) {
        return false;
    }
    setDisplayFrame(first);
    return true;
}

// A null frame leaves the content size as it was and still passes through updateGeometry().
void PolygonBatchIndexNode::setDisplayFrame(GNSpriteFrame* frame) {
    mDisplayFrame = frame;
    if (frame) {
        setContentSize(frame->getOriginalSize());
        if (!frame->getPolygon()) {
            // Kept so that a later move only needs the transform applied, not the quad worked out
            // from the frame again.
            mFrameQuad = PolygonBatchNode::quadOfFrame(frame);
        }
    }
    updateGeometry();
}

bool PolygonBatchIndexNode::isFrameDisplayed(GNSpriteFrame* frame) {
    return frame == mDisplayFrame.get();
}

GNSpriteFrame* PolygonBatchIndexNode::displayFrame() {
    return mDisplayFrame;
}

void PolygonBatchIndexNode::setVisible(bool visible) {
    GNNodeRGBA::setVisible(visible);
    // Hiding has to reach the batch's indices at once, since the batch draws from them whether or
    // not this node is visited. Showing writes the geometry anew, which also picks up moves made
    // while hidden.
    updateGeometry();
}

void PolygonBatchIndexNode::onEnter() {
    GNNodeRGBA::onEnter();
    // The transform into the batch depends on the parent, which may be new since the last write.
    updateGeometry();
}

void PolygonBatchIndexNode::visit() {
    // The node draws nothing itself: without children or a grid a visit needs none of the matrix work,
    // only the transform check that marks the node dirty.
    if (!mGrid && getChildrenCount() == 0) {
        if (mVisible) {
            // Called for its side effect on mDirty; the matrix it returns is not needed here.
            nodeToParentTransform();
            mOrderOfArrival = 0;
        }
    } else {
        GNNodeRGBA::visit();
    }
    if (mDirty) {
        updateGeometry();
    }
}

// The flag is read before the base call, which brings the matrix up to date. Anyone may ask for
// the transform between two visits, so mDirty remembers the change until the geometry is written.
GNAffineTransform PolygonBatchIndexNode::nodeToParentTransform() {
    if (mTransformDirty) {
        mDirty = true;
    }
    return GNNodeRGBA::nodeToParentTransform();
}

void PolygonBatchIndexNode::setOpacity(uint8_t opacity) {
    GNNodeRGBA::setOpacity(opacity);
    auto* parent = dynamic_cast<GNRGBAProtocol*>(mParent);
    // The displayed value combines the node's own opacity with the parent's; 255 stands for no
    // reduction when there is no parent or it does not cascade. The call also carries the result
    // to the batch through updateColor().
    updateDisplayedOpacity(parent && parent->isCascadeOpacityEnabled() ? parent->getDisplayedOpacity() : 255);
}

void PolygonBatchIndexNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    GNNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void PolygonBatchIndexNode::setColor(const gnColor3B& color) {
    GNNodeRGBA::setColor(color);
    auto* parent = dynamic_cast<GNRGBAProtocol*>(mParent);
    updateDisplayedColor(parent && parent->isCascadeColorEnabled() ? parent->getDisplayedColor() : gnWHITE);
}

void PolygonBatchIndexNode::updateDisplayedColor(const gnColor3B& parentColor) {
    GNNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void PolygonBatchIndexNode::setOpacityModifyRGB(bool value) {
    if (mOpacityModifyRGB != value) {
        mOpacityModifyRGB = value;
        updateColor();
    }
}

bool PolygonBatchIndexNode::isOpacityModifyRGB() const {
    return mOpacityModifyRGB;
}

void PolygonBatchIndexNode::updateGeometry() {
    if (!mBatch) {
        return;
    }
    if (mVisible) {
        GNAffineTransform transform = GNAffineTransformIdentity;
        // Without a parent, or with the batch outside any parent, the frame is written
        // untransformed; onEnter() writes it again later.
        const bool placed = mParent && mBatch->getParent();
        if (placed) {
            // Below the batch itself the way to the batch's space is the node's own transform.
            transform = mParent == mBatch ? nodeToParentTransform()
                                          : GNAffineTransformConcat(nodeToWorldTransform(),
                                                                    mBatch->worldToNodeTransform());
        }
        if (mDisplayFrame && !mDisplayFrame->getPolygon()) {
            // A rectangle goes in with its colours at once.
            const gnColor4B color = vertexColor();
            mBatch->writeQuad(mFrameQuad, mVertexRange, mIndexRange, placed ? &transform : nullptr, &color);
        } else {
            // This write takes no colour, so the vertex colours follow separately. A null frame
            // comes this way too.
            mBatch->writeSpriteFrame(mDisplayFrame, mVertexRange, mIndexRange, placed ? &transform : nullptr);
            updateColor();
        }
    } else {
        // Triangles whose indices are all equal cover no pixels, so the node vanishes while its
        // ranges stay reserved for showing it again.
        mBatch->zeroIndices(mIndexRange);
    }
    // Cleared last, because nodeToParentTransform() may have set it during this very update.
    mDirty = false;
}

gnColor4B PolygonBatchIndexNode::vertexColor() const {
    gnColor4B color = {mDisplayedColor.r, mDisplayedColor.g, mDisplayedColor.b, mDisplayedOpacity};
    if (mOpacityModifyRGB) {
        // The product is computed as int, so it does not overflow, and the division rounds down:
        // 200 at opacity 128 gives 25600 / 255 = 100. Alpha itself is left alone.
        color.r = static_cast<uint8_t>(color.r * mDisplayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * mDisplayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * mDisplayedOpacity / 255);
    }
    return color;
}

void PolygonBatchIndexNode::updateColor() {
    if (mBatch) {
        // Covers the whole reserved range, including vertices a smaller frame leaves unused.
        mBatch->writeColor(mVertexRange, vertexColor());
    }
}

} // namespace mvutil
