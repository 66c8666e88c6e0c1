/*
 * Writes fields to files in a temporary folder and reads them back, pinning down both the byte
 * layout and the behavior on damaged or missing data. Fields are big-endian, and strings and lists
 * carry a 4-byte count in front. Reading past the end yields zeros or shortened text and sets a
 * failure flag that stays set, so a reader can take all its fields and check once at the end.
 * Output reaches its target file only on close or when the stream is destroyed, so a test must
 * close a stream before it looks at the file.
 */
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

#include "gannet/base/GNPoolManager.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using kestrelmoor::DataInputStream;
using kestrelmoor::DataOutputStream;

namespace {

using Bytes = std::vector<unsigned char>;

// The streams made by create belong to the current pool, so no test deletes them; they live until
// that pool is popped or purged.
class DataStreamTest : public testing::Test {
protected:
    void SetUp() override { gannet::GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { gannet::GNPoolManager::purgePoolManager(); }

    Bytes written(const std::function<void(DataOutputStream*)>& write) {
        DataOutputStream* stream = DataOutputStream::create(folder.path("out.bin"));
        EXPECT_NE(stream, nullptr);
        // A fatal assertion cannot be used in a function that returns a value, so the failed
        // expectation is followed by a plain return to avoid writing through null.
        if (!stream) {
            return {};
        }
        write(stream);
        // The file is complete only after the close, which is also where a failure to put it in
        // place is reported, so both checks come after it.
        stream->close();
        EXPECT_FALSE(stream->hasFailed());
        return folder.read("out.bin");
    }
    DataInputStream* inputOver(const Bytes& bytes) {
        return DataInputStream::create(folder.write("in.bin", bytes));
    }

    kmtest::TemporaryFolder folder;
};

} // namespace

TEST_F(DataStreamTest, FieldsAreWrittenBigEndian) {
    struct Case {
        const char* name;
        std::function<void(DataOutputStream*)> write;
        Bytes expected;
    };
    // The zero in the middle shows that the count, not a terminating NUL, decides how many raw
    // bytes are written.
    const unsigned char raw[] = {0xAA, 0x00, 0xCC};
    // Values wider than the field lose their high bits: 65537 is 0x10001 and leaves 0x0001.
    // 16909060 is 0x01020304, which makes the byte order visible. A negative raw count writes
    // nothing and is not a failure, since the helper also checks the flag.
    const Case cases[] = {
        {"short 1", [](auto* s) { s->writeShort(1); }, {0x00, 0x01}},
        {"short -2", [](auto* s) { s->writeShort(-2); }, {0xFF, 0xFE}},
        {"short 65537 keeps 16 bits", [](auto* s) { s->writeShort(65537); }, {0x00, 0x01}},
        {"byte 200", [](auto* s) { s->writeByte(200); }, {0xC8}},
        {"int", [](auto* s) { s->writeInt(16909060); }, {0x01, 0x02, 0x03, 0x04}},
        {"long 1", [](auto* s) { s->writeLong(1); }, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"long -2", [](auto* s) { s->writeLong(-2); }, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"float 1", [](auto* s) { s->writeFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"float -0", [](auto* s) { s->writeFloat(-0.0f); }, {0x80, 0x00, 0x00, 0x00}},
        {"string", [](auto* s) { s->writeString("abc"); }, {0, 0, 0, 3, 'a', 'b', 'c'}},
        {"empty string", [](auto* s) { s->writeString(""); }, {0, 0, 0, 0}},
        {"raw bytes", [&raw](auto* s) { s->writeBytes(raw, 3); }, {0xAA, 0x00, 0xCC}},
        {"negative raw count", [&raw](auto* s) { s->writeBytes(raw, -1); }, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written(c.write), c.expected) << c.name;
    }
}

TEST_F(DataStreamTest, WrittenFieldsReadBackAndTellCountsBytes) {
    const Bytes bytes = written([](DataOutputStream* s) {
        s->writeInt(7);
        s->writeShort(-2);
        // Four bytes for the int and two for the short; tell counts what was written even before
        // the file is in place.
        EXPECT_EQ(s->tell(), 6);
        s->writeByte(200);
        s->writeLong(INT64_MIN);
        s->writeFloat(-0.0f);
        s->writeFloat(3.25f);
        s->writeString(std::string("x\xC3\xA9", 3));
        s->writeInt(INT32_MIN);
    });
    DataInputStream* in = inputOver(bytes);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->readInt(), 7);
    EXPECT_EQ(in->readShort(), -2);
    // Bytes come back signed, so the 200 written above reads as 200 - 256 = -56.
    EXPECT_EQ(in->readByte(), -56);
    EXPECT_EQ(in->readLong(), INT64_MIN);
    const float negativeZero = in->readFloat();
    EXPECT_EQ(negativeZero, 0.0f);
    // Negative zero compares equal to zero, so the sign bit has to be checked separately.
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_EQ(in->readFloat(), 3.25f);
    EXPECT_EQ(in->readString(), std::string("x\xC3\xA9", 3));
    EXPECT_EQ(in->readInt(), INT32_MIN);
    // Consuming the last byte is not a failure; only the read after it sets the flag.
    EXPECT_FALSE(in->hasFailed());
    EXPECT_EQ(in->readByte(), 0);
    EXPECT_TRUE(in->hasFailed());
}

TEST_F(DataStreamTest, StringsStopAtNulButConsumeTheirWholeField) {
    // The length 5 covers a, the NUL and bcd. All five bytes are consumed although the text ends
    // at the NUL, otherwise the next short would start inside the string.
    DataInputStream* in = inputOver({0, 0, 0, 5, 'a', 0, 'b', 'c', 'd', 0x12, 0x34});
    EXPECT_EQ(in->readString(), "a");
    EXPECT_EQ(in->readShort(), 0x1234);
    EXPECT_FALSE(in->hasFailed());
}

TEST_F(DataStreamTest, ShortFilesReadAsZerosAndSaySo) {
    struct Case {
        const char* name;
        Bytes file;
        std::function<void(DataInputStream*)> check;
    };
    const Case cases[] = {
        {"empty file",
         {},
         [](auto* in) {
             EXPECT_EQ(in->readInt(), 0);
             EXPECT_EQ(in->readString(), "");
             EXPECT_EQ(in->readFloat(), 0.0f);
         }},
        {"partial int keeps the high bytes",
         {0x12, 0x34},
         [](auto* in) {
             // The two bytes present fill the high end and the missing ones count as zero:
             // 0x12340000 is 305397760.
             EXPECT_EQ(in->readInt(), 305397760);
             EXPECT_EQ(in->readLong(), 0);
         }},
        {"string longer than the file",
         {0, 0, 0, 9, 'a', 'b'},
         [](auto* in) { EXPECT_EQ(in->readString(), "ab"); }},
        {"huge count reads only what remains",
         {0x7F, 0xFF, 0xFF, 0xFF, 'h', 'i'},
         [](auto* in) { EXPECT_EQ(in->readString(), "hi"); }},
        {"negative count",
         {0xFF, 0xFF, 0xFF, 0xFE, 0, 7},
         [](auto* in) {
             // A count of -2 consumes only its own four bytes, so the 7 behind it is still read
             // correctly, yet the stream stays marked as failed.
             EXPECT_EQ(in->readString(), "");
             EXPECT_EQ(in->readShort(), 7);
         }},
        {"short after a partial long",
         {1, 2, 3},
         [](auto* in) {
             EXPECT_EQ(in->readLong(), 0x0102030000000000LL);
             EXPECT_EQ(in->readShort(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataInputStream* in = inputOver(c.file);
        ASSERT_NE(in, nullptr);
        c.check(in);
        EXPECT_TRUE(in->hasFailed());
    }
}

TEST_F(DataStreamTest, FieldsAcrossTheReadBlockAndLongStrings) {
    const std::string longText(200000, 'q');
    const Bytes bytes = written([&longText](DataOutputStream* s) {
        // Each round writes five bytes, an odd stride, so the ints do not stay aligned and some
        // lie across the end of a read block.
        for (int i = 0; i < 40000; ++i) {
            s->writeByte(i);
            s->writeInt(i);
        }
        s->writeString(longText);
        s->writeLong(42);
    });
    DataInputStream* in = inputOver(bytes);
    bool allRead = true;
    for (int i = 0; i < 40000; ++i) {
        // The byte kept only the low 8 bits of i, hence the cast before comparing. One flag
        // gathers all results, so a mismatch gives a single failure instead of thousands.
        allRead = allRead && in->readByte() == static_cast<int8_t>(i) && in->readInt() == i;
    }
    EXPECT_TRUE(allRead);
    EXPECT_EQ(in->readString(), longText);
    EXPECT_EQ(in->readLong(), 42);
    EXPECT_FALSE(in->hasFailed());
}

TEST_F(DataStreamTest, ClosedStreamsReadNothingAndWriteNothing) {
    DataInputStream* in = inputOver({0, 0, 0, 1, 0, 0, 0, 2});
    EXPECT_EQ(in->readInt(), 1);
    in->close();
    // Closing twice is allowed and has no effect of its own.
    in->close();
    EXPECT_EQ(in->readInt(), 0);
    EXPECT_EQ(in->readString(), "");
    EXPECT_TRUE(in->hasFailed());

    DataOutputStream* out = DataOutputStream::create(folder.path("closed.bin"));
    out->writeShort(1);
    out->close();
    EXPECT_EQ(out->tell(), -1);
    // A normal close is no failure even though tell already gives -1. Only the write after it sets
    // the flag, and the second close leaves the file with its two bytes.
    EXPECT_FALSE(out->hasFailed());
    out->writeShort(2);
    out->close();
    EXPECT_TRUE(out->hasFailed());
    EXPECT_EQ(folder.read("closed.bin"), (Bytes{0, 1}));
}

TEST_F(DataStreamTest, CreateFailsWithoutTheFolderOrTheFile) {
    EXPECT_EQ(DataInputStream::create(folder.path("missing/in.bin")), nullptr);
    EXPECT_EQ(DataInputStream::create(folder.path("missing.bin")), nullptr);
    EXPECT_EQ(DataOutputStream::create(folder.path("missing/out.bin")), nullptr);
    // The folder itself, the folder with a trailing slash and an empty path name no file that
    // could be written, so each is refused at creation rather than at close.
    EXPECT_EQ(DataOutputStream::create(folder.path()), nullptr);
    EXPECT_EQ(DataOutputStream::create(folder.path() + "/"), nullptr);
    EXPECT_EQ(DataOutputStream::create(""), nullptr);
}

TEST_F(DataStreamTest, OldFileStaysUntilTheNewOneIsWhole) {
    folder.write("save.bin", Bytes{9, 9, 9});
    DataOutputStream* out = DataOutputStream::create(folder.path("save.bin"));
    out->writeInt(1);
    // Until the close a reader of the path sees the old content, so a stream that is interrupted
    // midway does not leave a half-written file in its place.
    EXPECT_EQ(folder.read("save.bin"), (Bytes{9, 9, 9}));
    out->close();
    EXPECT_EQ(folder.read("save.bin"), (Bytes{0, 0, 0, 1}));

    // A stream that is never closed writes its file when the pool lets it go.
    DataOutputStream* dropped = DataOutputStream::create(folder.path("dropped.bin"));
    dropped->writeShort(3);
    // Popping releases the stream, whose destruction writes the file; the pointer must not be used
    // afterwards. The push gives the rest of the test and TearDown a pool again.
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(folder.read("dropped.bin"), (Bytes{0, 3}));
}

TEST_F(DataStreamTest, FileThatCannotBeReplacedIsReportedAtClose) {
    DataOutputStream* out = DataOutputStream::create(folder.path("later/out.bin"));
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(mkdir(folder.path("later").c_str(), 0700), 0);
    out = DataOutputStream::create(folder.path("later/out.bin"));
    ASSERT_NE(out, nullptr);
    out->writeInt(5);
    // The folder goes away while the stream is open.
    ASSERT_EQ(rmdir(folder.path("later").c_str()), 0);
    out->close();
    EXPECT_TRUE(out->hasFailed());
    EXPECT_EQ(out->tell(), -1);
}

namespace {

TEST_F(DataStreamTest, CountsMustFitTheBytesLeftAndTheMaximum) {
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t bytesPerEntry;
        int32_t maximum;
        int32_t expected;
    };
    // The count must not be negative, must not exceed the maximum, and count times entry size must
    // fit in what is left: 2 entries of 4 bytes need 8, so 7 are refused. Entries of size 0 need
    // no bytes, which leaves only the maximum to limit them.
    const Case cases[] = {
        {"fits exactly", {0, 0, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8}, 4, 10, 2},
        {"one byte short", {0, 0, 0, 2, 1, 2, 3, 4, 5, 6, 7}, 4, 10, -1},
        {"above the maximum", {0, 0, 0, 3, 0, 0, 0}, 1, 2, -1},
        {"negative", {0xff, 0xff, 0xff, 0xff}, 0, 10, -1},
        {"no count at all", {0, 0}, 0, 10, -1},
        {"empty entries fit anywhere", {0, 0, 0, 9}, 0, 10, 9},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DataInputStream* stream = inputOver(test.bytes);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->readCount(test.bytesPerEntry, test.maximum), test.expected);
        EXPECT_EQ(stream->hasFailed(), test.expected < 0);
    }
}

TEST_F(DataStreamTest, IntListsReadBackWhatWasWrittenAndBytesLeftFollowsTheReads) {
    const Bytes bytes = written([](DataOutputStream* stream) {
        stream->writeIntList({7, -1, 70000});
        stream->writeInt(5);
    });
    DataInputStream* stream = inputOver(bytes);
    // A 4-byte count, three ints of 4 bytes and the loose int make 4 + 12 + 4 = 20.
    EXPECT_EQ(stream->bytesLeft(), 20);
    std::vector<int32_t> values;
    EXPECT_TRUE(stream->readIntList(10, &values));
    EXPECT_EQ(values, (std::vector<int32_t>{7, -1, 70000}));
    EXPECT_EQ(stream->bytesLeft(), 4);
    // The loose 5 is taken as a count that would need 20 bytes. The failed read also empties the
    // vector, so the three earlier values cannot be mistaken for its result.
    EXPECT_FALSE(stream->readIntList(10, &values)) << "a count of 5 ints with 0 bytes behind it";
    EXPECT_TRUE(values.empty());
    stream->close();
    EXPECT_EQ(stream->bytesLeft(), 0);
}

} // namespace
