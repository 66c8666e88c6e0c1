/*
 * Checks two growable C-style arrays by calling their functions and then reading num, max and arr
 * directly. A gnArray retains the objects put into it, so a test object's retain count is its own
 * one reference plus one for each slot that holds it. A gnCArray stores bare pointer-sized values
 * and counts nothing. Arrays come from a New function and go back through the matching Free. Calls
 * with a bad index or a null object are expected to log an assertion and leave the contents as
 * they were, which LogCapture lets the tests read.
 */
#include "gannet/base/GNRawArray.h"
#include "gannet/base/GNObject.h"
#include "support/LogCapture.h"

#include "support/TrackedObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using kmtest::Tracked;

// Copies just the num slots in use, so spare capacity never enters a comparison.
std::vector<GNObject*> elementsOf(const gnArray* array) {
    return std::vector<GNObject*>(array->arr, array->arr + array->num);
}

std::vector<void*> valuesOf(const gnCArray* array) {
    return std::vector<void*>(array->arr, array->arr + array->num);
}

// Turns a small number into a pointer that is stored and compared but never dereferenced.
void* value(uintptr_t number) {
    return reinterpret_cast<void*>(number);
}

// Three plain objects that outlive the arrays of a test.
class GNRawArrayTest : public testing::Test {
protected:
    // Each starts with a retain count of 1, so a count back at 1 means the arrays have let go.
    GNObject a, b, c;
};

} // namespace

TEST_F(GNRawArrayTest, NewArrayTakesZeroCapacityAsOneAndIsZeroFilled) {
    // Capacity grows by doubling, and doubling zero would stay zero, so a request for 0 becomes 1.
    gnArray* array = gnArrayNew(0);
    EXPECT_EQ(array->num, 0u);
    EXPECT_EQ(array->max, 1u);
    EXPECT_EQ(array->arr[0], nullptr);
    gnArrayFree(array);
    // The free call sets the caller's own variable to null, which is why the same variable can be
    // reused below.
    EXPECT_EQ(array, nullptr);

    array = gnArrayNew(5);
    EXPECT_EQ(array->max, 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(array->arr[i], nullptr);
    }
    gnArrayFree(array);

    gnArray* none = nullptr;
    // Freeing a null array does nothing.
    gnArrayFree(none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(GNRawArrayTest, AppendingGrowsByOneDoublingAtATimeAndRetains) {
    gnArray* array = gnArrayNew(1);
    std::vector<uint32_t> capacities;
    // The same object goes in five times, and duplicates are neither merged nor refused.
    for (int i = 0; i < 5; ++i) {
        gnArrayAppendObjectWithResize(array, &a);
        capacities.push_back(array->max);
    }
    // Room is made before storing and only when the array is full: the fourth object still fits in
    // 4, the fifth makes it 8.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8}));
    // One reference from the fixture and one for each of the five slots.
    EXPECT_EQ(a.retainCount(), 6u);
    gnArrayFree(array);
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST_F(GNRawArrayTest, AppendingAnArrayDoublesAsOftenAsNeededFirst) {
    gnArray* source = gnArrayNew(5);
    for (GNObject* object : {&a, &b, &c, &a, &b}) {
        gnArrayAppendObject(source, object);
    }
    gnArray* array = gnArrayNew(1);
    gnArrayAppendArrayWithResize(array, source);
    // Five elements need room in an array of 1, so it goes 1, 2, 4, 8.
    EXPECT_EQ(array->max, 8u);
    EXPECT_EQ(elementsOf(array), elementsOf(source));
    // The fixture holds one reference to a, and each of the two arrays holds two.
    EXPECT_EQ(a.retainCount(), 5u);

    // Appending an array to itself copies what it held when the call began.
    gnArrayAppendArrayWithResize(array, array);
    // Ten elements do not fit in 8, so capacity doubles once to 16, and the two copied slots of a
    // lift its count from 5 to 7.
    EXPECT_EQ(array->num, 10u);
    EXPECT_EQ(array->max, 16u);
    EXPECT_EQ(a.retainCount(), 7u);
    gnArrayFree(array);
    gnArrayFree(source);
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST_F(GNRawArrayTest, FreeReleasesLastElementFirst) {
    std::vector<std::string> destroyed;
    gnArray* array = gnArrayNew(3);
    for (const char* name : {"first", "second", "third"}) {
        auto* object = new Tracked(&destroyed, name);
        gnArrayAppendObject(array, object);
        // Gives up the creating reference, so the array is the last owner and freeing it destroys
        // the object.
        object->release();
    }
    gnArrayFree(array);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"third", "second", "first"}));
}

TEST_F(GNRawArrayTest, InsertMovesLaterElementsUpAndGrowsWhenFull) {
    gnArray* array = gnArrayNew(2);
    gnArrayAppendObject(array, &a);
    gnArrayAppendObject(array, &c);
    // The array is full at 2 of 2, so it must double to 4 before c can move up from slot 1 to slot
    // 2.
    gnArrayInsertObjectAtIndex(array, &b, 1);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &b, &c}));
    EXPECT_EQ(array->max, 4u);
    // An index equal to the count is allowed and acts as an append; index 4 would be the first one
    // refused.
    gnArrayInsertObjectAtIndex(array, &c, 3);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &b, &c, &c}));
    EXPECT_EQ(c.retainCount(), 3u);
    gnArrayFree(array);
}

