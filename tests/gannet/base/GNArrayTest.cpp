/*
 * Exercises the retained object array through its contents, capacity, retain counts and log
 * output. Most tests build an owned array from objects of the fixture, change it, and read the raw
 * storage back, so that order and ownership are checked together. An autorelease pool is pushed
 * around each test for the arrays that the create functions return. Refused calls are checked by
 * comparing the captured log with the exact assert lines, followed in several tests by a check
 * that the contents stayed the same.
 */
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNDataVisitor.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNString.h"
#include "support/LogCapture.h"

#include "support/TrackedObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

using kmtest::Tracked;

// Reads the storage directly instead of calling objectAtIndex(), so the check does not depend on
// the accessor under test and takes no references.
std::vector<GNObject*> elementsOf(const GNArray* array) {
    return std::vector<GNObject*>(array->data->arr, array->data->arr + array->data->num);
}

// Builds one complete log line; tests join several of these to check both the text and the order
// of the reports.
std::string assertLine(const char* message) {
    return std::string("Gannet: Error: Assert failed: ") + message + "\n";
}

// The pushed pool receives autoreleased arrays, and the purge in TearDown() runs before the
// fixture's members are destroyed. Arrays still waiting in the pool can therefore release their
// elements while a to e exist.
class GNArrayTest : public testing::Test {
protected:
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    GNAutoreleasePool* pool() { return GNPoolManager::sharedPoolManager()->getCurReleasePool(); }
    // An owned array holding the objects in order.
    GNArray* arrayOf(std::initializer_list<GNObject*> objects) {
        // The caller holds the one reference to the new array and must release it, because it is
        // not put in the pool.
        auto* array = new GNArray();
        for (GNObject* object : objects) {
            array->addObject(object);
        }
        return array;
    }

    // These are members, not heap objects, and start with a retain count of 1. That count must
    // never drop to 0; a count back at 1 shows that no array holds the object any longer.
    GNObject a, b, c, d, e;
    std::vector<std::string> destroyed;
};

} // namespace

TEST_F(GNArrayTest, CreateWithNullFirstGivesNullAndLeavesNothingInThePool) {
    // The argument list ends at the first null, so a leading null means no elements; the result is
    // null and no half-built array stays behind in the pool.
    EXPECT_EQ(GNArray::create(nullptr, nullptr), nullptr);
    EXPECT_EQ(pool()->count(), 0u);

    GNArray* array = GNArray::create(&a, &b, &c, nullptr);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &b, &c}));
    // The capacity doubles from 1 as elements are added, so three elements end up in 4 slots.
    EXPECT_EQ(array->capacity(), 4u);
    EXPECT_TRUE(pool()->contains(array));
    // Popping the pool releases the array, which in turn gives back its reference to a.
    GNPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST_F(GNArrayTest, CreateFormsAreAutoreleased) {
    GNArray* created[] = {GNArray::create(), GNArray::createWithObject(&a), GNArray::createWithCapacity(9)};
    for (GNArray* array : created) {
        EXPECT_TRUE(pool()->contains(array));
        // Being in the pool does not raise the count: the single reference is the one the pool
        // will release.
        EXPECT_EQ(array->retainCount(), 1u);
    }
    EXPECT_EQ(created[0]->capacity(), 1u);
    EXPECT_EQ(elementsOf(created[1]), std::vector<GNObject*>{&a});
    EXPECT_EQ(created[2]->capacity(), 9u);
    EXPECT_EQ(created[2]->count(), 0u);
    GNPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST_F(GNArrayTest, InitsReleaseTheOldElementsAndStartAgain) {
    GNArray* array = arrayOf({&a, &b});
    // A requested capacity of 0 is raised to 1, so there is a slot to double from later.
    EXPECT_TRUE(array->initWithCapacity(0));
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(array->capacity(), 1u);
    EXPECT_EQ(a.retainCount(), 1u);

    EXPECT_TRUE(array->initWithObjects(&c, &d, nullptr));
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&c, &d}));
    // A failed init has already dropped the old elements: the array is left empty and c is back at
    // 1.
    EXPECT_FALSE(array->initWithObjects(nullptr, &a, nullptr));
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(c.retainCount(), 1u);

    EXPECT_TRUE(array->initWithObject(&e));
    EXPECT_EQ(elementsOf(array), std::vector<GNObject*>{&e});
    EXPECT_TRUE(array->init());
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(array->capacity(), 1u);
    EXPECT_EQ(e.retainCount(), 1u);
    array->release();
}

