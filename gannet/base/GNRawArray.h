#pragma once

// Growable raw arrays: gnArray holds retained object pointers, gnCArray holds plain pointer-sized values.

#include <cstdint>

namespace gannet {

class GNObject;

// Index reported when an object or value is not found.
constexpr uint32_t kGNInvalidIndex = 0xFFFFFFFFu;

struct gnArray {
    uint32_t num;
    uint32_t max;
    GNObject** arr;
};

struct gnCArray {
    uint32_t num;
    uint32_t max;
    void** arr;
};

// Object array: every element held owns one reference.

gnArray* gnArrayNew(uint32_t capacity);
// Releases the elements last first and sets the caller's pointer to null.
void gnArrayFree(gnArray*& array);
void gnArrayDoubleCapacity(gnArray* array);
void gnArrayEnsureExtraCapacity(gnArray* array, uint32_t extra);
void gnArrayShrink(gnArray* array);
uint32_t gnArrayGetIndexOfObject(gnArray* array, GNObject* object);
bool gnArrayContainsObject(gnArray* array, GNObject* object);
// Does not grow: the caller has made room.
void gnArrayAppendObject(gnArray* array, GNObject* object);
void gnArrayAppendObjectWithResize(gnArray* array, GNObject* object);
// Does not grow: the caller has made room.
void gnArrayAppendArray(gnArray* array, gnArray* plusArray);
void gnArrayAppendArrayWithResize(gnArray* array, gnArray* plusArray);
void gnArrayInsertObjectAtIndex(gnArray* array, GNObject* object, uint32_t index);
void gnArraySwapObjectsAtIndexes(gnArray* array, uint32_t index1, uint32_t index2);
void gnArrayRemoveAllObjects(gnArray* array);
void gnArrayRemoveObjectAtIndex(gnArray* array, uint32_t index, bool releaseObject = true);
// Moves the last element into the gap; order is not kept.
void gnArrayFastRemoveObjectAtIndex(gnArray* array, uint32_t index);
void gnArrayFastRemoveObject(gnArray* array, GNObject* object);
void gnArrayRemoveObject(gnArray* array, GNObject* object, bool releaseObject = true);
// Removes the first occurrence of each element of minusArray.
void gnArrayRemoveArray(gnArray* array, gnArray* minusArray);
// Removes every occurrence of every element of minusArray.
void gnArrayFullRemoveArray(gnArray* array, gnArray* minusArray);

// Value array: values are compared by identity and never retained or released. It always keeps one
// free slot after an append or insertion.

gnCArray* gnCArrayNew(uint32_t capacity);
// The caller's pointer is left as it is.
void gnCArrayFree(gnCArray* array);
void gnCArrayDoubleCapacity(gnCArray* array);
void gnCArrayEnsureExtraCapacity(gnCArray* array, uint32_t extra);
uint32_t gnCArrayGetIndexOfValue(gnCArray* array, void* value);
bool gnCArrayContainsValue(gnCArray* array, void* value);
void gnCArrayInsertValueAtIndex(gnCArray* array, void* value, uint32_t index);
void gnCArrayAppendValue(gnCArray* array, void* value);
void gnCArrayAppendValueWithResize(gnCArray* array, void* value);
void gnCArrayAppendArray(gnCArray* array, gnCArray* plusArray);
void gnCArrayAppendArrayWithResize(gnCArray* array, gnCArray* plusArray);
void gnCArrayRemoveAllValues(gnCArray* array);
void gnCArrayRemoveValueAtIndex(gnCArray* array, uint32_t index);
void gnCArrayFastRemoveValueAtIndex(gnCArray* array, uint32_t index);
void gnCArrayRemoveValue(gnCArray* array, void* value);
void gnCArrayRemoveArray(gnCArray* array, gnCArray* minusArray);
void gnCArrayFullRemoveArray(gnCArray* array, gnCArray* minusArray);

} // namespace gannet
