#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRawArray.h"

#include <cstdarg>
#include <cstdint>
#include <string>

namespace gannet {

// Ordered container of objects: retains what it holds, releases what it lets go. Walks over `data` go
// from the first element and stop at the first null entry.
class GNArray : public GNObject {
public:
    GNArray();
    explicit GNArray(uint32_t capacity);
    ~GNArray() override;

    // Autoreleased results.
    static GNArray* create();
    // The list ends with null; null (and nothing autoreleased) when the first object is null.
    static GNArray* create(GNObject* object, ...) __attribute__((sentinel));
    static GNArray* createWithObject(GNObject* object);
    static GNArray* createWithCapacity(uint32_t capacity);
    // A deep copy: every element is copied by its own copy().
    static GNArray* createWithArray(GNArray* otherArray);
    // A property-list array file read through the file lookup (an empty array when it cannot be read).
    static GNArray* createWithContentsOfFile(const std::string& fileName);
    // The same, owned by the caller; touches no autorelease pool.
    static GNArray* createWithContentsOfFileThreadSafe(const std::string& fileName);

    // Each init frees the current storage, releasing the elements, and starts again.
    bool init();
    bool initWithObject(GNObject* object);
    // The list ends with null; false, leaving the array empty, when the first object is null.
    bool initWithObjects(GNObject* object, ...) __attribute__((sentinel));
    bool initWithCapacity(uint32_t capacity);
    // Holds the other array's elements themselves (retained, not copied).
    bool initWithArray(GNArray* otherArray);

    uint32_t count() const;
    uint32_t capacity() const;
    // kGNInvalidIndex when absent; identity, not isEqual.
    uint32_t indexOfObject(GNObject* object) const;
    // Null (after an assertion) when the index is past the end.
    GNObject* objectAtIndex(uint32_t index) const;
    GNObject* lastObject() const;
    GNObject* randomObject() const;
    bool containsObject(GNObject* object) const;
    // Element-wise isEqual over this array's length.
    bool isEqualToArray(GNArray* otherArray);

    void addObject(GNObject* object);
    void addObjectsFromArray(GNArray* otherArray);
    // index == count() appends.
    void insertObject(GNObject* object, uint32_t index);

    void removeLastObject(bool releaseObject = true);
    void removeObject(GNObject* object, bool releaseObject = true);
    void removeObjectAtIndex(uint32_t index, bool releaseObject = true);
    void removeObjectsInArray(GNArray* otherArray);
    void removeAllObjects();
    // Order is not kept: the last element moves into the gap.
    void fastRemoveObject(GNObject* object);
    void fastRemoveObjectAtIndex(uint32_t index);

    void exchangeObject(GNObject* object1, GNObject* object2);
    void exchangeObjectAtIndex(uint32_t index1, uint32_t index2);
    // The replaced element is always released; releaseObject is kept for callers' sake only.
    void replaceObjectAtIndex(uint32_t index, GNObject* object, bool releaseObject = true);
    void reverseObjects();
    // Shrinks the capacity to the count (1 when empty).
    void reduceMemoryFootprint();

    // Range-for over the elements as they stand. The storage may move when the array grows, so a loop
    // whose body can add or remove elements walks by index over count() instead (or over a copy).
    GNObject* const* begin() const { return data->arr; }
    GNObject* const* end() const { return data->arr + data->num; }

    // A deep copy owned by the caller.
    GNObject* copyWithZone(GNZone* zone) override;
    void acceptVisitor(GNDataVisitor& visitor) override;

    gnArray* data;

private:
    bool initWithObjectsAndList(GNObject* object, va_list args);
};

namespace detail {
// The element index randomObject picks for a platform random value (0 to 2147483647); below count.
uint32_t gnRandomIndexForValue(uint32_t count, long randomValue);
} // namespace detail

} // namespace gannet
