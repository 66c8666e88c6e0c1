#pragma once

// A node whose registered children move at their own speed when it or an ancestor moves: each child keeps
// its place in the root's frame at the node's absolute position times its ratio plus its offset. Ratio 1
// moves with the node, 0 stays still, values between give far layers depth. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base_nodes/GNNode.h"

namespace gannet {

struct gnArray;

class GNParallaxNode : public GNNode {
public:
    GNParallaxNode();
    ~GNParallaxNode() override;

    // Autoreleased and empty.
    static GNParallaxNode* create();

    using GNNode::addChild;
    // Registers the child with its ratio and offset and adds it with its own tag.
    virtual void addChild(GNNode* child, unsigned int zOrder, const GNPoint& ratio, const GNPoint& offset);
    // Refused: a parallax child needs its ratio and offset. Children added with a signed z order are
    // plain children that never move with the parallax.
    virtual void addChild(GNNode* child, unsigned int zOrder, int tag);

    using GNNode::removeChild;
    void removeChild(GNNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Places the registered children when the absolute position changed since the last visit.
    void visit() override;

    // GNPointObject registrations in the order of adding; the node frees the array. A new array is taken
    // over as it is: the old one is the caller's.
    virtual gnArray* getParallaxArray() const;
    virtual void setParallaxArray(gnArray* parallaxArray);

private:
    // The node's position plus its ancestors', without scale, rotation or anchor points.
    GNPoint absolutePosition();

    gnArray* mParallaxArray;
    GNPoint mLastPosition;
};

} // namespace gannet
