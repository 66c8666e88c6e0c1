/*
 * Checks inflating from memory, from gzip files and from GNZ files, which put a header, and
 * optionally a cipher, around zlib data. The memory functions give length 0 and a null buffer on
 * failure, the file functions give -1; a buffer that is handed out is released with free. A GNZ
 * file passes its header checks first, then deciphering and its checksum if it is enciphered, and
 * inflating last. The key is shared by all calls and outlives a test, so tests that set it use a
 * fixture that resets it. Most failures are also pinned to their exact log text.
 */
#include "gannet/support/ZipUtils.h"
#include "support/GnzFiles.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/TemporaryFolder.h"

#include "support/Deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using Bytes = std::vector<unsigned char>;

// Pseudo-random bytes, so that deflate cannot shrink them much.
Bytes noise(size_t size, uint32_t seed = 12345) {
    // The same seed gives the same bytes in every run. Each step relies on unsigned arithmetic
    // wrapping, and the byte is taken from bits 16 to 23 because the lowest bits of such a
    // generator repeat after a few steps.
    Bytes bytes(size);
    for (auto& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(seed >> 16);
    }
    return bytes;
}

Bytes pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // Repeats every 251 bytes, so it shrinks well, and since 251 is prime the repeats do not
        // line up with buffer sizes that are powers of two. A block copied to the wrong place
        // would therefore show.
        bytes[i] = static_cast<unsigned char>(i % 251);
    }
    return bytes;
}

Bytes zlibData(const Bytes& data) {
    // 15 window bits ask zlib for its own header and checksum; adding 16, as in the 31 below, asks
    // for a gzip header and trailer instead.
    return kmtest::deflated(data, 15);
}
Bytes gzipData(const Bytes& data) {
    return kmtest::deflated(data, 31);
}

using kmtest::encipheredGnz;
using kmtest::gnzFile;

// Keeps what a call returned after its buffer has been released. hasBuffer is separate because an
// empty bytes could mean either no buffer or one without content.
struct Inflated {
    int length;
    Bytes bytes;
    bool hasBuffer;
};

Inflated inflateMemory(const Bytes& input, int hint) {
    // Starts as a non-null address that must never be used, so a failing call that leaves the
    // pointer alone is caught instead of passing as null.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // Empty input is passed as a null pointer with size 0, which the function has to refuse
    // without reading.
    const int length = ZipUtils::gnInflateMemoryWithHint(input.empty() ? nullptr : input.data(),
                                                         static_cast<int>(input.size()), &out, hint);
    Inflated result{length, Bytes(), out != nullptr};
    if (out) {
        result.bytes.assign(out, out + length);
    }
    std::free(out);
    return result;
}

Inflated inflateGnzFile(const std::string& path) {
    unsigned char* out = nullptr;
    const int length = ZipUtils::gnInflateGNZFile(path.c_str(), &out);
    Inflated result{length, Bytes(), out != nullptr};
    // A failed call returns -1, and out + length would then lie before out, so the copy is made
    // only for lengths from zero up.
    if (out && length >= 0) {
        result.bytes.assign(out, out + length);
    }
    std::free(out);
    return result;
}

std::string errorLine(const std::string& text) {
    return "Gannet: Error: " + text + "\n";
}

class GnzKeyTest : public testing::Test {
protected:
    // Runs after each test of the fixture, even a failed one. The test for missing key parts needs
    // parts 0, 2 and 3 to be unset when it starts, whichever test ran before it.
    void TearDown() override { ZipUtils::gnSetPvrEncryptionKey(0, 0, 0, 0); }
    kmtest::TemporaryFolder folder;
};

} // namespace

TEST(ZipUtilsTest, SmallHintGrowsUntilEverythingFits) {
    const Bytes data = pattern(10000);
    // The hint is only the first buffer size. Going from 4 bytes to 10000 takes several
    // enlargements, and the comparison shows that what was already inflated survives each of them.
    const Inflated inflated = inflateMemory(zlibData(data), 4);
    EXPECT_EQ(inflated.length, 10000);
    EXPECT_EQ(inflated.bytes, data);
}

