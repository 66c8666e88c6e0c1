/*
 * Sends a typed visit on to the pure virtual visitObject, with the value headers included because
 * the compiler must see that each class derives from GNObject to convert the pointer.
 */
#include "gannet/base/GNDataVisitor.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNBool.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDouble.h"
#include "gannet/base/GNFloat.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNSet.h"
#include "gannet/base/GNString.h"

namespace gannet {

void GNDataVisitor::visit(const GNBool* value) {
    visitObject(value);
}

void GNDataVisitor::visit(const GNInteger* value) {
    visitObject(value);
}

void GNDataVisitor::visit(const GNFloat* value) {
    visitObject(value);
}

void GNDataVisitor::visit(const GNDouble* value) {
    visitObject(value);
}

void GNDataVisitor::visit(const GNString* value) {
    visitObject(value);
}

// The array is passed on whole; a visitor that wants the elements has to walk them itself.
void GNDataVisitor::visit(const GNArray* value) {
    visitObject(value);
}

void GNDataVisitor::visit(const GNDictionary* value) {
    visitObject(value);
}

void GNDataVisitor::visit(const GNSet* value) {
    visitObject(value);
}

} // namespace gannet
