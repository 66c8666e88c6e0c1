#pragma once

// What every map benchmark draws with: the headless context and the placeholder map frames, made once,
// and levels from a description. Exits when either cannot be had.

#include "tests/support/LevelDescription.h"
#include "tests/support/PlaceholderMapFrames.h"

#include "bench/support/HeadlessGL.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kmbench {

inline void preparePlaceholderMapFrames() {
    headlessDrawingContext();
    static const bool registered = kmtest::registerPlaceholderMapFrames();
    if (!registered) {
        std::fprintf(stderr, "no placeholder frames\n");
        std::exit(1);
    }
}

inline void loadLevelDescriptionOrExit(const std::string& json) {
    std::string error;
    if (!kmtest::loadLevelDescription(json, &error)) {
        std::fprintf(stderr, "no level: %s\n", error.c_str());
        std::exit(1);
    }
}

} // namespace kmbench
