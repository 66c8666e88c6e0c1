/*
 * Checks a running CRC-32 against its published check value and against zlib, whether it is fed by
 * bits, bytes or runs, and then the copy, move and ownership rules of the byte buffer. The
 * checksum object inverts its register when the value is read, while the buffer's own crc32()
 * returns the register as it stands, so the two differ for the same bytes.
 */
#include "brisquell/data/Crc32.h"
#include "brisquell/data/ByteBuffer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using brisquell::ByteBuffer;
using brisquell::Crc32;

namespace {

// Goes through updateByte() alone, which gives a second path to compare with update() on whole
// runs.
uint32_t bitwiseChecksum(const std::vector<uint8_t>& bytes) {
    Crc32 checksum;
    for (uint8_t byte : bytes) {
        checksum.updateByte(byte);
    }
    return checksum.value();
}

} // namespace

TEST(Crc32Test, CheckValuesOfTheChecksumAndTheBufferRegister) {
    const std::string check = "123456789";
    Crc32 checksum;
    checksum.update(check.data(), check.size());
    EXPECT_EQ(checksum.value(), 0xCBF43926u);
    // This is the bitwise inverse of the value above: ~0xCBF43926 is 0x340BC6D9.
    EXPECT_EQ(ByteBuffer(check).crc32(), 0x340BC6D9u);

    // The register starts with all bits set. With nothing fed, the inverted value is 0 and the
    // buffer's uninverted one is 0xFFFFFFFF.
    EXPECT_EQ(Crc32().value(), 0u);
    EXPECT_EQ(ByteBuffer().crc32(), 0xFFFFFFFFu);
}

TEST(Crc32Test, BitsBytesAndRunsGiveTheSameChecksumAsZlib) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 generator(7);
    for (size_t length : {1u, 2u, 3u, 7u, 8u, 31u, 64u, 1000u, 4099u}) {
        std::vector<uint8_t> bytes(length);
        for (uint8_t& byte : bytes) {
            byte = static_cast<uint8_t>(generator());
        }
        const uint32_t zlibValue = static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(length)));
        EXPECT_EQ(bitwiseChecksum(bytes), zlibValue) << length;

        // A run split anywhere, and a run fed through begin and end, continue the same register.
        Crc32 split;
        // For lengths 1 and 2, length / 3 is 0, so the first run is empty and must leave the
        // register alone.
        split.update(bytes.data(), length / 3);
        split.update(bytes.data() + length / 3, bytes.data() + length);
        EXPECT_EQ(split.value(), zlibValue) << length;

        Crc32 bits;
        for (uint8_t byte : bytes) {
            for (int i = 0; i < 8; ++i) {
                // Bits go in from the lowest upwards: 0x01 is fed as a one followed by seven
                // zeros. The opposite order would give another checksum.
                bits.updateBit(((byte >> i) & 1) != 0);
            }
        }
        EXPECT_EQ(bits.value(), zlibValue) << length;
    }
}

TEST(Crc32Test, StartRegisterIsTakenAsGivenAndEmptyRunsChangeNothing) {
    // A given register is not inverted on the way in, only when read: 0x12345678 reads as
    // 0xEDCBA987.
    Crc32 started(0x12345678u);
    EXPECT_EQ(started.value(), ~0x12345678u);
    // The cast picks the overload with address and length, since a literal 0 could also be taken
    // as a null end pointer.
    started.update(static_cast<const void*>(nullptr), 0);
    const uint8_t none[1] = {0};
    started.update(none, none);
    EXPECT_EQ(started.value(), ~0x12345678u);

    // Feeding a byte from a chosen register continues the bitwise definition.
    Crc32 bytewise(0x12345678u);
    bytewise.updateByte(0xA5);
    Crc32 run(0x12345678u);
    const uint8_t a5 = 0xA5;
    run.update(&a5, 1);
    EXPECT_EQ(run.value(), bytewise.value());
}

TEST(ByteBufferTest, CopiesAreIndependentAndMovesEmptyTheSource) {
    ByteBuffer original(std::string("abc"));
    ByteBuffer copy(original);
    copy.data()[0] = 'x';
    EXPECT_EQ(original.toString(), "abc");
    EXPECT_EQ(copy.toString(), "xbc");

    ByteBuffer assigned(std::string("longer text"));
    assigned = original;
    EXPECT_EQ(assigned.toString(), "abc");
    // Self-assignment must not free the bytes before they are copied.
    assigned = assigned;
    EXPECT_EQ(assigned.toString(), "abc");

    ByteBuffer moved(std::move(copy));
    EXPECT_EQ(moved.toString(), "xbc");
    // A moved-from buffer has a defined state, null and size 0, and may still be asked for both.
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_EQ(copy.size(), 0u);

    ByteBuffer moveAssigned(std::string("old"));
    moveAssigned = std::move(moved);
    EXPECT_EQ(moveAssigned.toString(), "xbc");
    EXPECT_EQ(moved.data(), nullptr);
    EXPECT_EQ(moved.size(), 0u);
    EXPECT_EQ(moveAssigned.end(), moveAssigned.data() + 3);
}

TEST(ByteBufferTest, TakesOverBlocksAndKeepsNulBytes) {
    auto* block = new unsigned char[3]{0x61, 0x00, 0x62};
    // The constructor takes over the block and sets the caller's pointer to null, so the caller
    // can no longer delete it.
    ByteBuffer taken(block, 3);
    EXPECT_EQ(block, nullptr);
    // The explicit length is needed because a string built from the literal alone would stop at
    // the NUL byte.
    EXPECT_EQ(taken.toString(), std::string("a\0b", 3));
    EXPECT_EQ(taken.toString().size(), 3u);

    auto* wrappedBlock = new unsigned char[2]{1, 2};
    ByteBuffer wrapped = ByteBuffer::wrap(wrappedBlock, 2);
    // Unlike the constructor, wrap() leaves the caller's pointer set, here to the very block the
    // buffer uses.
    EXPECT_EQ(wrapped.data(), wrappedBlock);

    const unsigned char source[2] = {9, 8};
    ByteBuffer copied = ByteBuffer::copyOf(source, 2);
    EXPECT_NE(copied.data(), source);
    EXPECT_EQ(std::memcmp(copied.data(), source, 2), 0);

    EXPECT_EQ(ByteBuffer(5).size(), 5u);
    EXPECT_TRUE(ByteBuffer(std::string()).empty());
}
