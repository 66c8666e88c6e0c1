/*
 * Implements two growable arrays over malloc storage: gnArray owns one reference to each object in
 * it, gnCArray holds bare pointers it does not dereference. The templates at the top do the work
 * both share, namely searching, doubling and bulk removal, and the typed functions add retain and
 * release where objects are involved. A plain append on gnArray needs room made beforehand, while
 * gnCArray grows by itself once an append fills it. Bad indexes and null objects are tested with
 * gnCheck, and the call then returns without changing the array.
 */
#include "gannet/base/GNRawArray.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNObject.h"

#include <cstdlib>
#include <cstring>

namespace gannet {

namespace {

constexpr const char* kOutOfBounds = "Invalid index. Out of bounds";

// Resizes the storage to newMax elements; on failure the old storage and its contents stay as they were.
template <typename Element> bool resizeStorage(Element**& storage, uint64_t newMax) {
    // Zero is refused because realloc with size zero may free the block, and counts above 32 bits
    // because max could not hold them. The count is 64-bit so that an overflowing doubling shows
    // here: 0x80000000 doubled arrives as 0x100000000 and fails instead of wrapping to 0.
    if (newMax == 0 || newMax > UINT32_MAX) {
        return false;
    }
    void* resized = std::realloc(storage, static_cast<size_t>(newMax) * sizeof(Element*));
    if (!resized) {
        return false;
    }
    // Stored only after success: a failed realloc leaves the old block allocated, and overwriting
    // the pointer would lose it.
    storage = static_cast<Element**>(resized);
    return true;
}

template <typename Array> void doubleCapacity(Array* array) {
    uint64_t newMax = static_cast<uint64_t>(array->max) * 2;
    if (!gnCheck(resizeStorage(array->arr, newMax), "gnArrayDoubleCapacity failed. Not enough memory")) {
        return;
    }
    array->max = static_cast<uint32_t>(newMax);
}

// Doubles until extra more elements fit: with num 7, max 8 and extra 10 the need is 17, so max
// goes 8, 16, 32. After a failed growth max is still short of the need, so callers must test for
// room.
template <typename Array> void ensureExtraCapacity(Array* array, uint32_t extra) {
    uint64_t needed = static_cast<uint64_t>(array->num) + extra;
    while (array->max < needed) {
        uint32_t before = array->max;
        doubleCapacity(array);
        // A failed doubling has been reported; trying again would loop for ever.
        if (array->max == before) {
            return;
        }
    }
}

template <typename Array, typename Element> uint32_t indexOf(const Array* array, Element element) {
    for (uint32_t i = 0; i < array->num; ++i) {
        if (array->arr[i] == element) {
            return i;
        }
    }
    return kGNInvalidIndex;
}

// One pass: kept elements move down over the removed ones.
template <typename Array, typename Removed>
void fullRemove(Array* array, Array* minusArray, Removed onRemoved) {
    // With A, B, A, C minus A, removed becomes 1 at index 0, B moves to 0, removed becomes 2 at
    // index 2, C moves to 1, and num ends as 4 - 2 = 2. Order is kept.
    uint32_t removed = 0;
    for (uint32_t i = 0; i < array->num; ++i) {
        auto element = array->arr[i];
        if (indexOf(minusArray, element) != kGNInvalidIndex) {
            ++removed;
            onRemoved(element);
        } else {
            array->arr[i - removed] = element;
        }
    }
    array->num -= removed;
}

} // namespace

gnArray* gnArrayNew(uint32_t capacity) {
    // At least one slot is needed: doubling a max of 0 gives 0, which resizeStorage refuses, so
    // the array could not grow.
    uint32_t max = capacity == 0 ? 1 : capacity;
    auto* array = new gnArray{0, max, nullptr};
    array->arr = static_cast<GNObject**>(std::calloc(max, sizeof(GNObject*)));
    return array;
}

void gnArrayFree(gnArray*& array) {
    if (!array) {
        return;
    }
    gnArrayRemoveAllObjects(array);
    std::free(array->arr);
    delete array;
    array = nullptr;
}

void gnArrayDoubleCapacity(gnArray* array) {
    doubleCapacity(array);
}

void gnArrayEnsureExtraCapacity(gnArray* array, uint32_t extra) {
    ensureExtraCapacity(array, extra);
}

void gnArrayShrink(gnArray* array) {
    // Nothing to gain when the array is full, or empty at the minimum of one slot. Otherwise 3
    // elements in 10 slots shrink to 3 slots, and 0 elements in 10 slots shrink to 1.
    if (array->max <= array->num || (array->num == 0 && array->max == 1)) {
        return;
    }
    uint32_t newMax = array->num == 0 ? 1 : array->num;
    if (!gnCheck(resizeStorage(array->arr, newMax), "could not reallocate the memory")) {
        return;
    }
    array->max = newMax;
}

uint32_t gnArrayGetIndexOfObject(gnArray* array, GNObject* object) {
    return indexOf(array, object);
}

bool gnArrayContainsObject(gnArray* array, GNObject* object) {
    return indexOf(array, object) != kGNInvalidIndex;
}

void gnArrayAppendObject(gnArray* array, GNObject* object) {
    if (!gnCheck(object != nullptr, "Invalid parameter!")) {
        return;
    }
    if (!gnCheck(array->num < array->max, kOutOfBounds)) {
        return;
    }
    object->retain();
    array->arr[array->num++] = object;
}

void gnArrayAppendObjectWithResize(gnArray* array, GNObject* object) {
    gnArrayEnsureExtraCapacity(array, 1);
    gnArrayAppendObject(array, object);
}

void gnArrayAppendArray(gnArray* array, gnArray* plusArray) {
    // Fixed up front: the two may be the same array.
    uint32_t count = plusArray->num;
    for (uint32_t i = 0; i < count; ++i) {
        gnArrayAppendObject(array, plusArray->arr[i]);
    }
}

void gnArrayAppendArrayWithResize(gnArray* array, gnArray* plusArray) {
    gnArrayEnsureExtraCapacity(array, plusArray->num);
    gnArrayAppendArray(array, plusArray);
}

void gnArrayInsertObjectAtIndex(gnArray* array, GNObject* object, uint32_t index) {
    // An index equal to num is valid and inserts at the end. Both arguments are tested before
    // returning, so a call with two errors has both checked.
    bool indexValid = gnCheck(index <= array->num, kOutOfBounds);
    bool objectValid = gnCheck(object != nullptr, "Invalid parameter!");
    if (!indexValid || !objectValid) {
        return;
    }
    gnArrayEnsureExtraCapacity(array, 1);
    if (array->num >= array->max) {
        return;
    }
    // The regions overlap, hence memmove. With num 4 and index 1, the 3 elements at 1 to 3 move to
    // 2 to 4.
    std::memmove(array->arr + index + 1, array->arr + index, (array->num - index) * sizeof(GNObject*));
    object->retain();
    array->arr[index] = object;
    ++array->num;
}

void gnArraySwapObjectsAtIndexes(gnArray* array, uint32_t index1, uint32_t index2) {
    bool firstValid = gnCheck(index1 < array->num, "(1) Invalid index. Out of bounds");
    bool secondValid = gnCheck(index2 < array->num, "(2) Invalid index. Out of bounds");
    if (!firstValid || !secondValid) {
        return;
    }
    GNObject* first = array->arr[index1];
    array->arr[index1] = array->arr[index2];
    array->arr[index2] = first;
}

void gnArrayRemoveAllObjects(gnArray* array) {
    // The count drops before each release, so a destructor never meets a released element.
    while (array->num > 0) {
        GNObject* object = array->arr[--array->num];
        if (object) {
            object->release();
        }
    }
}

void gnArrayRemoveObjectAtIndex(gnArray* array, uint32_t index, bool releaseObject) {
    if (!gnCheck(array->num > 0 && index < array->num, kOutOfBounds)) {
        return;
    }
    GNObject* object = array->arr[index];
    --array->num;
    std::memmove(array->arr + index, array->arr + index + 1, (array->num - index) * sizeof(GNObject*));
    // The gap is closed before the release, so a destructor that looks at this array no longer
    // finds the entry. With releaseObject false the array's reference passes to the caller.
    if (releaseObject && object) {
        object->release();
    }
}

void gnArrayFastRemoveObjectAtIndex(gnArray* array, uint32_t index) {
    if (!gnCheck(index < array->num, kOutOfBounds)) {
        return;
    }
    GNObject* object = array->arr[index];
    uint32_t last = --array->num;
    // For the last index this copies the slot onto itself, and the lower count alone removes it.
    array->arr[index] = array->arr[last];
    if (object) {
        object->release();
    }
}

void gnArrayFastRemoveObject(gnArray* array, GNObject* object) {
    uint32_t index = gnArrayGetIndexOfObject(array, object);
    if (index != kGNInvalidIndex) {
        gnArrayFastRemoveObjectAtIndex(array, index);
    }
}

void gnArrayRemoveObject(gnArray* array, GNObject* object, bool releaseObject) {
    uint32_t index = gnArrayGetIndexOfObject(array, object);
    if (index != kGNInvalidIndex) {
        gnArrayRemoveObjectAtIndex(array, index, releaseObject);
    }
}

void gnArrayRemoveArray(gnArray* array, gnArray* minusArray) {
    // Each entry of minusArray removes one occurrence: A, B, A minus A leaves B, A, and listing A
    // twice leaves only B.
    for (uint32_t i = 0; i < minusArray->num; ++i) {
        gnArrayRemoveObject(array, minusArray->arr[i], true);
    }
}

void gnArrayFullRemoveArray(gnArray* array, gnArray* minusArray) {
    fullRemove(array, minusArray, [](GNObject* object) {
        if (object) {
            object->release();
        }
    });
}

gnCArray* gnCArrayNew(uint32_t capacity) {
    uint32_t max = capacity == 0 ? 1 : capacity;
    auto* array = new gnCArray{0, max, nullptr};
    // Unlike in the object array the slots are not zeroed, so slots from num onwards are unset and
    // must not be read.
    array->arr = static_cast<void**>(std::malloc(max * sizeof(void*)));
    return array;
}

void gnCArrayFree(gnCArray* array) {
    if (!array) {
        return;
    }
    array->num = 0;
    std::free(array->arr);
    delete array;
}

void gnCArrayDoubleCapacity(gnCArray* array) {
    doubleCapacity(array);
}

void gnCArrayEnsureExtraCapacity(gnCArray* array, uint32_t extra) {
    ensureExtraCapacity(array, extra);
}

uint32_t gnCArrayGetIndexOfValue(gnCArray* array, void* value) {
    return indexOf(array, value);
}

bool gnCArrayContainsValue(gnCArray* array, void* value) {
    return indexOf(array, value) != kGNInvalidIndex;
}

void gnCArrayInsertValueAtIndex(gnCArray* array, void* value, uint32_t index) {
    // An index past the count would leave a gap of unset values inside the array.
    if (!gnCheck(index < array->max && index <= array->num, "gnCArrayInsertValueAtIndex: invalid index")) {
        return;
    }
    // Grows while one slot is still free, so that one remains free after the insertion: num 3 and
    // max 4 grow to 8 and end with num 4. If the doubling fails, the last free slot still takes
    // the value.
    if (array->num + 1 >= array->max) {
        gnCArrayDoubleCapacity(array);
    }
    if (!gnCheck(array->num < array->max, kOutOfBounds)) {
        return;
    }
    std::memmove(array->arr + index + 1, array->arr + index, (array->num - index) * sizeof(void*));
    ++array->num;
    array->arr[index] = value;
}

void gnCArrayAppendValue(gnCArray* array, void* value) {
    // Only a failed doubling leaves no free slot.
    if (!gnCheck(array->num < array->max, kOutOfBounds)) {
        return;
    }
    array->arr[array->num++] = value;
    // The value goes in first, then the storage doubles: num 3 and max 4 become num 4 and max 8.
    if (array->num >= array->max) {
        gnCArrayDoubleCapacity(array);
    }
}

void gnCArrayAppendValueWithResize(gnCArray* array, void* value) {
    gnCArrayEnsureExtraCapacity(array, 1);
    gnCArrayAppendValue(array, value);
}

void gnCArrayAppendArray(gnCArray* array, gnCArray* plusArray) {
    uint32_t count = plusArray->num;
    for (uint32_t i = 0; i < count; ++i) {
        // arr is read through plusArray each time, since an append may reallocate it when both are
        // the same array.
        gnCArrayAppendValue(array, plusArray->arr[i]);
    }
}

void gnCArrayAppendArrayWithResize(gnCArray* array, gnCArray* plusArray) {
    gnCArrayEnsureExtraCapacity(array, plusArray->num);
    gnCArrayAppendArray(array, plusArray);
}

void gnCArrayRemoveAllValues(gnCArray* array) {
    array->num = 0;
}

void gnCArrayRemoveValueAtIndex(gnCArray* array, uint32_t index) {
    if (!gnCheck(index < array->num, kOutOfBounds)) {
        return;
    }
    --array->num;
    std::memmove(array->arr + index, array->arr + index + 1, (array->num - index) * sizeof(void*));
}

void gnCArrayFastRemoveValueAtIndex(gnCArray* array, uint32_t index) {
    if (!gnCheck(index < array->num, kOutOfBounds)) {
        return;
    }
    uint32_t last = --array->num;
    array->arr[index] = array->arr[last];
}

void gnCArrayRemoveValue(gnCArray* array, void* value) {
    uint32_t index = gnCArrayGetIndexOfValue(array, value);
    if (index != kGNInvalidIndex) {
        gnCArrayRemoveValueAtIndex(array, index);
    }
}

void gnCArrayRemoveArray(gnCArray* array, gnCArray* minusArray) {
    for (uint32_t i = 0; i < minusArray->num; ++i) {
        gnCArrayRemoveValue(array, minusArray->arr[i]);
    }
}

void gnCArrayFullRemoveArray(gnCArray* array, gnCArray* minusArray) {
    // Removed values carry no reference, so the callback has nothing to do.
    fullRemove(array, minusArray, [](void*) {});
}

} // namespace gannet
