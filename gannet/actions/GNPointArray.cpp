#include "gannet/actions/GNPointArray.h"

#include "gannet/base/GNAssert.h"

#include <stdexcept>
#include <utility>

namespace gannet {

GNPointArray::~GNPointArray() {
    freeControlPoints();
}

GNPointArray* GNPointArray::create(uint32_t capacity) {
    auto* array = new GNPointArray();
    array->initWithCapacity(capacity);
    array->autorelease();
    return array;
}

bool GNPointArray::initWithCapacity(uint32_t capacity) {
    (void)capacity;
    freeControlPoints();
    mControlPoints = new std::vector<GNPoint*>();
    return true;
}

void GNPointArray::freeControlPoints() {
    if (!mControlPoints) {
        return;
    }
    for (GNPoint* point : *mControlPoints) {
        delete point;
    }
    delete mControlPoints;
    mControlPoints = nullptr;
}

void GNPointArray::addControlPoint(const GNPoint& point) {
    if (!mControlPoints) {
        mControlPoints = new std::vector<GNPoint*>();
    }
    mControlPoints->push_back(new GNPoint(point));
}

void GNPointArray::insertControlPoint(const GNPoint& point, uint32_t index) {
    if (!mControlPoints) {
        mControlPoints = new std::vector<GNPoint*>();
    }
    if (index > mControlPoints->size()) {
        throw std::out_of_range("GNPointArray: insert index past the end");
    }
    mControlPoints->insert(mControlPoints->begin() + index, new GNPoint(point));
}

void GNPointArray::replaceControlPoint(const GNPoint& point, uint32_t index) {
    if (!mControlPoints) {
        throw std::out_of_range("GNPointArray: no control points");
    }
    *mControlPoints->at(index) = point;
}

GNPoint GNPointArray::getControlPointAtIndex(uint32_t index) const {
    if (!mControlPoints) {
        throw std::out_of_range("GNPointArray: no control points");
    }
    // On an empty list count - 1 wraps to the largest index, which at() refuses.
    const uint32_t last = count() - 1;
    return *mControlPoints->at(index < last ? index : last);
}

void GNPointArray::removeControlPointAtIndex(uint32_t index) {
    if (!gnCheck(mControlPoints && index < mControlPoints->size(), "GNPointArray: index out of range")) {
        return;
    }
    delete (*mControlPoints)[index];
    mControlPoints->erase(mControlPoints->begin() + index);
}

uint32_t GNPointArray::count() const {
    return mControlPoints ? static_cast<uint32_t>(mControlPoints->size()) : 0;
}

GNPointArray* GNPointArray::reverse() const {
    GNPointArray* reversed = create(0);
    for (uint32_t i = count(); i > 0; --i) {
        reversed->addControlPoint(*(*mControlPoints)[i - 1]);
    }
    return reversed;
}

void GNPointArray::reverseInline() {
    const uint32_t total = count();
    for (uint32_t i = 0; i < total / 2; ++i) {
        std::swap(*(*mControlPoints)[i], *(*mControlPoints)[total - 1 - i]);
    }
}

void GNPointArray::setControlPoints(std::vector<GNPoint*>* controlPoints) {
    GNAssert(controlPoints != nullptr, "control points should not be NULL");
    // Freeing the list being handed back would leave it dangling.
    if (controlPoints == mControlPoints) {
        return;
    }
    freeControlPoints();
    mControlPoints = controlPoints;
}

GNObject* GNPointArray::copyWithZone(GNZone* zone) {
    (void)zone;
    auto* copied = new GNPointArray();
    copied->initWithCapacity(0);
    for (uint32_t i = 0; i < count(); ++i) {
        copied->addControlPoint(*(*mControlPoints)[i]);
    }
    return copied;
}

} // namespace gannet
