#pragma once

#include <cstring>
#include <vector>

namespace kmtest {

// Appends the bytes of from to the end of to. Written with resize and memcpy because GCC 12 misreads
// vector::insert after a fixed-size header as an overflow in optimised builds.
template <typename Container> void appendBytes(std::vector<unsigned char>& to, const Container& from) {
    if (from.empty()) {
        return;
    }
    const size_t at = to.size();
    to.resize(at + from.size());
    std::memcpy(&to[at], from.data(), from.size());
}

} // namespace kmtest
