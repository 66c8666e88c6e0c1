#pragma once

// How many turns a soak plays: a short run in CI, or the positive number in the environment variable for
// a long run by hand.

#include <cstdint>
#include <cstdlib>

namespace kmtest {

inline int32_t soakTurns(const char* variable, int32_t shortRun) {
    const char* turns = std::getenv(variable);
    return turns && std::atoi(turns) > 0 ? std::atoi(turns) : shortRun;
}

} // namespace kmtest
