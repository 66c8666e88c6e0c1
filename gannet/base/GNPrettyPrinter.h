#pragma once

#include "gannet/base/GNDataVisitor.h"

#include <string>

namespace gannet {

// Renders a tree of value objects and containers as indented text, one tab per level.
class GNPrettyPrinter : public GNDataVisitor {
public:
    explicit GNPrettyPrinter(int indentLevel = 0);

    void visitObject(const GNObject* object) override;
    void visit(const GNBool* value) override;
    void visit(const GNInteger* value) override;
    void visit(const GNFloat* value) override;
    void visit(const GNDouble* value) override;
    void visit(const GNString* value) override;
    void visit(const GNArray* value) override;
    void visit(const GNDictionary* value) override;
    void visit(const GNSet* value) override;

    virtual void clear();
    virtual std::string getResult();

    void setIndentLevel(int indentLevel);

private:
    int mIndentLevel = 0;
    std::string mIndentStr;
    std::string mResult;
};

} // namespace gannet