TEST_F(GNArrayTest, InitWithArraySharesTheElements) {
    GNArray* source = arrayOf({&a, &b, &c});
    // The starting capacity of 8 is not kept; the init sizes the storage to the source's three
    // elements.
    auto* array = new GNArray(8);
    EXPECT_TRUE(array->initWithArray(source));
    EXPECT_EQ(elementsOf(array), elementsOf(source));
    EXPECT_EQ(array->capacity(), 3u);
    // One reference belongs to the fixture, one to the source and one to the new array.
    EXPECT_EQ(a.retainCount(), 3u);

    auto* empty = new GNArray();
    array->initWithArray(empty);
    EXPECT_EQ(array->capacity(), 1u);
    EXPECT_EQ(array->count(), 0u);
    empty->release();
    array->release();
    source->release();
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST_F(GNArrayTest, CopyIsDeepAndTheOnlyOwnerOfTheElementCopies) {
    auto* first = new GNString("first");
    auto* second = new GNString("second");
    GNArray* source = arrayOf({first, second});
    // The same string now sits in two slots, which tests whether copying handles duplicates slot
    // by slot.
    source->addObject(first);
    auto* copied = static_cast<GNArray*>(source->copy());
    EXPECT_FALSE(pool()->contains(copied));
    EXPECT_EQ(copied->count(), 3u);
    EXPECT_EQ(copied->capacity(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        GNObject* element = copied->objectAtIndex(i);
        EXPECT_NE(element, source->objectAtIndex(i));
        EXPECT_TRUE(element->isEqual(source->objectAtIndex(i)));
        // A count of 1 means the array kept the sole reference to each copy. It also proves that
        // the duplicate became two separate strings, since a shared one would have a count of 2.
        EXPECT_EQ(element->retainCount(), 1u);
    }
    EXPECT_TRUE(copied->isEqualToArray(source));
    // The count is made up of the reference from new and the two slots of the source.
    EXPECT_EQ(first->retainCount(), 3u) << "the source's elements are not touched";

    // Unlike initWithArray(), which shares the elements, createWithArray() goes through a deep
    // copy.
    GNArray* created = GNArray::createWithArray(source);
    EXPECT_TRUE(pool()->contains(created));
    EXPECT_TRUE(created->isEqualToArray(source));
    EXPECT_NE(created->objectAtIndex(0), first);

    auto* empty = new GNArray(6);
    auto* emptyCopy = static_cast<GNArray*>(empty->copy());
    // The spare capacity of 6 is not copied, but the minimum of 1 still holds.
    EXPECT_EQ(emptyCopy->capacity(), 1u);
    emptyCopy->release();
    empty->release();
    copied->release();
    source->release();
    first->release();
    second->release();
}

TEST_F(GNArrayTest, CopyReportsAZoneAndLeavesOutElementsThatCannotBeCopied) {
    GNArray* source = arrayOf({&a});
    source->addObject(new GNString("kept"));
    // Gives up the reference from new, which leaves the array as the string's only owner.
    source->objectAtIndex(1)->release();
    GNZone zone;
    kmtest::LogCapture log;
    auto* copied = static_cast<GNArray*>(source->copyWithZone(&zone));
    // The zone causes the first line. The plain GNObject cannot be copied and causes the second,
    // and adding the null it yields causes the third. The loop then carries on, so the string is
    // still copied and ends up at index 0.
    EXPECT_EQ(log.take(), assertLine("GNArray should not be inherited.") + assertLine("not implement") +
                              assertLine("Invalid parameter!"));
    ASSERT_EQ(copied->count(), 1u);
    EXPECT_EQ(static_cast<GNString*>(copied->objectAtIndex(0))->compare("kept"), 0);
    copied->release();
    source->release();
}

TEST_F(GNArrayTest, QueriesByIndexAndIdentity) {
    GNArray* array = arrayOf({&a, &b, &a});
    // The object is stored at 0 and 2, and the search stops at the first match.
    EXPECT_EQ(array->indexOfObject(&a), 0u);
    EXPECT_EQ(array->indexOfObject(&c), kGNInvalidIndex);
    EXPECT_TRUE(array->containsObject(&b));
    EXPECT_FALSE(array->containsObject(&c));
    EXPECT_EQ(array->objectAtIndex(1), &b);
    EXPECT_EQ(array->lastObject(), &a);
    {
        kmtest::LogCapture log;
        EXPECT_EQ(array->objectAtIndex(3), nullptr);
        EXPECT_EQ(log.take(), assertLine("index out of range in objectAtIndex()"));
    }
    array->removeAllObjects();
    // An empty array answers both queries with null, so callers must check the result.
    EXPECT_EQ(array->lastObject(), nullptr);
    EXPECT_EQ(array->randomObject(), nullptr);
    array->addObject(&c);
    EXPECT_EQ(array->randomObject(), &c);
    array->release();
}

TEST_F(GNArrayTest, RandomIndexStaysBelowTheCount) {
    // The random value is scaled to a fraction r and multiplied by the count. For 2147483520, r is
    // 1 - 2^-24, so a count of 5 gives 4.9999997, cut to 4. The last row uses the largest count to
    // show that float rounding does not push the index up to the count itself.
    struct Case {
        uint32_t count;
        long randomValue;
        uint32_t expected;
    } cases[] = {
        {5, 0, 0},          {5, 2147483647, 0}, // rounds to r = 1, taken as 0
        {5, 2147483520, 4},                     // the largest value below 1
        {4, 1073741824, 2},                     // one half
        {1, 2147483520, 0}, {4294967295u, 2147483520, 4294967040u},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(detail::gnRandomIndexForValue(test.count, test.randomValue), test.expected)
            << test.count << " " << test.randomValue;
    }
}

TEST_F(GNArrayTest, EqualityIsElementWiseOverThisArraysLength) {
    auto* one = new GNString("1");
    auto* sameText = new GNString("1");
    auto* two = new GNString("2");
    GNArray* array = arrayOf({one, two});
    GNArray* longer = arrayOf({sameText, two, one});
    GNArray* different = arrayOf({two, one});
    GNArray* shorter = arrayOf({sameText});
    // Only the receiver's two elements are compared, so the extra third one goes unnoticed and the
    // relation is not symmetric.
    EXPECT_TRUE(array->isEqualToArray(longer));
    EXPECT_FALSE(array->isEqualToArray(different));
    {
        // Index 1 does not exist in the shorter array, so the lookup logs a report and yields
        // null, which the string does not equal.
        kmtest::LogCapture log;
        EXPECT_FALSE(array->isEqualToArray(shorter));
        EXPECT_EQ(log.take(), assertLine("index out of range in objectAtIndex()"));
    }
    for (GNObject* object :
         {static_cast<GNObject*>(array), static_cast<GNObject*>(longer), static_cast<GNObject*>(different),
          static_cast<GNObject*>(shorter), static_cast<GNObject*>(one), static_cast<GNObject*>(sameText),
          static_cast<GNObject*>(two)}) {
        object->release();
    }
}

TEST_F(GNArrayTest, AddingAndInserting) {
    GNArray* array = arrayOf({&a});
    GNArray* more = arrayOf({&b, &c, &d});
    array->addObjectsFromArray(more);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &b, &c, &d}));
    // One element plus three fills the 4 slots exactly; the first insert below needs a fifth and
    // doubles the capacity to 8.
    EXPECT_EQ(array->capacity(), 4u);
    array->insertObject(&e, 1);
    // An index equal to the count is valid and appends, while anything beyond it is refused, as
    // index 7 is below.
    array->insertObject(&e, array->count());
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &e, &b, &c, &d, &e}));
    EXPECT_EQ(e.retainCount(), 3u);
    EXPECT_EQ(array->capacity(), 8u);
    {
        kmtest::LogCapture log;
        array->addObject(nullptr);
        array->insertObject(&e, 7);
        array->insertObject(nullptr, 0);
        EXPECT_EQ(log.take(), assertLine("Invalid parameter!") + assertLine("Invalid index. Out of bounds") +
                                  assertLine("Invalid parameter!"));
    }
    EXPECT_EQ(array->count(), 6u);
    // The refused insert took no reference: the count is still the fixture's one plus the two
    // slots.
    EXPECT_EQ(e.retainCount(), 3u);
    more->release();
    array->release();
    EXPECT_EQ(e.retainCount(), 1u);
}

