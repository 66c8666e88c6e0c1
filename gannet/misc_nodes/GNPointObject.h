#pragma once

// One child of a parallax node with the speed and the shift it moves at. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"

namespace gannet {

class GNNode;

class GNPointObject : public GNObject {
public:
    // Autoreleased, with no child.
    static GNPointObject* create(const GNPoint& ratio, const GNPoint& offset);
    bool initWithPoint(const GNPoint& ratio, const GNPoint& offset);

    virtual const GNPoint& getRatio() const;
    virtual void setRatio(const GNPoint& ratio);
    virtual const GNPoint& getOffset() const;
    virtual void setOffset(const GNPoint& offset);
    // Not retained: the parallax node's child list owns the child.
    virtual GNNode* getChild() const;
    virtual void setChild(GNNode* child);

private:
    GNPoint mRatio;
    GNPoint mOffset;
    GNNode* mChild = nullptr;
};

} // namespace gannet
