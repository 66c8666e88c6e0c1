/*
 * Wraps a raw gnArray in a reference-counted object and hands adding, inserting and removing to
 * the gnArray functions. The constructors set up the storage, so an init replaces storage that
 * already exists. The create functions return objects owned by the autorelease pool, apart from
 * the thread-safe file loader, whose result belongs to the caller. Copying duplicates the elements
 * as well, while initWithArray shares them with the other array.
 */
#include "gannet/base/GNArray.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDataVisitor.h"
#include "gannet/support/GNFileUtils.h"

#include <cstdlib>

namespace gannet {

namespace detail {

// Scales the random value to a fraction r below 1 and truncates count * r. With count = 3 and a
// random value of 1073741824, r is 0.5 and the product 1.5, which gives index 1.
uint32_t gnRandomIndexForValue(uint32_t count, long randomValue) {
    // The divisor rounds to 2^31 as a float, and so does the largest random value: r = 1 is taken as 0.
    float r = static_cast<float>(randomValue) / static_cast<float>(2147483647);
    if (r == 1.0f) {
        r = 0.0f;
    }
    // The largest r left is 1 - 2^-24, which keeps the product below the count for every 32-bit count.
    return static_cast<uint32_t>(static_cast<float>(count) * r);
}

} // namespace detail

GNArray::GNArray() : data(gnArrayNew(1)) {}

GNArray::GNArray(uint32_t capacity) : data(gnArrayNew(capacity)) {}

GNArray::~GNArray() {
    gnArrayFree(data);
}

GNArray* GNArray::create() {
    auto* array = new GNArray();
    array->autorelease();
    return array;
}

GNArray* GNArray::create(GNObject* object, ...) {
    va_list args;
    va_start(args, object);
    GNArray* array = gnCreateAutoreleased<GNArray>(
        [&](GNArray* created) { return created->initWithObjectsAndList(object, args); });
    // The lambda reads args by reference, so the list has to stay open until the init has walked
    // it.
    va_end(args);
    return array;
}

GNArray* GNArray::createWithObject(GNObject* object) {
    auto* array = new GNArray();
    // The result needs no check because initWithObject returns true in every case; a null object
    // is refused by the append and leaves an empty array.
    array->initWithObject(object);
    array->autorelease();
    return array;
}

GNArray* GNArray::createWithCapacity(uint32_t capacity) {
    auto* array = new GNArray(capacity);
    array->autorelease();
    return array;
}

GNArray* GNArray::createWithArray(GNArray* otherArray) {
    // The copy arrives with a reference owned by this function, which the autorelease below passes
    // on to the pool.
    GNObject* copied = otherArray->copy();
    copied->autorelease();
    return static_cast<GNArray*>(copied);
}

GNArray* GNArray::createWithContentsOfFile(const std::string& fileName) {
    GNArray* array = createWithContentsOfFileThreadSafe(fileName);
    // This step is the whole difference from the thread-safe variant, whose caller has to release
    // the array itself.
    if (array) {
        array->autorelease();
    }
    return array;
}

GNArray* GNArray::createWithContentsOfFileThreadSafe(const std::string& fileName) {
    return GNFileUtils::sharedFileUtils()->createGNArrayWithContentsOfFile(fileName);
}

bool GNArray::init() {
    return initWithCapacity(1);
}

bool GNArray::initWithObject(GNObject* object) {
    initWithCapacity(1);
    addObject(object);
    return true;
}

bool GNArray::initWithObjects(GNObject* object, ...) {
    va_list args;
    va_start(args, object);
    bool filled = initWithObjectsAndList(object, args);
    va_end(args);
    return filled;
}

bool GNArray::initWithObjectsAndList(GNObject* object, va_list args) {
    initWithCapacity(1);
    if (!object) {
        return false;
    }
    // There is no count to go by: the first null ends the list, so a null in the middle drops
    // everything after it.
    for (GNObject* next = object; next; next = va_arg(args, GNObject*)) {
        addObject(next);
    }
    return true;
}

bool GNArray::initWithCapacity(uint32_t capacity) {
    // Storage exists from the constructor on, so it must be freed before data is overwritten;
    // otherwise it would leak along with the references it holds.
    gnArrayFree(data);
    data = gnArrayNew(capacity);
    return true;
}

bool GNArray::initWithArray(GNArray* otherArray) {
    // Retained before the old storage goes, in case it holds the last reference to the other array.
    otherArray->retain();
    initWithCapacity(otherArray->count());
    addObjectsFromArray(otherArray);
    otherArray->release();
    return true;
}

uint32_t GNArray::count() const {
    return data->num;
}

uint32_t GNArray::capacity() const {
    return data->max;
}

uint32_t GNArray::indexOfObject(GNObject* object) const {
    return gnArrayGetIndexOfObject(data, object);
}

GNObject* GNArray::objectAtIndex(uint32_t index) const {
    // The check reports but does not stop the program, so the null return is what keeps a bad
    // index from reaching the storage.
    if (!gnCheck(index < data->num, "index out of range in objectAtIndex()")) {
        return nullptr;
    }
    return data->arr[index];
}

GNObject* GNArray::lastObject() const {
    return data->num > 0 ? data->arr[data->num - 1] : nullptr;
}

GNObject* GNArray::randomObject() const {
    // An empty array has to leave here, because the index function returns 0 for a count of 0 and
    // there is no element 0 to read.
    if (data->num == 0) {
        return nullptr;
    }
    return data->arr[detail::gnRandomIndexForValue(data->num, random())];
}

bool GNArray::containsObject(GNObject* object) const {
    return gnArrayContainsObject(data, object);
}

// This array's length decides: [a, b] equals [a, b, c], but the reverse call is false because c
// meets null. An empty array equals any other.
bool GNArray::isEqualToArray(GNArray* otherArray) {
    for (uint32_t i = 0; i < data->num && data->arr[i]; ++i) {
        // A shorter other array gives null past its end, which no element equals.
        GNObject* other = otherArray->objectAtIndex(i);
        if (!data->arr[i]->isEqual(other)) {
            return false;
        }
    }
    return true;
}

void GNArray::addObject(GNObject* object) {
    gnArrayAppendObjectWithResize(data, object);
}

void GNArray::addObjectsFromArray(GNArray* otherArray) {
    gnArrayAppendArrayWithResize(data, otherArray->data);
}

void GNArray::insertObject(GNObject* object, uint32_t index) {
    gnArrayInsertObjectAtIndex(data, object, index);
}

void GNArray::removeLastObject(bool releaseObject) {
    // With no elements num - 1 is not a valid index, so the check comes before the subtraction.
    if (!gnCheck(data->num > 0, "no objects added")) {
        return;
    }
    gnArrayRemoveObjectAtIndex(data, data->num - 1, releaseObject);
}

void GNArray::removeObject(GNObject* object, bool releaseObject) {
    gnArrayRemoveObject(data, object, releaseObject);
}

void GNArray::removeObjectAtIndex(uint32_t index, bool releaseObject) {
    gnArrayRemoveObjectAtIndex(data, index, releaseObject);
}

void GNArray::removeObjectsInArray(GNArray* otherArray) {
    gnArrayRemoveArray(data, otherArray->data);
}

void GNArray::removeAllObjects() {
    gnArrayRemoveAllObjects(data);
}

void GNArray::fastRemoveObject(GNObject* object) {
    gnArrayFastRemoveObject(data, object);
}

void GNArray::fastRemoveObjectAtIndex(uint32_t index) {
    gnArrayFastRemoveObjectAtIndex(data, index);
}

void GNArray::exchangeObject(GNObject* object1, GNObject* object2) {
    // Both objects are looked up before anything moves, so the order is unchanged when either one
    // is absent.
    uint32_t index1 = gnArrayGetIndexOfObject(data, object1);
    if (index1 == kGNInvalidIndex) {
        return;
    }
    uint32_t index2 = gnArrayGetIndexOfObject(data, object2);
    if (index2 == kGNInvalidIndex) {
        return;
    }
    gnArraySwapObjectsAtIndexes(data, index1, index2);
}

void GNArray::exchangeObjectAtIndex(uint32_t index1, uint32_t index2) {
    gnArraySwapObjectsAtIndexes(data, index1, index2);
}

void GNArray::replaceObjectAtIndex(uint32_t index, GNObject* object, bool /*releaseObject*/) {
    // Inserts first and then removes the old element, which has moved up by one: replacing B in
    // [A, B, C] with X gives [A, X, B, C] and then [A, X, C]. The count taken here shows whether
    // the insertion happened.
    uint32_t before = data->num;
    gnArrayInsertObjectAtIndex(data, object, index);
    // When the insertion was refused, index + 1 holds a neighbour that must stay.
    if (data->num == before) {
        return;
    }
    gnArrayRemoveObjectAtIndex(data, index + 1, true);
}

void GNArray::reverseObjects() {
    if (data->num < 2) {
        return;
    }
    // Halving rounds down, so the middle element of an odd count stays put: with 5 elements, 0
    // swaps with 4 and 1 with 3.
    uint32_t half = data->num / 2;
    for (uint32_t i = 0; i < half; ++i) {
        gnArraySwapObjectsAtIndexes(data, i, data->num - 1 - i);
    }
}

void GNArray::reduceMemoryFootprint() {
    gnArrayShrink(data);
}

GNObject* GNArray::copyWithZone(GNZone* zone) {
    GNAssert(zone == nullptr, "GNArray should not be inherited.");
    auto* copied = new GNArray(data->num);
    for (uint32_t i = 0; i < data->num && data->arr[i]; ++i) {
        GNObject* element = data->arr[i]->copy();
        // An element that cannot be copied gives null; the append reports it and it is left out.
        copied->addObject(element);
        // The array retained the element when it was added, so the reference that copy() returned
        // is given up here; without this each copied element would leak.
        if (element) {
            element->release();
        }
    }
    return copied;
}

void GNArray::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace gannet
