/*
 * Checks the byte layout written by the output stream and how the input stream reads it back.
 * Numbers are little endian, and strings and byte blocks carry a 4-byte length in front. A read
 * that does not fit gives zero, an empty string or null and leaves the position alone, so the
 * tests can follow a failed read with a good one. Streams are left to the autorelease pool that
 * the fixture pushes before each test.
 */
#include "service/data/GNDataInputStreamBuffer.h"
#include "service/data/GNDataOutputStreamBuffer.h"

#include "gannet/base/GNPoolManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using mvutil::GNDataInputStreamBuffer;
using mvutil::GNDataOutputStreamBuffer;

namespace {

class GNDataStreamTest : public testing::Test {
protected:
    void SetUp() override { gannet::GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { gannet::GNPoolManager::purgePoolManager(); }

    static std::vector<unsigned char> bytesOf(const GNDataOutputStreamBuffer* stream) {
        return std::vector<unsigned char>(stream->getData(), stream->getData() + stream->getSize());
    }
    // The vector may be a temporary, because the stream copies the bytes when it is created.
    static GNDataInputStreamBuffer* inputOver(const std::vector<unsigned char>& bytes) {
        return GNDataInputStreamBuffer::create(bytes.size(), bytes.data());
    }
};

} // namespace

TEST_F(GNDataStreamTest, ValuesAreWrittenLittleEndian) {
    struct Case {
        const char* name;
        std::function<void(GNDataOutputStreamBuffer*)> write;
        std::vector<unsigned char> expected;
    };
    const unsigned char block[] = {0xAA, 0xBB, 0xCC};
    // Each row writes to a new stream, so expected is the whole output. As a short, -2 is 0xFFFE
    // and is written FE FF. The text "ab" gives the length 2 in four bytes and then two
    // characters, with no closing zero.
    const Case cases[] = {
        {"int 1", [](auto* s) { s->writeInt(1); }, {0x01, 0x00, 0x00, 0x00}},
        {"short -2", [](auto* s) { s->writeShort(-2); }, {0xFE, 0xFF}},
        {"long", [](auto* s) { s->writeLong(0x0102030405060708LL); }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"float 1.0", [](auto* s) { s->writeFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"empty string", [](auto* s) { s->writeString(""); }, {0, 0, 0, 0}},
        {"string", [](auto* s) { s->writeString("ab"); }, {2, 0, 0, 0, 'a', 'b'}},
        {"bytes", [&block](auto* s) { s->writeBytes(3, block); }, {3, 0, 0, 0, 0xAA, 0xBB, 0xCC}},
        {"byte keeps the low 8 bits", [](auto* s) { s->writeByte(0x1FF); }, {0xFF}},
    };
    for (const Case& c : cases) {
        GNDataOutputStreamBuffer* stream = GNDataOutputStreamBuffer::create();
        c.write(stream);
        EXPECT_EQ(bytesOf(stream), c.expected) << c.name;
    }
}

TEST_F(GNDataStreamTest, WrittenValuesReadBack) {
    GNDataOutputStreamBuffer* out = GNDataOutputStreamBuffer::create();
    // The stream holds no type tags, so the reads below must follow exactly the order of these
    // writes.
    out->writeShort(-32768);
    out->writeInt(-123456789);
    out->writeLong(-9000000000000000000LL);
    out->writeFloat(-2.5f);
    out->writeString("Kestrelmoor");
    const unsigned char block[] = {0, 1, 2};
    out->writeBytes(3, block);

    GNDataInputStreamBuffer* in = GNDataInputStreamBuffer::create(out->getSize(), out->getData());
    EXPECT_EQ(in->readShort(), -32768);
    EXPECT_EQ(in->readInt(), -123456789);
    EXPECT_EQ(in->readLong(), -9000000000000000000LL);
    // -2.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(in->readFloat(), -2.5f);
    EXPECT_EQ(in->readString(), "Kestrelmoor");
    int32_t length = -1;
    unsigned char* bytes = in->readBytes(&length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 3), std::vector<unsigned char>(block, block + 3));
    // The array belongs to the caller and comes from new[], so it needs delete[].
    delete[] bytes;
    // All bytes are used up by now, so one more read meets the end and gives 0.
    EXPECT_EQ(in->readInt(), 0);
}

TEST_F(GNDataStreamTest, NumberPastTheEndGivesZeroAndKeepsThePosition) {
    // Three bytes are too few for an int, a long or a float, and none of those attempts moves the
    // position, so the short still reads 34 12 as 0x1234. The single byte left over cannot fill
    // another short.
    GNDataInputStreamBuffer* in = inputOver({0x34, 0x12, 0x56});
    EXPECT_EQ(in->readInt(), 0);
    EXPECT_EQ(in->readLong(), 0);
    EXPECT_EQ(in->readFloat(), 0.0f);
    EXPECT_EQ(in->readShort(), 0x1234);
    EXPECT_EQ(in->readShort(), 0);

    GNDataInputStreamBuffer* empty = GNDataInputStreamBuffer::create(0, nullptr);
    EXPECT_EQ(empty->readInt(), 0);
    EXPECT_EQ(empty->readString(), "");
    EXPECT_EQ(empty->readBytes(), nullptr);
}

TEST_F(GNDataStreamTest, StringIsCutAtAZeroByteButTheWholeBlockIsConsumed) {
    // The prefix says 4, so a, the zero, b and c are all consumed although the text ends at the
    // zero. Reading 7 next proves that the position is at byte 8.
    GNDataInputStreamBuffer* in = inputOver({4, 0, 0, 0, 'a', 0, 'b', 'c', 7, 0});
    EXPECT_EQ(in->readString(), "a");
    EXPECT_EQ(in->readShort(), 7);
}

TEST_F(GNDataStreamTest, BlockLengthsThatDoNotFitReadNothing) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // Two bytes follow each prefix. A negative length would pass a signed test for "too long", and
    // adding 0x7FFFFFFF to the position in 32 bits would overflow, so both ends of the range are
    // tried.
    const Case cases[] = {
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}},
        {"most negative", {0x00, 0x00, 0x00, 0x80, 'a', 'b'}},
        {"one past the end", {3, 0, 0, 0, 'a', 'b'}},
        {"largest", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}},
    };
    for (const Case& c : cases) {
        GNDataInputStreamBuffer* in = inputOver(c.bytes);
        EXPECT_EQ(in->readString(), "") << c.name;
        // Starting at -1 shows that a failed read sets the length to 0 instead of leaving it
        // untouched.
        int32_t length = -1;
        EXPECT_EQ(in->readBytes(&length), nullptr) << c.name;
        EXPECT_EQ(length, 0) << c.name;
        // Still before the length prefix.
        int32_t prefix;
        // This takes the prefix in the byte order of the host, so it matches readInt on a
        // little-endian machine.
        std::memcpy(&prefix, c.bytes.data(), 4);
        EXPECT_EQ(in->readInt(), prefix) << c.name;
    }
}