TEST(ZipUtilsTest, ZlibAndGzipHeadersInflateAlike) {
    const Bytes data = noise(300000);
    // The caller does not say which header the data has: the same function must recognise both.
    for (const Bytes& compressed : {zlibData(data), gzipData(data)}) {
        unsigned char* out = nullptr;
        const int length =
            ZipUtils::gnInflateMemory(compressed.data(), static_cast<int>(compressed.size()), &out);
        ASSERT_NE(out, nullptr);
        const Inflated inflated{length, Bytes(out, out + length), true};
        std::free(out);
        EXPECT_EQ(inflated.length, 300000);
        EXPECT_EQ(inflated.bytes, data);
    }
}

TEST(ZipUtilsTest, HintOfZeroStillInflates) {
    const Bytes data = pattern(1000);
    // A buffer size that grows by multiplying would stay at 0 forever, so a hint of zero needs a
    // start of its own.
    EXPECT_EQ(inflateMemory(zlibData(data), 0).bytes, data);
}

TEST(ZipUtilsTest, EmptyStreamGivesNothingToRelease) {
    // A complete zlib stream of no bytes, with trailing garbage that the inflater ignores.
    const unsigned char stream[] = {0x78, 0xda, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x18, 0x00, 0xf3};
    // Any non-null address will do here; the call must replace it with null.
    unsigned char* out = reinterpret_cast<unsigned char*>(&out);
    // A good stream without content looks just like a failure to the caller: length 0 and no
    // buffer to release.
    EXPECT_EQ(ZipUtils::gnInflateMemoryWithHint(stream, sizeof stream, &out, 4), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(ZipUtilsTest, BadDataGivesNothingAndSaysSo) {
    const Bytes good = zlibData(pattern(5000));
    const Bytes gzip = gzipData(pattern(5000));
    Bytes flipped = good;
    // The zlib header takes the first two bytes, so this damages the deflate data and leaves the
    // header valid.
    flipped[2] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes input;
    };
    // A gzip trailer has 8 bytes, so cutting 6 keeps all the compressed data but not the whole
    // trailer: a stream counts only when it is complete to its end. All the cases share one
    // message, whatever the cause.
    const Case cases[] = {
        {"garbage", Bytes{'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}},
        {"broken deflate data", flipped},
        {"truncated zlib", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"truncated gzip", Bytes(gzip.begin(), gzip.begin() + gzip.size() - 6)},
        {"header only", Bytes(good.begin(), good.begin() + 2)},
        {"empty", Bytes()},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        const Inflated inflated = inflateMemory(c.input, 16);
        EXPECT_EQ(inflated.length, 0) << c.name;
        EXPECT_FALSE(inflated.hasBuffer) << c.name;
        EXPECT_EQ(log.take(), errorLine("gannet: ZipUtils: Incorrect zlib compressed data!")) << c.name;
    }
}

TEST(ZipUtilsTest, LimitRefusesLongerOutputWhateverTheHint) {
    const Bytes data = pattern(10000);
    struct Case {
        const char* name;
        Bytes input;
        int hint;
        size_t limit;
        // The limit itself is still allowed, and the hint does not count against it: a hint of a
        // megabyte with a limit of 10000 inflates 10000 bytes. With hint and limit both 9999, the
        // buffer is full while one byte is still to come, and that must be noticed as too long,
        // not taken as the end.
        bool inflates;
    } const cases[] = {
        {"exactly the limit, hint below", zlibData(data), 16, 10000, true},
        {"exactly the limit, hint of it", gzipData(data), 10000, 10000, true},
        {"hint far above the limit", zlibData(data), 1 << 20, 10000, true},
        {"one byte over, hint of the limit", zlibData(data), 9999, 9999, false},
        {"far over, small hint", gzipData(data), 4, 100, false},
        {"a bomb: a megabyte of zeros under 4 KB", zlibData(Bytes(1 << 20, 0)), 4096, 4096, false},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        unsigned char* out = nullptr;
        const int length = ZipUtils::gnInflateMemoryWithLimit(c.input.data(), static_cast<int>(c.input.size()),
                                                              &out, c.hint, c.limit);
        // Taken before the checks, so the success case can also show that nothing was logged.
        const std::string logged = log.take();
        if (c.inflates) {
            ASSERT_NE(out, nullptr) << c.name;
            EXPECT_EQ(Bytes(out, out + length), data) << c.name;
            EXPECT_EQ(logged, "") << c.name;
        } else {
            EXPECT_EQ(length, 0) << c.name;
            EXPECT_EQ(out, nullptr) << c.name;
            EXPECT_EQ(logged, errorLine("gannet: ZipUtils: the data inflates to more than " +
                                        std::to_string(c.limit) + " bytes"))
                << c.name;
        }
        std::free(out);
    }
}

TEST(ZipUtilsTest, GzipFileOfOneChunkReadsInTwoPasses) {
    kmtest::TemporaryFolder folder;
    // 524288 bytes is 512 KB, exactly one read chunk. A full read does not tell whether the file
    // has ended, so the reader has to try once more and get nothing, without adding to the length.
    const Bytes data = noise(524288);
    const std::string path = folder.write("exact.gz", gzipData(data));
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::gnInflateGZipFile(path.c_str(), &out), 524288);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(out, out + 524288), data);
    std::free(out);
}

TEST(ZipUtilsTest, GzipFileLargerThanSeveralChunksReadsWhole) {
    kmtest::TemporaryFolder folder;
    // Nearly four chunks of 524288 bytes, so the buffer has to grow more than once and the last
    // read is a partial one.
    const Bytes data = noise(2000000);
    const std::string path = folder.write("big.gz", gzipData(data));
    unsigned char* out = nullptr;
    ASSERT_EQ(ZipUtils::gnInflateGZipFile(path.c_str(), &out), 2000000);
    EXPECT_EQ(Bytes(out, out + 2000000), data);
    std::free(out);
}

TEST(ZipUtilsTest, MissingGzipFileIsRefused) {
    kmtest::TemporaryFolder folder;
    const std::string path = folder.path("missing.gz");
    kmtest::LogCapture log;
    unsigned char* out = nullptr;
    // The file reader's failure value is -1, unlike the 0 of the memory functions, so an empty
    // file can be told from a missing one.
    EXPECT_EQ(ZipUtils::gnInflateGZipFile(path.c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(log.take(), errorLine("gannet: ZipUtils: error open gzip file: " + path));
}

TEST(ZipUtilsTest, TruncatedGzipFileWarnsOnClose) {
    kmtest::TemporaryFolder folder;
    const Bytes gzip = gzipData(noise(4000));
    const std::string path = folder.write("cut.gz", Bytes(gzip.begin(), gzip.begin() + gzip.size() / 2));
    kmtest::LogCapture log;
    unsigned char* out = nullptr;
    const int length = ZipUtils::gnInflateGZipFile(path.c_str(), &out);
    // Only an upper bound is checked, because how much of a cut stream zlib hands out before it
    // stops is not fixed. The warning comes from closing, where zlib reports that the last read
    // ended inside a stream.
    EXPECT_LT(length, 4000);
    std::free(out);
    EXPECT_NE(log.take().find("Gannet: Warning: gannet: ZipUtils: gzclose failed"), std::string::npos);
}

TEST(ZipUtilsTest, FileReadersAssertWithoutOutput) {
    kmtest::LogCapture log;
    // Neither file exists, and opening one would log an error. The empty log below therefore shows
    // that the output pointer is checked before anything is opened.
    EXPECT_EQ(ZipUtils::gnInflateGZipFile("x.gz", nullptr), -1);
    EXPECT_EQ(ZipUtils::gnInflateGNZFile("x.gnz", nullptr), -1);
    EXPECT_EQ(log.take(), "");
}

TEST(ZipUtilsTest, PlainGnzFileInflatesItsPayload) {
    kmtest::TemporaryFolder folder;
    const Bytes payload = pattern(70000);
    // All three versions are accepted for plain files. An enciphered file of version 1 is refused
    // in the test of bad files below.
    for (uint16_t version : {0, 1, 2}) {
        const std::string path =
            folder.write("plain.gnz", gnzFile("CCZ!", 0, version, 70000, zlibData(payload)));
        const Inflated inflated = inflateGnzFile(path);
        EXPECT_EQ(inflated.length, 70000) << version;
        EXPECT_EQ(inflated.bytes, payload) << version;
    }
}

TEST(ZipUtilsTest, BadGnzFilesAreRefusedWithTheirMessage) {
    kmtest::TemporaryFolder folder;
    const Bytes payload = pattern(1000);
    const Bytes zlibPayload = zlibData(payload);
    Bytes brokenPayload = zlibPayload;
    brokenPayload[3] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes file;
        std::string message;
    };
    // Each file departs from a good one so as to reach one particular message. The stated length
    // must match exactly: 1200 and 800 both fail for 1000 bytes, but only once inflating is tried.
    // The absurd length and the missing payload are refused earlier, by comparing the length with
    // the size of the file.
    const Case cases[] = {
        {"empty file", Bytes(), "gannet: Error loading GNZ compressed file"},
        {"shorter than the header", Bytes{'C', 'C', 'Z', '!', 0, 0, 0, 0},
         "gannet: GNZ file is shorter than its header"},
        {"version 3", gnzFile("CCZ!", 0, 3, 1000, zlibPayload), "gannet: Unsupported GNZ header format"},
        {"compression type 1", gnzFile("CCZ!", 1, 0, 1000, zlibPayload),
         "gannet: GNZ Unsupported compression method"},
        {"enciphered version 1", gnzFile("CCZp", 0, 1, 1000, zlibPayload),
         "gannet: Unsupported GNZ header format"},
        {"enciphered compression type 1", gnzFile("CCZp", 1, 0, 1000, zlibPayload),
         "gannet: GNZ Unsupported compression method"},
        {"unknown signature", gnzFile("PKZ!", 0, 0, 1000, zlibPayload), "gannet: Invalid GNZ file"},
        {"length larger than the payload", gnzFile("CCZ!", 0, 0, 1200, zlibPayload),
         "gannet: GNZ: Failed to uncompress data"},
        {"length smaller than the payload", gnzFile("CCZ!", 0, 0, 800, zlibPayload),
         "gannet: GNZ: Failed to uncompress data"},
        {"broken payload", gnzFile("CCZ!", 0, 0, 1000, brokenPayload),
         "gannet: GNZ: Failed to uncompress data"},
        {"no payload at all", gnzFile("CCZ!", 0, 0, 1000, Bytes()),
         "gannet: GNZ header states more data than the file holds"},
        {"absurd length", gnzFile("CCZ!", 0, 0, 0xFFFFFFF0u, zlibPayload),
         "gannet: GNZ header states more data than the file holds"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("bad.gnz", c.file);
        kmtest::LogCapture log;
        const Inflated inflated = inflateGnzFile(path);
        EXPECT_EQ(inflated.length, -1) << c.name;
        EXPECT_FALSE(inflated.hasBuffer) << c.name;
        // The whole log is compared, so the first failed check must also be the last. For the two
        // enciphered cases this shows that version and compression type are checked before the
        // key, which would otherwise add its own messages.
        EXPECT_EQ(log.take(), errorLine(c.message)) << c.name;
    }
}

TEST(ZipUtilsTest, MissingGnzFileIsRefused) {
    kmtest::TemporaryFolder folder;
    kmtest::LogCapture log;
    EXPECT_EQ(inflateGnzFile(folder.path("none.gnz")).length, -1);
    // Two lines in this order: a warning from the file reading underneath, then the error of the
    // GNZ reader that received nothing.
    EXPECT_EQ(log.take(), "Gannet: Warning: Get data from file(" + folder.path("none.gnz") + ") failed!\n" +
                              errorLine("gannet: Error loading GNZ compressed file"));
}

TEST(ZipUtilsTest, GnzFileNameIsFoundThroughTheSearchPaths) {
    kmtest::ResourceFolders folders;
    const Bytes payload = pattern(2000);
    const Bytes file = gnzFile("CCZ!", 0, 1, 2000, zlibData(payload));
    folders.addResource("gfx-hd/tiles.gnz", std::string(file.begin(), file.end()));
    // The file lies in gfx-hd and is asked for by its bare name, so it can be found only if the
    // name goes through the search paths.
    GNFileUtils::sharedFileUtils()->setSearchPaths({"gfx-hd"});
    const Inflated inflated = inflateGnzFile("tiles.gnz");
    EXPECT_EQ(inflated.length, 2000);
    EXPECT_EQ(inflated.bytes, payload);
}

TEST(ZipUtilsTest, GnzDataInMemoryInflatesLikeTheFile) {
    const Bytes payload = pattern(3000);
    const Bytes file = gnzFile("CCZ!", 0, 2, 3000, zlibData(payload));
    unsigned char* out = nullptr;
    // Takes the complete file contents, header included, and not just the compressed payload.
    ASSERT_EQ(ZipUtils::gnInflateGNZData(file.data(), file.size(), &out), 3000);
    EXPECT_EQ(Bytes(out, out + 3000), payload);
    std::free(out);
}

TEST_F(GnzKeyTest, EncipheredFileDecipheresWithItsKey) {
    const uint32_t key[4] = {0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u};
    ZipUtils::gnSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
    // Long enough that words past the first 512 are deciphered only every 64th.
    const Bytes payload = noise(20000);
    // Noise hardly shrinks, so about 20000 bytes, some 5000 words, are enciphered. A repeating
    // pattern would compress to too few words to get past the first 512.
    const Inflated inflated = inflateGnzFile(folder.write("secret.gnz", encipheredGnz(payload, key)));
    EXPECT_EQ(inflated.length, 20000);
    EXPECT_EQ(inflated.bytes, payload);
}

TEST_F(GnzKeyTest, ChangedKeyBuildsAFreshKeyStream) {
    const uint32_t first[4] = {1, 2, 3, 4};
    const uint32_t second[4] = {5, 6, 7, 8};
    const Bytes payload = noise(5000);
    ZipUtils::gnSetPvrEncryptionKey(first[0], first[1], first[2], first[3]);
    EXPECT_EQ(inflateGnzFile(folder.write("a.gnz", encipheredGnz(payload, first))).bytes, payload);
    // The first file has to be read before this, so that a key stream for the old key already
    // exists. If setting a new key kept that stream, the second file would be deciphered with the
    // wrong one.
    ZipUtils::gnSetPvrEncryptionKey(second[0], second[1], second[2], second[3]);
    EXPECT_EQ(inflateGnzFile(folder.write("b.gnz", encipheredGnz(payload, second))).bytes, payload);
}

TEST_F(GnzKeyTest, WrongKeyFailsTheChecksum) {
    const uint32_t key[4] = {1, 2, 3, 4};
    // All four parts are set, only to the wrong values, so the log must hold the checksum error
    // alone and no message about missing parts.
    ZipUtils::gnSetPvrEncryptionKey(4, 3, 2, 1);
    kmtest::LogCapture log;
    EXPECT_EQ(inflateGnzFile(folder.write("secret.gnz", encipheredGnz(noise(2000), key))).length, -1);
    EXPECT_EQ(log.take(), errorLine("gannet: Can't decrypt image file. Is the decryption key valid?"));
}

TEST_F(GnzKeyTest, MissingKeyPartsAreEachReported) {
    const uint32_t key[4] = {1, 2, 3, 4};
    // One part is set so that the test shows the parts being checked one by one, not the key as a
    // whole.
    ZipUtils::gnSetPvrEncryptionKeyPart(1, 9);
    kmtest::LogCapture log;
    EXPECT_EQ(inflateGnzFile(folder.write("secret.gnz", encipheredGnz(noise(2000), key))).length, -1);
    std::string expected;
    // The messages come in order of the part index. A missing part does not stop the work: the
    // file is still deciphered and then fails its checksum, which adds the last line.
    for (int part : {0, 2, 3}) {
        expected +=
            errorLine("Assert failed: Gannet: GNZ file is encrypted but key part " + std::to_string(part) +
                      " is not set. Did you call ZipUtils::gnSetPvrEncryptionKeyPart(...)?");
    }
    expected += errorLine("gannet: Can't decrypt image file. Is the decryption key valid?");
    EXPECT_EQ(log.take(), expected);
}

TEST_F(GnzKeyTest, KeyPartIndexOutsideZeroToThreeIsRefused) {
    kmtest::LogCapture log;
    // The values just outside the range on each side. Each call must log its own message once.
    ZipUtils::gnSetPvrEncryptionKeyPart(-1, 7);
    ZipUtils::gnSetPvrEncryptionKeyPart(4, 7);
    EXPECT_EQ(log.take(), errorLine("Assert failed: Gannet: key part index cannot be less than 0") +
                              errorLine("Assert failed: Gannet: key part index cannot be greater than 3"));
}
