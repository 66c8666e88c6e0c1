#include "gannet/base/GNFloat.h"

#include "gannet/base/GNDataVisitor.h"

namespace gannet {

void GNFloat::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace gannet