TEST_F(GNArrayTest, RemovingKeepsOrderAndReleasesAsAsked) {
    GNArray* array = arrayOf({&a, &b, &a, &c, &d});
    // Only the first occurrence goes, so a keeps its second slot and a count of 2.
    array->removeObject(&a);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&b, &a, &c, &d}));
    EXPECT_EQ(a.retainCount(), 2u);
    array->removeObject(&e);
    EXPECT_EQ(array->count(), 4u);

    // Passing false removes the slot without releasing, so the array's reference passes to the
    // test, which must release it by hand.
    array->removeLastObject(false);
    EXPECT_EQ(d.retainCount(), 2u);
    d.release();
    array->removeObjectAtIndex(0);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &c}));
    EXPECT_EQ(b.retainCount(), 1u);
    array->removeObject(&c, false);
    EXPECT_EQ(c.retainCount(), 2u);
    c.release();

    GNArray* minus = arrayOf({&a, &e});
    array->addObject(&a);
    array->addObject(&b);
    // The array holds a, a and b here. Each entry of minus removes one match at most, so one a
    // remains, and e, which is not present, changes nothing.
    array->removeObjectsInArray(minus);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &b}));
    minus->release();
    array->release();
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST_F(GNArrayTest, RemovalsPastTheEndReportAndChangeNothing) {
    GNArray* array = arrayOf({&a, &b});
    kmtest::LogCapture log;
    array->removeObjectAtIndex(2);
    array->fastRemoveObjectAtIndex(5);
    // This empties the array, so the two calls after it test removal with nothing left, where even
    // index 0 is out of range.
    array->removeAllObjects();
    array->removeLastObject();
    array->removeObjectAtIndex(0);
    EXPECT_EQ(log.take(), assertLine("Invalid index. Out of bounds") +
                              assertLine("Invalid index. Out of bounds") + assertLine("no objects added") +
                              assertLine("Invalid index. Out of bounds"));
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(a.retainCount(), 1u);
    array->release();
}

