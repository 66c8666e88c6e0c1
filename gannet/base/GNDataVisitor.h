#pragma once

namespace gannet {

class GNObject;
class GNBool;
class GNInteger;
class GNFloat;
class GNDouble;
class GNString;
class GNArray;
class GNDictionary;
class GNSet;

// Double dispatch over the engine's value objects and containers.
class GNDataVisitor {
public:
    virtual ~GNDataVisitor() = default;

    virtual void visitObject(const GNObject* object) = 0;

    // Each typed visit falls back to visitObject, so a visitor overrides only what it cares about.
    virtual void visit(const GNBool* value);
    virtual void visit(const GNInteger* value);
    virtual void visit(const GNFloat* value);
    virtual void visit(const GNDouble* value);
    virtual void visit(const GNString* value);
    virtual void visit(const GNArray* value);
    virtual void visit(const GNDictionary* value);
    virtual void visit(const GNSet* value);
};

} // namespace gannet
