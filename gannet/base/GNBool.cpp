/*
 * Lets a data visitor handle a boxed bool through its visit().
 */
#include "gannet/base/GNBool.h"

#include "gannet/base/GNDataVisitor.h"

namespace gannet {

void GNBool::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace gannet