TEST_F(GNArrayTest, RemoveAllReleasesLastFirstAndKeepsTheCapacity) {
    auto* array = new GNArray();
    for (const char* name : {"first", "second", "third"}) {
        auto* object = new Tracked(&destroyed, name);
        array->addObject(object);
        // Leaves the array as the sole owner, so that its release destroys the object and the name
        // is recorded at that moment.
        object->release();
    }
    array->removeAllObjects();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(array->count(), 0u);
    // Three adds had grown the storage to 4 slots, and emptying the array does not shrink it.
    EXPECT_EQ(array->capacity(), 4u);
    array->release();
}

TEST_F(GNArrayTest, DestructionReleasesLastFirst) {
    GNArray* array = GNArray::create();
    for (const char* name : {"first", "second"}) {
        auto* object = new Tracked(&destroyed, name);
        array->addObject(object);
        object->release();
    }
    // The pool holds the last reference to the array, so the pop runs its destructor.
    GNPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "first"}));
}

TEST_F(GNArrayTest, FastRemovalMovesTheLastElementIntoTheGap) {
    GNArray* array = arrayOf({&a, &b, &c, &d});
    // Filling the gap with the last element avoids shifting the others but gives up the order: d
    // jumps to the front. Code that relies on order has to use the normal removal.
    array->fastRemoveObjectAtIndex(0);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&d, &b, &c}));
    array->fastRemoveObject(&b);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&d, &c}));
    array->fastRemoveObject(&e);
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(a.retainCount(), 1u);
    EXPECT_EQ(b.retainCount(), 1u);
    array->release();
}

