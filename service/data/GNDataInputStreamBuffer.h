#pragma once

#include "service/data/GNDataInputStream.h"

#include <cstdint>
#include <string>

namespace mvutil {

// Reads from its own copy of some bytes. A string or byte block without a whole length, or whose length is
// negative or reaches past the end, is not read: the result is empty (null for bytes, length 0) and the
// position stays before it.
class GNDataInputStreamBuffer : public GNDataInputStream {
public:
    ~GNDataInputStreamBuffer() override;

    // Autoreleased; no bytes (length 0 or null) give an empty stream.
    static GNDataInputStreamBuffer* create(uint64_t length, const unsigned char* bytes);

    int16_t readShort() override;
    int32_t readInt() override;
    int64_t readLong() override;
    float readFloat() override;
    std::string readString() override;
    unsigned char* readBytes(int32_t* length = nullptr) override;

private:
    GNDataInputStreamBuffer() = default;

    // False, position unchanged, when fewer than count bytes remain.
    bool readLittleEndian(unsigned count, uint64_t* value);
    // True when a block of that length lies wholly in what is left.
    bool blockFits(int32_t length) const;

    unsigned char* mBytes = nullptr;
    uint64_t mLength = 0;
    uint64_t mPosition = 0;
};

} // namespace mvutil
