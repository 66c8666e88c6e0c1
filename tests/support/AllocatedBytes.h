#pragma once

// The bytes the program holds on the heap, as the address sanitizer counts them, for tests that bound
// what a reader takes. Without the sanitizer the count is unknown (-1).

#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KM_TEST_HAS_ALLOCATOR_COUNT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KM_TEST_HAS_ALLOCATOR_COUNT 1
#endif

#ifdef KM_TEST_HAS_ALLOCATOR_COUNT
#include <sanitizer/allocator_interface.h>
#endif

namespace kmtest {

inline int64_t allocatedBytes() {
#ifdef KM_TEST_HAS_ALLOCATOR_COUNT
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    return -1;
#endif
}

} // namespace kmtest
