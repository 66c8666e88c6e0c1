#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRawArray.h"

#include <cstdarg>
#include <cstdint>
#include <string>

namespace gannet {

template <typename T> class GNArrayElements;

// Ordered container of objects: retains what it holds, releases what it lets go.
//
// Walking an array: from the first element to the last, stopping at the first null entry (there is none
// in practice: appending and inserting refuse null). Range-for over the array itself walks the storage as
// it stands and must not change the array. A walk whose body may add or remove elements (callbacks,
// scripts, a child that removes itself) goes over elements<T>(), which reads the count again at every
// step: an element appended during the walk is visited, and after a removal the walk goes on at the next
// index. Engine code uses these two and never indexes `data` itself.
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

    // Range-for over the elements as they stand (see the walking rule above).
    GNObject* const* begin() const { return data->arr; }
    GNObject* const* end() const { return data->arr + data->num; }
    // The elements as T (each must be one), for walks that may change the array and for reads by index.
    template <typename T> GNArrayElements<T> elements() const { return GNArrayElements<T>(this); }

    // Sorts in place by less(T*, T*), keeping the order of equal elements; an insertion sort, which
    // allocates nothing and is cheap on an almost sorted array (children and handlers from frame to frame).
    template <typename T, typename Less> void sortStable(Less less) {
        for (uint32_t i = 1; i < data->num; ++i) {
            GNObject* moving = data->arr[i];
            uint32_t j = i;
            while (j > 0 && less(static_cast<T*>(moving), static_cast<T*>(data->arr[j - 1]))) {
                data->arr[j] = data->arr[j - 1];
                --j;
            }
            data->arr[j] = moving;
        }
    }

    // A deep copy owned by the caller.
    GNObject* copyWithZone(GNZone* zone) override;
    void acceptVisitor(GNDataVisitor& visitor) override;

    gnArray* data;

private:
    bool initWithObjectsAndList(GNObject* object, va_list args);
};

// A typed view of an array's elements that reads the count again at every step; holds no reference. A
// view of no array (null) is empty.
template <typename T> class GNArrayElements {
public:
    struct End {};
    class Iterator {
    public:
        Iterator(const GNArray* array, uint32_t index) : mArray(array), mIndex(index) {}
        T* operator*() const { return static_cast<T*>(mArray->data->arr[mIndex]); }
        Iterator& operator++() {
            ++mIndex;
            return *this;
        }
        // The walk ends at the current count or at a null entry.
        bool operator!=(End) const {
            return mArray && mIndex < mArray->data->num && mArray->data->arr[mIndex];
        }
        bool operator==(End end) const { return !(*this != end); }

    private:
        const GNArray* mArray;
        uint32_t mIndex;
    };

    explicit GNArrayElements(const GNArray* array) : mArray(array) {}
    Iterator begin() const { return Iterator(mArray, 0); }
    End end() const { return {}; }
    uint32_t size() const { return mArray ? mArray->data->num : 0; }
    // Null past the current end.
    T* at(uint32_t index) const {
        return index < size() ? static_cast<T*>(mArray->data->arr[index]) : nullptr;
    }

private:
    const GNArray* mArray;
};

namespace detail {
// The element index randomObject picks for a platform random value (0 to 2147483647); below count.
uint32_t gnRandomIndexForValue(uint32_t count, long randomValue);
} // namespace detail

} // namespace gannet
