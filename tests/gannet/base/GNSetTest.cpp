/*
 * Exercises GNSet as an address-ordered collection that holds one reference per member, however
 * often that member was added. The fixture pushes an autorelease pool before the body and purges
 * the pool manager after it, so sets made with create() have a pool to belong to. Reference counts
 * are the main measure: an object starts at 1, and whatever it shows above that is held by sets.
 * Adding, copying, clearing and destroying sets are therefore checked by reading retainCount() on
 * the members.
 */
#include "gannet/base/GNSet.h"
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNDataVisitor.h"
#include "gannet/base/GNPoolManager.h"
#include "support/LogCapture.h"

#include "support/TrackedObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using kmtest::Tracked;

// Keeps the set's own iteration order, so two results are equal only if both the members and their
// order agree.
std::vector<GNObject*> membersOf(GNSet& set) {
    return std::vector<GNObject*>(set.begin(), set.end());
}

class GNSetTest : public testing::Test {
protected:
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    // Members are stored in an array, so their addresses ascend in index order.
    GNObject objects[3];
    // Tracked objects get a pointer to this list. As a fixture field it outlives TearDown(), so an
    // object that dies only when the pools are purged can still report.
    std::vector<std::string> destroyed;
};

} // namespace

TEST_F(GNSetTest, MembersAreWalkedInAddressOrder) {
    GNSet set;
    // The order of adding, 2, 0, 1, differs from address order, so a set that kept insertion order
    // would fail.
    set.addObject(&objects[2]);
    set.addObject(&objects[0]);
    set.addObject(&objects[1]);
    EXPECT_EQ(membersOf(set), (std::vector<GNObject*>{&objects[0], &objects[1], &objects[2]}));
    EXPECT_EQ(set.count(), 3u);
    EXPECT_EQ(set.anyObject(), &objects[0]);
    EXPECT_TRUE(set.containsObject(&objects[1]));
    set.removeAllObjects();
    EXPECT_EQ(set.count(), 0u);
    EXPECT_EQ(set.anyObject(), nullptr);
    EXPECT_FALSE(set.containsObject(&objects[1]));
    EXPECT_EQ(objects[1].retainCount(), 1u);
}

TEST_F(GNSetTest, ReferencesFollowMembershipNotCalls) {
    struct Case {
        const char* name;
        std::function<void(GNSet&, GNObject*)> calls;
        uint32_t members;
        // Expected retainCount() after the calls: 1 for the object itself plus 1 if the set holds
        // it.
        uint32_t references;
    } cases[] = {
        {"add once", [](GNSet& set, GNObject* object) { set.addObject(object); }, 1, 2},
        {"add twice",
         [](GNSet& set, GNObject* object) {
             set.addObject(object);
             set.addObject(object);
         },
         1, 2},
        {"add then remove",
         [](GNSet& set, GNObject* object) {
             set.addObject(object);
             set.removeObject(object);
         },
         0, 1},
        {"add twice then remove",
         [](GNSet& set, GNObject* object) {
             // The second add must take no reference. With one reference per call the count would
             // reach 3, and the single remove would leave 2 instead of 1.
             set.addObject(object);
             set.addObject(object);
             set.removeObject(object);
         },
         0, 1},
        {"remove a non-member", [](GNSet& set, GNObject* object) { set.removeObject(object); }, 0, 1},
        {"remove twice",
         [](GNSet& set, GNObject* object) {
             set.addObject(object);
             set.removeObject(object);
             // The object is no longer a member here, so nothing may be released; another release
             // would take its own reference.
             set.removeObject(object);
         },
         0, 1},
        {"add and remove null",
         [](GNSet& set, GNObject*) {
             set.addObject(nullptr);
             set.removeObject(nullptr);
         },
         0, 1},
    };
    for (const Case& test : cases) {
        // Declared before the set and so destroyed after it, which keeps the object alive for as
        // long as the set could refer to it.
        GNObject object;
        GNSet set;
        test.calls(set, &object);
        EXPECT_EQ(set.count(), test.members) << test.name;
        EXPECT_EQ(object.retainCount(), test.references) << test.name;
        set.removeAllObjects();
        EXPECT_EQ(object.retainCount(), 1u) << test.name;
    }
}

TEST_F(GNSetTest, NullIsNeverAMemberSoWalksReachEveryone) {
    // On the heap, so that release() drops the only reference and the counts below show what the
    // destructor gives back.
    auto* set = new GNSet();
    set->addObject(&objects[0]);
    set->addObject(nullptr);
    set->addObject(&objects[1]);
    EXPECT_EQ(set->count(), 2u);
    EXPECT_FALSE(set->containsObject(nullptr));
    set->release();
    EXPECT_EQ(objects[0].retainCount(), 1u);
    EXPECT_EQ(objects[1].retainCount(), 1u);
}

TEST_F(GNSetTest, CopiesShareTheMembersWithOneMoreReferenceEach) {
    GNSet set;
    set.addObject(&objects[0]);
    set.addObject(&objects[1]);
    GNSet constructed(set);
    GNSet* copied = set.copy();
    GNSet* mutableCopied = set.mutableCopy();
    EXPECT_EQ(membersOf(constructed), membersOf(set));
    EXPECT_EQ(membersOf(*copied), membersOf(set));
    EXPECT_EQ(membersOf(*mutableCopied), membersOf(set));
    // 1 for the object itself plus one each for set, constructed, copied and mutableCopied makes
    // 5; releasing the two heap copies brings it to 3.
    EXPECT_EQ(objects[0].retainCount(), 5u);
    EXPECT_EQ(copied->retainCount(), 1u);
    // The copy is not in the pool, so the caller owns it and has to release it.
    EXPECT_FALSE(GNPoolManager::sharedPoolManager()->getCurReleasePool()->contains(copied));
    copied->release();
    mutableCopied->release();
    EXPECT_EQ(objects[0].retainCount(), 3u);
}

TEST_F(GNSetTest, GenericCopyIsNotImplemented) {
    GNSet set;
    // The static type selects the function: copy() on a GNSet gives a set, but through a GNObject
    // pointer the generic one runs, which logs and returns null.
    GNObject* asObject = &set;
    kmtest::LogCapture log;
    EXPECT_EQ(asObject->copy(), nullptr);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: not implement\n");
}

TEST_F(GNSetTest, CreatedSetReleasesItsMembersWhenDrained) {
    GNSet* set = GNSet::create();
    EXPECT_TRUE(GNPoolManager::sharedPoolManager()->getCurReleasePool()->contains(set));
    for (const char* name : {"first", "second"}) {
        auto* member = new Tracked(&destroyed, name);
        set->addObject(member);
        // Gives up the creation reference, so the set is the only owner and its end is the
        // member's end.
        member->release();
    }
    EXPECT_TRUE(destroyed.empty());
    GNPoolManager::sharedPoolManager()->pop();
    // Only the number is checked, because the members' order depends on where the heap placed
    // them.
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST_F(GNSetTest, VisitorReceivesTheSetItself) {
    // The using-declaration keeps the other visit overloads visible, which overriding just one
    // would hide.
    struct Recorder : GNDataVisitor {
        using GNDataVisitor::visit;
        void visitObject(const GNObject* object) override { objects.push_back(object); }
        void visit(const GNSet* set) override { sets.push_back(set); }
        std::vector<const GNObject*> objects;
        std::vector<const GNSet*> sets;
    } recorder;
    GNSet set;
    set.acceptVisitor(recorder);
    EXPECT_EQ(recorder.sets, std::vector<const GNSet*>{&set});
    EXPECT_TRUE(recorder.objects.empty());
}
