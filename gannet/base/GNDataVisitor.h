#pragma once

namespace gannet {

class GNObject;

// Double dispatch over the engine's value objects and containers.
class GNDataVisitor {
public:
    virtual ~GNDataVisitor() = default;

    virtual void visitObject(const GNObject* object) = 0;
};

} // namespace gannet
