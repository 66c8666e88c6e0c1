#pragma once

#include <cstdint>

namespace gannet {

// Hash of a type name: start 0; per byte multiply by 16777619, then XOR the upper-cased byte.
uint32_t gnHashCodeByString(const char* text);

// A 32-bit class id, the hash of the class's type name.
class TypeInfo {
public:
    virtual ~TypeInfo() = default;
    virtual uint32_t getClassTypeInfo() = 0;
};

} // namespace gannet
