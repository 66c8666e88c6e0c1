/*
 * Checks the double dispatch between the data classes and GNDataVisitor. Calling acceptVisitor on
 * an object picks the visit overload for its class, and a visitor that overrides only visitObject
 * gets the object there instead. The test runs each object past one visitor of either kind.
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

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

// Overrides nothing but the generic visit, so every typed visit must fall back to it.
class GenericVisitor : public GNDataVisitor {
public:
    void visitObject(const GNObject* object) override { visited.push_back(object); }
    // Keeps the pointers in call order, so a missing, repeated or wrong call shows up in the
    // comparison.
    std::vector<const GNObject*> visited;
};

// Names the typed visit that each object reached.
class TypedVisitor : public GNDataVisitor {
public:
    // A plain GNObject has no typed visit here and lands in this one; for the other classes it
    // would mean the typed visit was missed.
    void visitObject(const GNObject*) override { reached = "object"; }
    void visit(const GNBool*) override { reached = "bool"; }
    void visit(const GNInteger*) override { reached = "integer"; }
    void visit(const GNFloat*) override { reached = "float"; }
    void visit(const GNDouble*) override { reached = "double"; }
    void visit(const GNString*) override { reached = "string"; }
    void visit(const GNArray*) override { reached = "array"; }
    void visit(const GNDictionary*) override { reached = "dictionary"; }
    void visit(const GNSet*) override { reached = "set"; }
    std::string reached;
};

} // namespace

TEST(GNDataVisitorTest, EachClassReachesItsTypedVisitWhichDefaultsToVisitObject) {
    GNObject plain;
    GNBool boolean(true);
    GNInteger integer(1);
    GNFloat real(1.0f);
    GNDouble precise(1.0);
    GNString text("t");
    GNArray array;
    GNDictionary dictionary;
    GNSet set;
    struct Case {
        GNObject* object;
        const char* typedVisit;
    };
    const Case cases[] = {
        {&plain, "object"}, {&boolean, "bool"},          {&integer, "integer"},
        {&real, "float"},   {&precise, "double"},        {&text, "string"},
        {&array, "array"},  {&dictionary, "dictionary"}, {&set, "set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typedVisit);
        // A fresh visitor for each case starts with an empty name, so no result carries over from
        // the case before.
        TypedVisitor typed;
        c.object->acceptVisitor(typed);
        EXPECT_EQ(typed.reached, c.typedVisit);

        GenericVisitor generic;
        c.object->acceptVisitor(generic);
        EXPECT_EQ(generic.visited, std::vector<const GNObject*>{c.object});
    }
}
