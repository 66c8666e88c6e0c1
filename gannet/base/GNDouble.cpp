/*
 * Passes a boxed double to a visitor as its own type.
 */
#include "gannet/base/GNDouble.h"

#include "gannet/base/GNDataVisitor.h"

namespace gannet {

void GNDouble::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace gannet
