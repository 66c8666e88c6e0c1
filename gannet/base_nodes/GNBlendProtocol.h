#pragma once

#include "gannet/base/GNTypes.h"

namespace gannet {

// Nodes whose drawing blends with a configurable pair of GL factors.
class GNBlendProtocol {
public:
    virtual ~GNBlendProtocol() = default;

    virtual void setBlendFunc(gnBlendFunc blendFunc) = 0;
    virtual gnBlendFunc getBlendFunc() const = 0;
};

} // namespace gannet
