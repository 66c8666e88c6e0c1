/*
 * Creates float boxes and passes them to visitors.
 */
#include "gannet/base/GNFloat.h"

#include "gannet/base/GNDataVisitor.h"

namespace gannet {

GNFloat* GNFloat::create(float value) {
    auto* box = new GNFloat(value);
    // Callers must retain a box they keep.
    box->autorelease();
    return box;
}

void GNFloat::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace gannet
