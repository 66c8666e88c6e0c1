/*
 * Checks the archive reader against small archives that minizip writes into a temporary folder.
 * Constructing a ZipFile or calling setFilter indexes the entry names under a prefix, and
 * fileExists and getFileData then answer from that index. Data comes back in a buffer that the
 * caller releases with delete[]; null with size 0 means there is none. Later tests cut archives
 * short or overwrite header fields at fixed offsets, to show that a bad entry is refused when it
 * is read.
 */
#include "gannet/support/ZipFile.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace gannet;

namespace {

using Bytes = std::vector<unsigned char>;

// Writes an archive of the entries; method Z_DEFLATED or 0 (stored).
std::string writeArchive(const kmtest::TemporaryFolder& folder, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& entries,
                         int method = Z_DEFLATED) {
    const std::string path = folder.path(name);
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(archive, nullptr);
    for (const auto& entry : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        // Level 0 goes with method 0: the entry's bytes are stored as they are, which lets the
        // size tests change the headers without touching compressed data.
        zipOpenNewFileInZip(archive, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                            method ? Z_DEFAULT_COMPRESSION : 0);
        zipWriteInFileInZip(archive, entry.second.data(), static_cast<unsigned>(entry.second.size()));
        zipCloseFileInZip(archive);
    }
    // Closing writes the central directory at the end of the file, so the archive cannot be read
    // before this.
    zipClose(archive, nullptr);
    return path;
}

// Copies the data and releases it. A missing entry and an empty one both give an empty string, so
// tests that care about the difference call getFileData directly. The size pointer must not be
// null, since it is read back here.
std::string entryText(ZipFile& zip, const std::string& name, unsigned long* size) {
    unsigned char* data = zip.getFileData(name, size);
    std::string text = data ? std::string(reinterpret_cast<const char*>(data), *size) : std::string();
    delete[] data;
    return text;
}

// Overwrites four bytes in place, lowest first, as zip headers store numbers. The offset must
// leave room for all four.
void putLittleEndian32(Bytes& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

} // namespace

TEST(ZipFileTest, FilterIndexesOnlyEntriesUnderThePrefix) {
    kmtest::TemporaryFolder folder;
    const std::string path =
        writeArchive(folder, "a.zip",
                     {{"assets/a.png", "first"}, {"data/b.png", "second"}, {"assets/sub/c.txt", "third"}});
    ZipFile zip(path, "assets/");
    EXPECT_TRUE(zip.fileExists("assets/a.png"));
    EXPECT_TRUE(zip.fileExists("assets/sub/c.txt"));
    EXPECT_FALSE(zip.fileExists("data/b.png"));

    // Starts at a value no entry here has, so the checks show that the size is set both on success
    // and on refusal.
    unsigned long size = 99;
    EXPECT_EQ(entryText(zip, "assets/a.png", &size), "first");
    EXPECT_EQ(size, 5u);
    size = 99;
    EXPECT_EQ(zip.getFileData("data/b.png", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(zip.getFileData("", &size), nullptr);
}

TEST(ZipFileTest, EmptyFilterIndexesEverythingAndCanBeChanged) {
    kmtest::TemporaryFolder folder;
    const std::string path = writeArchive(folder, "a.zip", {{"x/one", "1"}, {"y/two", "22"}}, 0);
    ZipFile zip(path);
    EXPECT_TRUE(zip.fileExists("x/one"));
    EXPECT_TRUE(zip.fileExists("y/two"));
    unsigned long size = 0;
    EXPECT_EQ(entryText(zip, "y/two", &size), "22");

    // Changing the filter builds the index anew: x/one was found before and is gone afterwards,
    // while the archive stays open for reading.
    EXPECT_TRUE(zip.setFilter("y/"));
    EXPECT_FALSE(zip.fileExists("x/one"));
    EXPECT_TRUE(zip.fileExists("y/two"));
    // The size out is optional.
    unsigned char* data = zip.getFileData("y/two");
    EXPECT_NE(data, nullptr);
    delete[] data;
}

TEST(ZipFileTest, EmptyEntryGivesABufferOfSizeZero) {
    kmtest::TemporaryFolder folder;
    ZipFile zip(writeArchive(folder, "a.zip", {{"empty", ""}}));
    unsigned long size = 7;
    unsigned char* data = zip.getFileData("empty", &size);
    // Null is kept for failure, so an entry of no bytes still needs a buffer, and the caller still
    // has to release it.
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;
}

TEST(ZipFileTest, ArchivesThatCannotBeOpenedLeaveAnUnusableReader) {
    kmtest::TemporaryFolder folder;
    const std::string valid = writeArchive(folder, "ok.zip", {{"a", "payload"}});
    Bytes truncated = folder.read("ok.zip");
    // The record that leads to the central directory sits at the very end, so half an archive has
    // lost it and cannot be opened, though its first bytes are still those of a zip.
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing", folder.path("missing.zip")},
        {"not a zip", folder.write("text.zip", std::string("just some text, no archive"))},
        {"cut in half", folder.write("half.zip", truncated)},
        {"empty file", folder.write("empty.zip", Bytes())},
    };
    for (const Case& c : cases) {
        ZipFile zip(c.path, "");
        // A constructor has no result to return, so setFilter giving false is how a caller learns
        // that no archive is open. The lookups must still work and simply find nothing.
        EXPECT_FALSE(zip.setFilter("")) << c.name;
        EXPECT_FALSE(zip.fileExists("a")) << c.name;
        unsigned long size = 5;
        EXPECT_EQ(zip.getFileData("a", &size), nullptr) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
    }
}

// The archive with entry "a" (stored, "payload") whose sizes in both headers are replaced.
Bytes archiveWithSizes(const kmtest::TemporaryFolder& folder, uint32_t compressedSize,
                       uint32_t uncompressedSize) {
    writeArchive(folder, "a.zip", {{"a", "payload"}}, 0);
    Bytes archive = folder.read("a.zip");
    // The end record is 22 bytes long when the archive has no comment, as here. It begins with
    // "PK" and holds the offset of the central directory at its byte 16.
    const size_t directory = archive.size() - 22;
    EXPECT_EQ(archive[directory], 'P');
    uint32_t directoryOffset = 0;
    std::memcpy(&directoryOffset, &archive[directory + 16], 4);
    // The only entry's local header starts at byte 0 and has its sizes at 18 and 22; the directory
    // entry has them two bytes further on. All four fields are changed so that the two headers
    // still agree with each other.
    putLittleEndian32(archive, 18, compressedSize);
    putLittleEndian32(archive, 22, uncompressedSize);
    putLittleEndian32(archive, directoryOffset + 20, compressedSize);
    putLittleEndian32(archive, directoryOffset + 24, uncompressedSize);
    return archive;
}

TEST(ZipFileTest, EntriesWithWrongSizesOrChecksumsGiveNothing) {
    kmtest::TemporaryFolder folder;
    writeArchive(folder, "a.zip", {{"a", "payload"}}, 0);
    Bytes wrongChecksum = folder.read("a.zip");
    // The checksum sits at offset 14 of the local header and 16 of the directory entry.
    const size_t directory = wrongChecksum.size() - 22;
    uint32_t directoryOffset = 0;
    std::memcpy(&directoryOffset, &wrongChecksum[directory + 16], 4);
    // Flipping all bits of one byte is certain to change the checksum. Both copies get the same
    // change, so they still match each other but not the data.
    wrongChecksum[14] ^= 0xFF;
    wrongChecksum[directoryOffset + 16] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes archive;
        std::string message;
    };
    // With 17 bytes stated the read comes up short at 7. With 4 stated it ends after "payl", whose
    // checksum is not that of "payload". The two huge sizes must be refused against the size of
    // the archive, before a buffer of that size is asked for.
    const Case cases[] = {
        {"shorter than stated", archiveWithSizes(folder, 7, 17),
         "Gannet: Error: Assert failed: the file size is wrong\n"},
        {"longer than stated", archiveWithSizes(folder, 7, 4),
         "Gannet: Error: gannet: ZipFile: entry a fails its checksum\n"},
        {"wrong checksum", wrongChecksum, "Gannet: Error: gannet: ZipFile: entry a fails its checksum\n"},
        {"more than deflate can expand to", archiveWithSizes(folder, 7, 0xFFFFFFF0u),
         "Gannet: Error: gannet: ZipFile: entry a states more data than the archive holds\n"},
        {"more compressed data than the archive", archiveWithSizes(folder, 0x7FFFFFFFu, 7),
         "Gannet: Error: gannet: ZipFile: entry a states more data than the archive holds\n"},
    };
    for (const Case& c : cases) {
        ZipFile zip(folder.write("patched.zip", c.archive));
        // Indexing goes by name alone, so an entry with bad sizes is still listed and fails only
        // when read. The log is captured from here on, so it holds just the message of that read.
        ASSERT_TRUE(zip.fileExists("a")) << c.name;
        kmtest::LogCapture log;
        unsigned long size = 99;
        EXPECT_EQ(zip.getFileData("a", &size), nullptr) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_EQ(log.take(), c.message) << c.name;
    }
}

TEST(ZipFileTest, NamesTooLongToHoldAreNotIndexed) {
    kmtest::TemporaryFolder folder;
    const std::string longName = std::string(256, 'n') + "-tail";
    // The two names lie on either side of the limit: 261 characters are left out and exactly 256
    // still fit.
    ZipFile zip(writeArchive(folder, "a.zip", {{longName, "long"}, {std::string(256, 'm'), "fits"}}));
    // Cut to 256 bytes the long name would stand for an entry that does not exist.
    EXPECT_FALSE(zip.fileExists(std::string(256, 'n')));
    EXPECT_FALSE(zip.fileExists(longName));
    unsigned long size = 0;
    EXPECT_EQ(entryText(zip, std::string(256, 'm'), &size), "fits");
}
