#pragma once

// A node drawn through a PolygonBatchNode: it reserves a range of the batch's vertices and indices and
// rewrites it from its own transform, colour, opacity, visibility and sprite frame whenever one of them
// changed, like a sprite whose geometry the batch draws. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/sprite_nodes/GNSpriteProtocol.h"
#include "service/graphics/PolygonBatchNode.h"

namespace gannet {
class GNAnimation;
class GNSpriteFrame;
} // namespace gannet

namespace mvutil {

class PolygonBatchIndexNode : public gannet::GNNodeRGBA, public gannet::GNSpriteProtocol {
public:
    PolygonBatchIndexNode();
    ~PolygonBatchIndexNode() override;

    // Autoreleased, or null when the initialisation fails. The batch is not retained: it must outlive the
    // node (usually the node is its child). Its range stays in the batch after the node is gone.
    static PolygonBatchIndexNode* create(PolygonBatchNode* batch, gannet::GNSpriteFrame* frame);
    // Null when the shared sprite-frame cache has no such frame.
    static PolygonBatchIndexNode* createWithSpriteFrameName(PolygonBatchNode* batch, const char* name);
    static PolygonBatchIndexNode* createWithAnimation(PolygonBatchNode* batch, gannet::GNAnimation* animation);
    static PolygonBatchIndexNode* createWithCounts(PolygonBatchNode* batch, uint32_t vertexCount,
                                                   uint32_t indexCount);

    // The frame's mesh counts (4 and 6 for a rectangle), then shows it. False for a null frame.
    virtual bool initWithSpriteFrame(PolygonBatchNode* batch, gannet::GNSpriteFrame* frame);
    // Room for the largest frame of the animation; shows the first. False for an empty animation.
    virtual bool initWithAnimation(PolygonBatchNode* batch, gannet::GNAnimation* animation);
    // False without a batch or when the batch cannot make room.
    virtual bool init(PolygonBatchNode* batch, uint32_t vertexCount, uint32_t indexCount);
    using gannet::GNNodeRGBA::init;

    // Takes the frame's untrimmed size as content size and rewrites the range.
    void setDisplayFrame(gannet::GNSpriteFrame* frame) override;
    bool isFrameDisplayed(gannet::GNSpriteFrame* frame) override;
    gannet::GNSpriteFrame* displayFrame() override;

    void setVisible(bool visible) override;
    void onEnter() override;
    // Rewrites the range after the children when something changed.
    void visit() override;
    gannet::GNAffineTransform nodeToParentTransform() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const gannet::gnColor3B& color) override;
    void updateDisplayedColor(const gannet::gnColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    PolygonBatchNode* getBatch() const { return mBatch; }
    PolygonBatchRange getVertexRange() const { return mVertexRange; }
    PolygonBatchRange getIndexRange() const { return mIndexRange; }

private:
    // Writes the frame (visible) or collapses the range (hidden), then clears the dirty mark.
    void updateGeometry();
    void updateColor();
    // The displayed colour, times the displayed opacity when opacity modifies colour.
    gannet::gnColor4B vertexColor() const;

    PolygonBatchNode* mBatch = nullptr;
    PolygonBatchRange mVertexRange;
    PolygonBatchRange mIndexRange;
    gannet::GNRetained<gannet::GNSpriteFrame> mDisplayFrame;
    // The shown frame's rectangle, worked out once per frame shown: most frames are rectangles.
    gannet::gnV3F_C4B_T2F_Quad mFrameQuad = {};
    bool mDirty = true;
    bool mOpacityModifyRGB = true;
};

} // namespace mvutil
