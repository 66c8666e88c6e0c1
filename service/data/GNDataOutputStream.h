#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <string>

namespace mvutil {

// Writes little-endian typed values; strings and byte blocks carry an int length first.
class GNDataOutputStream : public gannet::GNObject {
public:
    virtual void writeShort(int16_t value) = 0;
    virtual void writeInt(int32_t value) = 0;
    virtual void writeLong(int64_t value) = 0;
    virtual void writeFloat(float value) = 0;
    virtual void writeString(const std::string& value) = 0;
    virtual void writeBytes(int32_t length, const unsigned char* bytes) = 0;
};

} // namespace mvutil
