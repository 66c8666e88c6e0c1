#pragma once

#include "service/data/GNDataOutputStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvutil {

// Appends to a growing byte array of its own.
class GNDataOutputStreamBuffer : public GNDataOutputStream {
public:
    // Autoreleased and empty.
    static GNDataOutputStreamBuffer* create();
    bool init() { return true; }

    void writeShort(int16_t value) override;
    void writeInt(int32_t value) override;
    void writeLong(int64_t value) override;
    void writeFloat(float value) override;
    void writeString(const std::string& value) override;
    // A negative length, or null bytes for a positive one, writes nothing.
    void writeBytes(int32_t length, const unsigned char* bytes) override;
    // The low 8 bits.
    void writeByte(int32_t value);

    uint64_t getSize() const { return mBytes.size(); }
    // Valid until the next write or the stream's release.
    const unsigned char* getData() const { return mBytes.data(); }

private:
    GNDataOutputStreamBuffer() = default;

    void appendLittleEndian(uint64_t bits, unsigned count);

    std::vector<unsigned char> mBytes;
};

} // namespace mvutil