TEST_F(GNRawArrayTest, RemovalsKeepOrderOrMoveTheLastElement) {
    gnArray* array = gnArrayNew(4);
    for (GNObject* object : {&a, &b, &c, &a}) {
        gnArrayAppendObject(array, object);
    }
    // With false the gap is closed but the array's reference is not dropped. It passes to the
    // caller, who has to release it, as happens below.
    gnArrayRemoveObjectAtIndex(array, 1, false);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &c, &a}));
    EXPECT_EQ(b.retainCount(), 2u) << "not released when the flag is false";
    b.release();

    // The last element fills the gap, so {a, c, a} becomes {a, c}. A removal that kept the order
    // would leave {c, a}.
    gnArrayFastRemoveObjectAtIndex(array, 0);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &c}));
    EXPECT_EQ(a.retainCount(), 2u);

    // Removing an object that is not in the array changes nothing and needs no check beforehand.
    gnArrayFastRemoveObject(array, &b);
    EXPECT_EQ(array->num, 2u);
    gnArrayRemoveObject(array, &a, true);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&c}));
    EXPECT_EQ(a.retainCount(), 1u);
    gnArrayFree(array);
}

TEST_F(GNRawArrayTest, RemoveArrayTakesFirstOccurrencesAndFullRemoveTakesAll) {
    gnArray* array = gnArrayNew(5);
    gnArray* minus = gnArrayNew(2);
    for (GNObject* object : {&a, &b, &a, &c, &b}) {
        gnArrayAppendObject(array, object);
    }
    gnArrayAppendObject(minus, &a);
    gnArrayAppendObject(minus, &b);

    // One occurrence goes for each element of minus: {a, b, a, c, b} loses its first a and first b
    // and keeps the later ones in order.
    gnArrayRemoveArray(array, minus);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &c, &b}));
    EXPECT_EQ(a.retainCount(), 3u);

    // Puts a second a behind the others, so the full removal has to find matches at both ends of
    // {a, c, b, a}.
    gnArrayAppendObject(array, &a);
    gnArrayFullRemoveArray(array, minus);
    EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&c}));
    EXPECT_EQ(a.retainCount(), 2u) << "only the minus array's reference is left";
    EXPECT_EQ(b.retainCount(), 2u);
    gnArrayFree(array);
    gnArrayFree(minus);
}

// The count is the new capacity except for an empty array, which keeps one slot so that it can
// still double later.
TEST_F(GNRawArrayTest, ShrinkSetsCapacityToCount) {
    struct Case {
        uint32_t count;
        uint32_t capacity;
        uint32_t expected;
    } cases[] = {{0, 1, 1}, {0, 4, 1}, {3, 3, 3}, {2, 8, 2}};
    for (const Case& test : cases) {
        gnArray* array = gnArrayNew(test.capacity);
        for (uint32_t i = 0; i < test.count; ++i) {
            gnArrayAppendObject(array, &a);
        }
        gnArrayShrink(array);
        EXPECT_EQ(array->max, test.expected) << test.count << " of " << test.capacity;
        EXPECT_EQ(array->num, test.count);
        gnArrayFree(array);
    }
}

