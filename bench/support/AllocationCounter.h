#pragma once

// Counts every allocation through operator new, so a benchmark can show that a step allocates nothing.
// Include it in exactly one source file of a benchmark program: it replaces the global operators.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace kmbench {

inline std::atomic<uint64_t> allocationCount{0};

} // namespace kmbench

// GCC cannot see that these replacements pair malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    kmbench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

#pragma GCC diagnostic pop
