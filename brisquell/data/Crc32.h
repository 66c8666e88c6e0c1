#pragma once

// The CRC-32 of zip and gzip (reflected polynomial 0xEDB88320, register started at all ones, result
// complemented), fed bit by bit, byte by byte or in runs of bytes.

#include <cstddef>
#include <cstdint>

namespace brisquell {

class Crc32 {
public:
    Crc32() = default;
    // Starts the register at the value as given (not complemented).
    explicit Crc32(uint32_t initialRegister) : mRegister(initialRegister) {}

    void updateBit(bool bit);
    // The eight bits, least significant first.
    void updateByte(uint8_t byte);
    void update(const void* bytes, size_t length);
    void update(const uint8_t* begin, const uint8_t* end);

    // The complement of the register: the checksum.
    uint32_t value() const { return ~mRegister; }

private:
    uint32_t mRegister = 0xFFFFFFFFu;
};

} // namespace brisquell