// Each case gets a new array that is exactly full with a and b. Index 2 is therefore the first bad
// one for removal and swap, while insertion accepts 2 and first refuses 3.
TEST_F(GNRawArrayTest, UnsafeCallsReportAndLeaveTheArrayAlone) {
    struct Case {
        const char* name;
        std::function<void(gnArray*)> call;
        const char* message;
    } cases[] = {
        {"append null", [](gnArray* array) { gnArrayAppendObject(array, nullptr); }, "Invalid parameter!"},
        {"append without room", [this](gnArray* array) { gnArrayAppendObject(array, &c); },
         "Invalid index. Out of bounds"},
        {"insert past count", [this](gnArray* array) { gnArrayInsertObjectAtIndex(array, &c, 3); },
         "Invalid index. Out of bounds"},
        {"insert null", [](gnArray* array) { gnArrayInsertObjectAtIndex(array, nullptr, 0); },
         "Invalid parameter!"},
        {"remove past count", [](gnArray* array) { gnArrayRemoveObjectAtIndex(array, 2); },
         "Invalid index. Out of bounds"},
        {"fast remove past count", [](gnArray* array) { gnArrayFastRemoveObjectAtIndex(array, 2); },
         "Invalid index. Out of bounds"},
        {"swap first past count", [](gnArray* array) { gnArraySwapObjectsAtIndexes(array, 2, 0); },
         "(1) Invalid index. Out of bounds"},
        {"swap second past count", [](gnArray* array) { gnArraySwapObjectsAtIndexes(array, 0, 7); },
         "(2) Invalid index. Out of bounds"},
    };
    for (const Case& test : cases) {
        gnArray* array = gnArrayNew(2);
        gnArrayAppendObject(array, &a);
        gnArrayAppendObject(array, &b);
        // Capturing starts after the setup, so the text holds only what the call under test logs.
        kmtest::LogCapture log;
        test.call(array);
        EXPECT_EQ(log.take(), std::string("Gannet: Error: Assert failed: ") + test.message + "\n")
            << test.name;
        EXPECT_EQ(elementsOf(array), (std::vector<GNObject*>{&a, &b})) << test.name;
        EXPECT_EQ(array->max, 2u) << test.name;
        gnArrayFree(array);
        // A refused append or insert must not have retained c on its way to the check.
        EXPECT_EQ(c.retainCount(), 1u) << test.name;
    }
    EXPECT_EQ(a.retainCount(), 1u);

    // With no elements even index 0 is past the end, a case that a comparison with count minus one
    // would miss if the unsigned count wrapped around.
    gnArray* empty = gnArrayNew(1);
    kmtest::LogCapture log;
    gnArrayRemoveObjectAtIndex(empty, 0);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: Invalid index. Out of bounds\n");
    EXPECT_EQ(empty->num, 0u);
    gnArrayFree(empty);
}

TEST_F(GNRawArrayTest, SearchesUseIdentityAndReportTheNotFoundIndex) {
    gnArray* array = gnArrayNew(2);
    gnArrayAppendObject(array, &a);
    gnArrayAppendObject(array, &b);
    EXPECT_EQ(gnArrayGetIndexOfObject(array, &b), 1u);
    // A failed search returns the largest 32-bit unsigned value, so callers have to test for it
    // before using the result as an index.
    EXPECT_EQ(gnArrayGetIndexOfObject(array, &c), 4294967295u);
    EXPECT_TRUE(gnArrayContainsObject(array, &a));
    EXPECT_FALSE(gnArrayContainsObject(array, &c));
    // Releases the elements but keeps the storage, so the array can be refilled without growing.
    gnArrayRemoveAllObjects(array);
    EXPECT_EQ(array->num, 0u);
    EXPECT_EQ(array->max, 2u);
    EXPECT_EQ(a.retainCount(), 1u);
    gnArrayFree(array);
}

// Unlike the object array, this one grows after storing: once num reaches max, capacity doubles at
// once. From 1 it becomes 2 after the first value and 4 after the second, and the next append
// finds a slot ready.
TEST(GNRawValueArrayTest, AppendingFillingTheLastSlotDoublesAtOnce) {
    gnCArray* array = gnCArrayNew(1);
    gnCArrayAppendValue(array, value(7));
    EXPECT_EQ(array->max, 2u);
    gnCArrayAppendValue(array, value(8));
    EXPECT_EQ(array->max, 4u);
    gnCArrayAppendValueWithResize(array, value(9));
    EXPECT_EQ(array->max, 4u);
    gnCArrayAppendValueWithResize(array, value(10));
    EXPECT_EQ(array->max, 8u);
    EXPECT_EQ(valuesOf(array), (std::vector<void*>{value(7), value(8), value(9), value(10)}));
    gnCArrayFree(array);
    // This free function accepts a literal null, so it takes the pointer by value and cannot clear
    // the caller's variable.
    gnCArrayFree(nullptr);
}