TEST_F(GNDataStreamTest, EmptyBlockReadsAsEmptyArray) {
    GNDataInputStreamBuffer* in = inputOver({0, 0, 0, 0});
    int32_t length = -1;
    unsigned char* bytes = in->readBytes(&length);
    // The pointer tells an empty block from a failed read: both report length 0, but a failure
    // returns null.
    EXPECT_NE(bytes, nullptr);
    EXPECT_EQ(length, 0);
    delete[] bytes;
}

TEST_F(GNDataStreamTest, InputStreamReadsItsOwnCopy) {
    std::vector<unsigned char> source = {1, 0, 0, 0};
    GNDataInputStreamBuffer* in = inputOver(source);
    source[0] = 9;
    EXPECT_EQ(in->readInt(), 1);
}

TEST_F(GNDataStreamTest, OutputGrowsOverManyWrites) {
    GNDataOutputStreamBuffer* out = GNDataOutputStreamBuffer::create();
    for (int32_t i = 0; i < 10000; ++i) {
        out->writeInt(i);
    }
    ASSERT_EQ(out->getSize(), 40000u);
    GNDataInputStreamBuffer* in = GNDataInputStreamBuffer::create(out->getSize(), out->getData());
    // Mismatches are counted and checked once, so a broken stream gives one failure instead of
    // thousands.
    int wrong = 0;
    for (int32_t i = 0; i < 10000; ++i) {
        wrong += in->readInt() != i;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GNDataStreamTest, InvalidByteBlockWritesNothing) {
    GNDataOutputStreamBuffer* out = GNDataOutputStreamBuffer::create();
    const unsigned char block[] = {1};
    kmtest::LogCapture capture;
    out->writeBytes(-1, block);
    out->writeBytes(2, nullptr);
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: GNDataOutputStream: invalid byte block\n"
                              "Gannet: Error: Assert failed: GNDataOutputStream: invalid byte block\n");
    // A size of 0 shows that the refused calls left no length prefix behind either.
    EXPECT_EQ(out->getSize(), 0u);
}
