#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <string>

namespace mvutil {

// Reads little-endian typed values. Numbers read past the end give 0 and leave the position.
class GNDataInputStream : public gannet::GNObject {
public:
    virtual int16_t readShort() = 0;
    virtual int32_t readInt() = 0;
    virtual int64_t readLong() = 0;
    virtual float readFloat() = 0;
    // An int length, then that many bytes; the text ends at the first zero byte among them.
    virtual std::string readString() = 0;
    // An int length, then that many bytes in a new[] array the caller frees; the length goes to *length.
    virtual unsigned char* readBytes(int32_t* length = nullptr) = 0;
};

} // namespace mvutil