TEST(GNRawValueArrayTest, InsertionKeepsAFreeSlotAndMovesLaterValuesUp) {
    gnCArray* array = gnCArrayNew(3);
    gnCArrayInsertValueAtIndex(array, value(2), 0);
    EXPECT_EQ(array->max, 3u);
    gnCArrayInsertValueAtIndex(array, value(1), 0);
    EXPECT_EQ(array->max, 3u);
    // Two values in three slots leave one free, and insertion doubles capacity to 6 instead of
    // using up the last slot. The call before still had two free slots and left it at 3.
    gnCArrayInsertValueAtIndex(array, value(3), 2);
    EXPECT_EQ(array->max, 6u) << "doubled when only one free slot was left";
    EXPECT_EQ(valuesOf(array), (std::vector<void*>{value(1), value(2), value(3)}));
    gnCArrayFree(array);
}

TEST(GNRawValueArrayTest, InsertionPastTheCountIsRefused) {
    struct Case {
        // The count is 2 and the capacity 8: index 3 is the first past the count, 7 the last
        // allocated slot and 8 the first beyond the storage. The limit is the count, so even
        // indexes inside the storage are refused.
        uint32_t index;
    } cases[] = {{3}, {7}, {8}, {100}};
    for (const Case& test : cases) {
        gnCArray* array = gnCArrayNew(8);
        gnCArrayAppendValue(array, value(1));
        gnCArrayAppendValue(array, value(2));
        kmtest::LogCapture log;
        gnCArrayInsertValueAtIndex(array, value(9), test.index);
        EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: gnCArrayInsertValueAtIndex: invalid index\n")
            << test.index;
        EXPECT_EQ(valuesOf(array), (std::vector<void*>{value(1), value(2)})) << test.index;
        gnCArrayFree(array);
    }
}

TEST(GNRawValueArrayTest, RemovalsByIndexAndByValue) {
    gnCArray* array = gnCArrayNew(8);
    for (uintptr_t number : {1, 2, 3, 2, 4}) {
        gnCArrayAppendValue(array, value(number));
    }
    gnCArrayRemoveValueAtIndex(array, 0);
    EXPECT_EQ(valuesOf(array), (std::vector<void*>{value(2), value(3), value(2), value(4)}));
    // The last value, 4, replaces the first, giving {4, 3, 2} instead of {3, 2, 4}.
    gnCArrayFastRemoveValueAtIndex(array, 0);
    EXPECT_EQ(valuesOf(array), (std::vector<void*>{value(4), value(3), value(2)}));
    // An absent value is ignored, with no change to the array.
    gnCArrayRemoveValue(array, value(99));
    gnCArrayRemoveValue(array, value(3));
    EXPECT_EQ(valuesOf(array), (std::vector<void*>{value(4), value(2)}));
    EXPECT_EQ(gnCArrayGetIndexOfValue(array, value(2)), 1u);
    EXPECT_EQ(gnCArrayGetIndexOfValue(array, value(3)), 4294967295u);
    EXPECT_TRUE(gnCArrayContainsValue(array, value(4)));
    EXPECT_FALSE(gnCArrayContainsValue(array, value(3)));
    gnCArrayRemoveAllValues(array);
    EXPECT_EQ(array->num, 0u);
    EXPECT_EQ(array->max, 8u);

    kmtest::LogCapture log;
    // Both removals are refused on an empty array, each with its own line in the log.
    gnCArrayRemoveValueAtIndex(array, 0);
    gnCArrayFastRemoveValueAtIndex(array, 0);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: Invalid index. Out of bounds\n"
                          "Gannet: Error: Assert failed: Invalid index. Out of bounds\n");
    EXPECT_EQ(array->num, 0u);
    gnCArrayFree(array);
}

TEST(GNRawValueArrayTest, ArrayAppendAndRemoval) {
    gnCArray* array = gnCArrayNew(1);
    gnCArray* other = gnCArrayNew(4);
    for (uintptr_t number : {1, 2, 1}) {
        gnCArrayAppendValue(other, value(number));
    }
    gnCArrayAppendArrayWithResize(array, other);
    // Three more values follow the first three through the append variant without resize, and the
    // order within each copy is kept.
    gnCArrayAppendArray(array, other);
    EXPECT_EQ(valuesOf(array),
              (std::vector<void*>{value(1), value(2), value(1), value(1), value(2), value(1)}));

    gnCArray* minus = gnCArrayNew(2);
    gnCArrayAppendValue(minus, value(1));
    // Only the first 1 goes, although 1 is stored four times; the full removal afterwards takes
    // the other three.
    gnCArrayRemoveArray(array, minus);
    EXPECT_EQ(valuesOf(array), (std::vector<void*>{value(2), value(1), value(1), value(2), value(1)}));
    gnCArrayFullRemoveArray(array, minus);
    EXPECT_EQ(valuesOf(array), (std::vector<void*>{value(2), value(2)}));
    gnCArrayFree(minus);
    gnCArrayFree(other);
    gnCArrayFree(array);
}
