/*
 * Decodes values by moving one position through a private copy of the bytes. The numeric reads get
 * their bits from readLittleEndian; strings and byte blocks first take a length with readInt, then
 * check it with blockFits before touching the data. The position never passes the length, which
 * keeps the subtraction of the two unsigned values from wrapping.
 */
#include "service/data/GNDataInputStreamBuffer.h"

#include <cstring>

namespace mvutil {

GNDataInputStreamBuffer::~GNDataInputStreamBuffer() {
    delete[] mBytes;
}

GNDataInputStreamBuffer* GNDataInputStreamBuffer::create(uint64_t length, const unsigned char* bytes) {
    auto* stream = new GNDataInputStreamBuffer();
    if (length > 0 && bytes) {
        stream->mBytes = new unsigned char[length];
        std::memcpy(stream->mBytes, bytes, length);
        stream->mLength = length;
    }
    stream->autorelease();
    return stream;
}

bool GNDataInputStreamBuffer::readLittleEndian(unsigned count, uint64_t* value) {
    if (mLength - mPosition < count) {
        return false;
    }
    uint64_t result = 0;
    for (unsigned i = 0; i < count; ++i) {
        // The first byte is the lowest: 34 12 gives 0x34 | 0x12 << 8 = 0x1234, whatever the byte
        // order of the machine.
        result |= static_cast<uint64_t>(mBytes[mPosition + i]) << (8 * i);
    }
    mPosition += count;
    *value = result;
    return true;
}

bool GNDataInputStreamBuffer::blockFits(int32_t length) const {
    return length >= 0 && static_cast<uint64_t>(length) <= mLength - mPosition;
}

int16_t GNDataInputStreamBuffer::readShort() {
    uint64_t bits = 0;
    return readLittleEndian(2, &bits) ? static_cast<int16_t>(static_cast<uint16_t>(bits)) : 0;
}

int32_t GNDataInputStreamBuffer::readInt() {
    uint64_t bits = 0;
    return readLittleEndian(4, &bits) ? static_cast<int32_t>(static_cast<uint32_t>(bits)) : 0;
}

int64_t GNDataInputStreamBuffer::readLong() {
    uint64_t bits = 0;
    return readLittleEndian(8, &bits) ? static_cast<int64_t>(bits) : 0;
}

float GNDataInputStreamBuffer::readFloat() {
    // Takes the same four bytes as an int and reinterprets them; past the end the zero bits give
    // 0.0.
    const uint32_t bits = static_cast<uint32_t>(readInt());
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string GNDataInputStreamBuffer::readString() {
    const uint64_t start = mPosition;
    const int32_t length = readInt();
    // An unmoved position is the sign of a missing length, because readInt returns 0 for that as
    // well as for a real length of 0.
    if (mPosition == start || !blockFits(length)) {
        mPosition = start;
        return std::string();
    }
    const char* block = reinterpret_cast<const char*>(mBytes) + mPosition;
    mPosition += static_cast<uint64_t>(length);
    // The position is already past the whole block, so bytes after a zero byte are skipped, not
    // read as the next value.
    return length > 0 ? std::string(block, strnlen(block, static_cast<size_t>(length))) : std::string();
}

unsigned char* GNDataInputStreamBuffer::readBytes(int32_t* length) {
    const uint64_t start = mPosition;
    const int32_t blockLength = readInt();
    if (mPosition == start || !blockFits(blockLength)) {
        mPosition = start;
        if (length) {
            *length = 0;
        }
        return nullptr;
    }
    if (length) {
        *length = blockLength;
    }
    // A length of 0 still gives a non-null array, which sets an empty block apart from a failed
    // read.
    auto* bytes = new unsigned char[static_cast<size_t>(blockLength)];
    if (blockLength > 0) {
        std::memcpy(bytes, mBytes + mPosition, static_cast<size_t>(blockLength));
    }
    mPosition += static_cast<uint64_t>(blockLength);
    return bytes;
}

} // namespace mvutil
