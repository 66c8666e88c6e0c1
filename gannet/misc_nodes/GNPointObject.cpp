/*
 * Keeps a ratio, an offset and a bare child pointer together; the setters overwrite a value and
 * trigger nothing else. The object starts without a child, and running initWithPoint again clears
 * it, so setChild has to come after initialisation.
 */
#include "gannet/misc_nodes/GNPointObject.h"

namespace gannet {

GNPointObject* GNPointObject::create(const GNPoint& ratio, const GNPoint& offset) {
    return gnCreateAutoreleased<GNPointObject>(
        [&](GNPointObject* point) { return point->initWithPoint(ratio, offset); });
}

bool GNPointObject::initWithPoint(const GNPoint& ratio, const GNPoint& offset) {
    mRatio = ratio;
    mOffset = offset;
    mChild = nullptr;
    return true;
}

const GNPoint& GNPointObject::getRatio() const {
    return mRatio;
}

void GNPointObject::setRatio(const GNPoint& ratio) {
    mRatio = ratio;
}

const GNPoint& GNPointObject::getOffset() const {
    return mOffset;
}

void GNPointObject::setOffset(const GNPoint& offset) {
    mOffset = offset;
}

GNNode* GNPointObject::getChild() const {
    return mChild;
}

void GNPointObject::setChild(GNNode* child) {
    mChild = child;
}

} // namespace gannet
