/*
 * Serialises values by appending their bytes to one vector, lowest byte first, in the layout
 * GNDataInputStreamBuffer reads back. Fixed-size numbers go through appendLittleEndian; strings
 * and blocks put their length in front with writeInt.
 */
#include "service/data/GNDataOutputStreamBuffer.h"

#include "gannet/base/GNAssert.h"

#include <cstring>

namespace mvutil {

GNDataOutputStreamBuffer* GNDataOutputStreamBuffer::create() {
    auto* stream = new GNDataOutputStreamBuffer();
    stream->init();
    stream->autorelease();
    return stream;
}

void GNDataOutputStreamBuffer::appendLittleEndian(uint64_t bits, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        // The value 0x1234 with a count of 2 appends 34, then 12.
        mBytes.push_back(static_cast<unsigned char>((bits >> (8 * i)) & 0xFF));
    }
}

void GNDataOutputStreamBuffer::writeShort(int16_t value) {
    appendLittleEndian(static_cast<uint16_t>(value), 2);
}

void GNDataOutputStreamBuffer::writeInt(int32_t value) {
    appendLittleEndian(static_cast<uint32_t>(value), 4);
}

void GNDataOutputStreamBuffer::writeLong(int64_t value) {
    appendLittleEndian(static_cast<uint64_t>(value), 8);
}

void GNDataOutputStreamBuffer::writeFloat(float value) {
    uint32_t bits;
    // Copies the bit pattern instead of converting the number, so 1.0f goes out as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof(bits));
    appendLittleEndian(bits, 4);
}

void GNDataOutputStreamBuffer::writeString(const std::string& value) {
    // The size counts bytes and no terminator follows: "abc" becomes 03 00 00 00 61 62 63.
    writeInt(static_cast<int32_t>(value.size()));
    mBytes.insert(mBytes.end(), value.begin(), value.end());
}

void GNDataOutputStreamBuffer::writeBytes(int32_t length, const unsigned char* bytes) {
    // Checked before the length is written, so a refused block leaves no length without its data.
    if (!gannet::gnCheck(length >= 0 && (bytes || length == 0), "GNDataOutputStream: invalid byte block")) {
        return;
    }
    writeInt(length);
    if (length > 0) {
        mBytes.insert(mBytes.end(), bytes, bytes + length);
    }
}

void GNDataOutputStreamBuffer::writeByte(int32_t value) {
    mBytes.push_back(static_cast<unsigned char>(value & 0xFF));
}

} // namespace mvutil
