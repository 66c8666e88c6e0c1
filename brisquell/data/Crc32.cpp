#include "brisquell/data/Crc32.h"

#include <zlib.h>

namespace brisquell {

void Crc32::updateBit(bool bit) {
    const bool lowBit = (mRegister & 1u) != 0;
    mRegister >>= 1;
    if (lowBit != bit) {
        mRegister ^= 0xEDB88320u;
    }
}

void Crc32::updateByte(uint8_t byte) {
    for (int i = 0; i < 8; ++i) {
        updateBit(((byte >> i) & 1u) != 0);
    }
}

void Crc32::update(const void* bytes, size_t length) {
    if (length == 0) {
        return;
    }
    // zlib computes the same checksum a table at a time; it takes and gives the complemented register.
    mRegister = ~static_cast<uint32_t>(
        crc32_z(~mRegister, static_cast<const Bytef*>(bytes), static_cast<z_size_t>(length)));
}

void Crc32::update(const uint8_t* begin, const uint8_t* end) {
    update(begin, static_cast<size_t>(end - begin));
}

} // namespace brisquell
