/*
 * Creates integer boxes already handed to the autorelease pool, and routes visitors to their
 * integer overload.
 */
#include "gannet/base/GNInteger.h"

#include "gannet/base/GNDataVisitor.h"

namespace gannet {

GNInteger* GNInteger::create(int32_t value) {
    auto* box = new GNInteger(value);
    box->autorelease();
    return box;
}

void GNInteger::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace gannet