TEST_F(GNArrayTest, Exchanging) {
    GNArray* array = arrayOf({&a, &b, &c});
    array->exchangeObject(&a, &c);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&c, &b, &a}));
    // If either object is missing nothing is swapped, whichever argument it is.
    array->exchangeObject(&a, &e);
    array->exchangeObject(&e, &a);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&c, &b, &a}));
    array->exchangeObjectAtIndex(0, 1);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&b, &c, &a}));
    {
        kmtest::LogCapture log;
        // The number in the message tells which of the two indices was out of range.
        array->exchangeObjectAtIndex(3, 0);
        array->exchangeObjectAtIndex(0, 3);
        EXPECT_EQ(log.take(), assertLine("(1) Invalid index. Out of bounds") +
                                  assertLine("(2) Invalid index. Out of bounds"));
    }
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&b, &c, &a}));
    array->release();
}

TEST_F(GNArrayTest, ReplaceAlwaysReleasesTheReplacedElement) {
    GNArray* array = arrayOf({&a, &b, &c});
    // Passing false does not hand over the reference to b: its count falls to 1 all the same, so
    // the caller must not release it again.
    array->replaceObjectAtIndex(1, &d, false);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &d, &c}));
    EXPECT_EQ(b.retainCount(), 1u);
    EXPECT_EQ(d.retainCount(), 2u);
    array->replaceObjectAtIndex(2, &e);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &d, &e}));
    EXPECT_EQ(c.retainCount(), 1u);
    array->release();
}

TEST_F(GNArrayTest, RefusedReplacementKeepsTheNeighbour) {
    GNArray* array = arrayOf({&a, &b, &c});
    kmtest::LogCapture log;
    // A refused replacement must not go on to remove anything: b, the element after slot 0, has to
    // stay in place with its reference.
    array->replaceObjectAtIndex(0, nullptr);
    array->replaceObjectAtIndex(4, &d);
    EXPECT_EQ(log.take(), assertLine("Invalid parameter!") + assertLine("Invalid index. Out of bounds"));
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &b, &c}));
    EXPECT_EQ(b.retainCount(), 2u);
    EXPECT_EQ(d.retainCount(), 1u);
    array->release();
}

TEST_F(GNArrayTest, ReverseSwapsAroundTheMiddle) {
    struct Case {
        std::vector<GNObject*> before;
        std::vector<GNObject*> after;
    } cases[] = {
        {{}, {}},
        {{&a}, {&a}},
        {{&a, &b}, {&b, &a}},
        {{&a, &b, &c, &d, &e}, {&e, &d, &c, &b, &a}},
        {{&a, &b, &c, &d, &e, &a}, {&a, &e, &d, &c, &b, &a}},
    };
    for (const Case& test : cases) {
        auto* array = new GNArray();
        for (GNObject* object : test.before) {
            array->addObject(object);
        }
        array->reverseObjects();
        EXPECT_EQ(elementsOf(array), test.after) << test.before.size() << " elements";
        array->release();
    }
}

