#pragma once

// An owned block of bytes of known size: whole files, text to parse, payloads to store.

#include <cstdint>
#include <string>

namespace brisquell {

class ByteBuffer {
public:
    ByteBuffer() = default;
    // A block of that many bytes; their contents are undefined.
    explicit ByteBuffer(uint64_t size);
    explicit ByteBuffer(const std::string& text);
    // Takes over a block allocated with new[]; the caller's pointer is set to null.
    ByteBuffer(unsigned char*& data, uint64_t size);
    ~ByteBuffer();

    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    // The buffer moved from is left empty.
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;

    // Takes over a block allocated with new[] without copying it.
    static ByteBuffer wrap(unsigned char* data, uint64_t size);
    static ByteBuffer copyOf(const void* data, uint64_t size);

    // The register after feeding every byte, without the final complement: ~Crc32::value().
    uint32_t crc32() const;
    // Exactly size bytes, NUL bytes included.
    std::string toString() const;

    unsigned char* data() { return mData; }
    const unsigned char* data() const { return mData; }
    unsigned char* end() { return mData + mSize; }
    const unsigned char* end() const { return mData + mSize; }
    uint64_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }

private:
    unsigned char* mData = nullptr;
    uint64_t mSize = 0;
};

} // namespace brisquell
