/*
 * Manages one new[] block per buffer, freed with delete[], under the rule that a null pointer goes
 * with size zero. Copies are made through copyOf, while moves hand the block over and leave the
 * source empty.
 */
#include "brisquell/data/ByteBuffer.h"

#include "brisquell/data/Crc32.h"

#include <cstring>
#include <utility>

namespace brisquell {

ByteBuffer::ByteBuffer(uint64_t size) : mData(size > 0 ? new unsigned char[size] : nullptr), mSize(size) {}

ByteBuffer::ByteBuffer(const std::string& text) : ByteBuffer(copyOf(text.data(), text.size())) {}

ByteBuffer::ByteBuffer(unsigned char*& data, uint64_t size) : mData(data), mSize(data ? size : 0) {
    data = nullptr;
}

ByteBuffer::~ByteBuffer() {
    delete[] mData;
}

ByteBuffer::ByteBuffer(const ByteBuffer& other) : ByteBuffer(copyOf(other.mData, other.mSize)) {}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
    // The copy is complete before the move assignment frees the old block, so a failed allocation
    // leaves this buffer unchanged.
    if (this != &other) {
        *this = copyOf(other.mData, other.mSize);
    }
    return *this;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        delete[] mData;
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, 0);
    }
    return *this;
}

ByteBuffer ByteBuffer::wrap(unsigned char* data, uint64_t size) {
    // The constructor nulls only this function's own parameter; the caller's pointer stays set and
    // must not be deleted.
    return ByteBuffer(data, size);
}

ByteBuffer ByteBuffer::copyOf(const void* data, uint64_t size) {
    if (!data || size == 0) {
        return ByteBuffer();
    }
    ByteBuffer copy(size);
    std::memcpy(copy.mData, data, size);
    return copy;
}

uint32_t ByteBuffer::crc32() const {
    Crc32 checksum;
    checksum.update(mData, mSize);
    // value() is already complemented, so complementing again gives back the raw register:
    // 0xFFFFFFFF for an empty buffer.
    return ~checksum.value();
}

std::string ByteBuffer::toString() const {
    return mData ? std::string(reinterpret_cast<const char*>(mData), mSize) : std::string();
}

} // namespace brisquell