TEST_F(GNArrayTest, ReduceMemoryFootprintShrinksToTheCount) {
    struct Case {
        uint32_t capacity;
        uint32_t count;
        // The capacity never shrinks below 1, even with no elements.
        uint32_t expected;
    } cases[] = {{1, 0, 1}, {8, 0, 1}, {4, 4, 4}, {8, 3, 3}};
    for (const Case& test : cases) {
        auto* array = new GNArray(test.capacity);
        for (uint32_t i = 0; i < test.count; ++i) {
            // Duplicates are allowed, so one object can fill as many slots as needed.
            array->addObject(&a);
        }
        array->reduceMemoryFootprint();
        EXPECT_EQ(array->capacity(), test.expected) << test.count << " of " << test.capacity;
        EXPECT_EQ(array->count(), test.count);
        array->release();
    }
}

TEST_F(GNArrayTest, VisitorReceivesTheArrayItself) {
    // Declaring visit() here would hide the base class's other overloads, hence the using line.
    // The two lists show which path the array takes: its own overload or the general
    // visitObject().
    struct Recorder : GNDataVisitor {
        using GNDataVisitor::visit;
        void visitObject(const GNObject* object) override { objects.push_back(object); }
        void visit(const GNArray* array) override { arrays.push_back(array); }
        std::vector<const GNObject*> objects;
        std::vector<const GNArray*> arrays;
    } recorder;
    GNArray* array = GNArray::create();
    array->acceptVisitor(recorder);
    EXPECT_EQ(recorder.arrays, std::vector<const GNArray*>{array});
    EXPECT_TRUE(recorder.objects.empty());
}

TEST_F(GNArrayTest, TheElementsViewReadsTheCountAtEveryStepAndStopsAtANullEntry) {
    auto* first = new GNString("a");
    auto* second = new GNString("b");
    GNArray* array = arrayOf({first, second});
    std::string walked;
    // The end is not fixed when the loop starts. After "a" the array grows to three slots, so the
    // walk goes on to the appended string and gives "abb".
    for (GNString* text : array->elements<GNString>()) {
        walked += text->getCString();
        if (walked.size() == 1) {
            // Appended during the walk: visited.
            array->addObject(second);
        }
    }
    EXPECT_EQ(walked, "abb");
    EXPECT_EQ(array->elements<GNString>().at(2), second);
    EXPECT_EQ(array->elements<GNString>().at(3), nullptr);

    // The count stays at 3, but the walk ends at the null in slot 1 and does not reach the valid
    // string in slot 2.
    array->data->arr[1] = nullptr; // as a released multiplex layer leaves its slot
    walked.clear();
    for (GNString* text : array->elements<GNString>()) {
        walked += text->getCString();
    }
    EXPECT_EQ(walked, "a");
    // Puts the pointer back so that releasing the array also releases the reference this slot
    // stands for.
    array->data->arr[1] = second;

    // A view over a null array is empty, so callers can loop without checking for null first.
    EXPECT_EQ(GNArrayElements<GNString>(nullptr).size(), 0u);
    for (GNString* text : GNArrayElements<GNString>(nullptr)) {
        ADD_FAILURE() << text->getCString();
    }
    array->release();
    first->release();
    second->release();
}

TEST_F(GNArrayTest, SortStableOrdersByTheKeyAndKeepsEqualOnesInTheirOrder) {
    std::vector<GNString*> texts;
    // The letter is the sort key and the digit records the original order within that letter, so a
    // reordering of equal keys would show up in the result.
    for (const char* text : {"b1", "a1", "c1", "a2", "b2", "a3"}) {
        texts.push_back(new GNString(text));
    }
    GNArray* array = arrayOf({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
    // The comparison is strict: for equal letters it is false both ways, which marks them as
    // equivalent.
    array->sortStable<GNString>(
        [](GNString* left, GNString* right) { return left->getCString()[0] < right->getCString()[0]; });
    std::string order;
    for (GNString* text : array->elements<GNString>()) {
        order += text->getCString();
    }
    EXPECT_EQ(order, "a1a2a3b1b2c1");
    array->release();
    for (GNString* text : texts) {
        text->release();
    }
}
