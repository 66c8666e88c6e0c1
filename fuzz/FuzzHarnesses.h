#pragma once

// The harnesses linked into the one fuzzing program, listed by the build.

#include <cstddef>
#include <cstdint>

namespace kmfuzz {

struct Harness {
    const char* name;
    int (*testOneInput)(const uint8_t* data, size_t size);
    // Null when the harness needs no set-up.
    int (*initialize)(int* argc, char*** argv);
};

extern const Harness kHarnesses[];
extern const size_t kHarnessCount;

} // namespace kmfuzz
