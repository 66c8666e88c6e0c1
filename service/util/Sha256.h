#pragma once

// SHA-256 of a byte block, as 64 lower-case hexadecimal digits.

#include <cstddef>
#include <string>

namespace mvutil {

std::string sha256Hex(const void* data, size_t length);

} // namespace mvutil
