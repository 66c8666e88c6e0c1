/*
 * Turns compressed bytes into malloc'd buffers by three routes. Data in memory goes through one
 * growing-buffer loop that stops at the stream's end, at an error or at the caller's limit. Gzip
 * files are read through zlib's gz functions in chunks that double. GNZ files have their header
 * checked, are deciphered when the magic says so, and are then inflated in one call, since the
 * header states the length. The key state is global: set the four parts before loading an
 * enciphered file; the stream derived from them is built at the first such load and kept until a
 * part changes.
 */
#include "gannet/support/ZipUtils.h"

#include "gannet/base/GNAssert.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNXXTEA.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace gannet {

namespace {

const size_t kDefaultInflateHint = 256 * 1024;
const size_t kGzipFirstChunk = 512 * 1024;
const size_t kGnzHeaderSize = 16;
// Deflate cannot expand data by more than this factor, so a larger stated size is a corrupt header.
const uint64_t kDeflateMaxRatio = 1032;
const size_t kKeyStreamWords = 1024;
// Of the words from offset 12, the first 512 are all enciphered, and after them one in 64. These
// counts are part of the file format, so changing one makes existing files unreadable.
const uint32_t kFullyDecipheredWords = 512;
const uint32_t kChecksumWords = 128;
const uint32_t kSparseStride = 64;

uint32_t gKeyParts[4] = {0, 0, 0, 0};
uint32_t gKeyStream[kKeyStreamWords] = {};
// True while gKeyStream matches gKeyParts; code that changes a part has to clear it.
bool gKeyStreamValid = false;

// The casts come before the shifts because a byte promotes to a signed int, where a shift by 24
// can reach the sign bit. The bytes 00 00 01 02 give 258 on any host.
uint32_t readBigEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

uint16_t readBigEndian16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// Not a zlib code: the output went past the caller's limit.
const int kOutputLimitExceeded = -100;

// The zlib result of inflating into a buffer that doubles whenever it is full, up to one byte more than
// maxLength (that byte tells longer output apart); *out holds the buffer (possibly null) whatever the result.
int inflateIntoGrowingBuffer(const unsigned char* in, int inLength, unsigned char** out, size_t* outLength,
                             size_t bufferSize, size_t maxLength) {
    // At SIZE_MAX, which stands for no limit, adding 1 would wrap to 0. With a limit of 100 the
    // buffer may reach 101 bytes, and output that fills the last one is too long.
    const size_t largestBuffer = maxLength < SIZE_MAX ? maxLength + 1 : maxLength;
    bufferSize = bufferSize < largestBuffer ? bufferSize : largestBuffer;
    *out = static_cast<unsigned char*>(std::malloc(bufferSize));
    if (!*out) {
        return Z_MEM_ERROR;
    }
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = in && inLength > 0 ? static_cast<uInt>(inLength) : 0;
    stream.next_out = *out;
    stream.avail_out = static_cast<uInt>(bufferSize);

    // 15 is the largest window and so fits any stream; adding 32 makes zlib detect whether the
    // header is zlib or gzip.
    int err = inflateInit2(&stream, 15 + 32);
    // The buffer stays in *out on this and the later error returns, and the caller has to free it.
    if (err != Z_OK) {
        return err;
    }
    for (;;) {
        err = inflate(&stream, Z_NO_FLUSH);
        // Tested before the room left, because a stream can end exactly when the buffer is full
        // and then needs no growth.
        if (err == Z_STREAM_END) {
            *outLength = bufferSize - stream.avail_out;
            inflateEnd(&stream);
            return *outLength > maxLength ? kOutputLimitExceeded : Z_OK;
        }
        // No preset dictionary is ever supplied, so a stream that asks for one cannot be
        // continued.
        if (err == Z_NEED_DICT) {
            err = Z_DATA_ERROR;
        }
        if (err == Z_DATA_ERROR || err == Z_MEM_ERROR || err == Z_STREAM_ERROR) {
            inflateEnd(&stream);
            return err;
        }
        if (stream.avail_out > 0) {
            // Room was left, so the input is used up: a stalled stream was cut short.
            if (err == Z_BUF_ERROR) {
                inflateEnd(&stream);
                return Z_DATA_ERROR;
            }
            // This call made progress. The next one either goes on or, with no input left, reports
            // Z_BUF_ERROR and ends the loop above.
            continue;
        }
        // The buffer is full at its largest size and the stream has not ended, so more than
        // maxLength bytes have come out.
        if (bufferSize >= largestBuffer) {
            inflateEnd(&stream);
            return kOutputLimitExceeded;
        }
        // The length is handed back as an int, so the buffer stays below 2 GB.
        const size_t grownSize = bufferSize * 2 < largestBuffer ? bufferSize * 2 : largestBuffer;
        unsigned char* grown = bufferSize <= static_cast<size_t>(INT_MAX) / 2
                                   ? static_cast<unsigned char*>(std::realloc(*out, grownSize))
                                   : nullptr;
        // When realloc fails or is not tried, the old block is still valid and still in *out. A
        // full buffer of 1 GB (1073741824 bytes) is not doubled, being one more than INT_MAX / 2.
        if (!grown) {
            gnLogError("gannet: ZipUtils: realloc failed");
            inflateEnd(&stream);
            return Z_MEM_ERROR;
        }
        *out = grown;
        // realloc may have moved the block, so the write position is set again from the new
        // address, just past the bytes already inflated.
        stream.next_out = grown + bufferSize;
        stream.avail_out = static_cast<uInt>(grownSize - bufferSize);
        bufferSize = grownSize;
    }
}

void buildKeyStreamIfNeeded() {
    if (gKeyStreamValid) {
        return;
    }
    // Enciphered files are made with the stream of zeros enciphered once under their key; a stream left
    // from an earlier key would decipher nothing correctly.
    std::memset(gKeyStream, 0, sizeof gKeyStream);
    xxteaEncryptWords(gKeyStream, kKeyStreamWords, gKeyParts);
    gKeyStreamValid = true;
}

// Copied byte by byte because the address need not be aligned for a uint32_t. The word is in the
// host's byte order, unlike the big-endian header fields.
uint32_t loadWord(const unsigned char* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

void storeWord(unsigned char* bytes, uint32_t word) {
    std::memcpy(bytes, &word, sizeof word);
}

// Deciphers the words from offset 12 in place; true when their checksum matches the header's.
bool decipherGnz(unsigned char* file, size_t size) {
    for (int part = 0; part < 4; ++part) {
        if (gKeyParts[part] == 0) {
            std::string message = "Gannet: GNZ file is encrypted but key part " + std::to_string(part) +
                                  " is not set. Did you call ZipUtils::gnSetPvrEncryptionKeyPart(...)?";
            gnReportAssert(message.c_str());
        }
    }
    buildKeyStreamIfNeeded();

    unsigned char* words = file + 12;
    // The range starts at the length field, so that field cannot be read until this is done. A
    // file of 1012 bytes has 250 words; 1 to 3 bytes left over at the end stay as they are. The
    // caller has made sure of at least 16 bytes, hence of one word.
    const uint32_t wordCount = static_cast<uint32_t>((size - 12) / 4);
    const uint32_t denseCount = wordCount < kFullyDecipheredWords ? wordCount : kFullyDecipheredWords;
    size_t keyIndex = 0;
    uint32_t i = 0;
    for (; i < denseCount; ++i) {
        storeWord(words + 4 * i, loadWord(words + 4 * i) ^ gKeyStream[keyIndex]);
        keyIndex = (keyIndex + 1) % kKeyStreamWords;
    }
    // The key advances once per deciphered word, not per position. With 1000 words, i runs 512,
    // 576 and so on to 960, and these 8 words use key words 512 to 519. The key index wraps to 0
    // at word 33280. A file of 512 words or fewer skips this loop.
    for (; i < wordCount; i += kSparseStride) {
        storeWord(words + 4 * i, loadWord(words + 4 * i) ^ gKeyStream[keyIndex]);
        keyIndex = (keyIndex + 1) % kKeyStreamWords;
    }

    // Taken over deciphered words, so it has to follow both loops; this is where a wrong key comes
    // to light before anything is inflated. It covers at most 128 words, and damage further on is
    // left to zlib's own check.
    uint32_t checksum = 0;
    const uint32_t checked = wordCount < kChecksumWords ? wordCount : kChecksumWords;
    for (uint32_t k = 0; k < checked; ++k) {
        checksum ^= loadWord(words + 4 * k);
    }
    return checksum == readBigEndian32(file + 8);
}

// The file's bytes are changed: an enciphered file is deciphered in place.
int inflateGnz(unsigned char* file, size_t size, unsigned char** out) {
    if (!file || size == 0) {
        gnLogError("gannet: Error loading GNZ compressed file");
        return -1;
    }
    // Makes the header fields readable and keeps the unsigned subtractions of 12 and 16 from
    // wrapping around.
    if (size < kGnzHeaderSize) {
        gnLogError("gannet: GNZ file is shorter than its header");
        return -1;
    }
    const unsigned char* header = file;
    const uint16_t compressionType = readBigEndian16(header + 4);
    const uint16_t version = readBigEndian16(header + 6);
    if (std::memcmp(header, "CCZ!", 4) == 0) {
        if (version > 2) {
            gnLogError("gannet: Unsupported GNZ header format");
            return -1;
        }
        if (compressionType != 0) {
            gnLogError("gannet: GNZ Unsupported compression method");
            return -1;
        }
    } else if (std::memcmp(header, "CCZp", 4) == 0) {
        if (version != 0) {
            gnLogError("gannet: Unsupported GNZ header format");
            return -1;
        }
        if (compressionType != 0) {
            gnLogError("gannet: GNZ Unsupported compression method");
            return -1;
        }
        if (!decipherGnz(file, size)) {
            gnLogError("gannet: Can't decrypt image file. Is the decryption key valid?");
            return -1;
        }
    } else {
        gnLogError("gannet: Invalid GNZ file");
        return -1;
    }

    // Read this late because in an enciphered file the field is enciphered too.
    const uint32_t length = readBigEndian32(file + 12);
    const size_t compressedSize = size - kGnzHeaderSize;
    // Checked before the allocation. A file of 116 bytes carries 100 bytes of payload and may
    // state at most 103200. The INT_MAX bound keeps the returned length from turning negative.
    if (length > static_cast<uint32_t>(INT_MAX) || length > compressedSize * kDeflateMaxRatio) {
        gnLogError("gannet: GNZ header states more data than the file holds");
        return -1;
    }
    // malloc(0) may return null, which would pass for a failed allocation.
    auto* buffer = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
    if (!buffer) {
        gnLogError("gannet: GNZ: Failed to allocate memory for texture");
        return -1;
    }
    uLongf inflatedLength = length;
    // inflatedLength goes in as the room available and comes back as the bytes written. Data that
    // needs more room than the header states makes uncompress fail instead of writing past the
    // buffer.
    int err = uncompress(buffer, &inflatedLength, file + kGnzHeaderSize, compressedSize);
    // A payload shorter than stated would leave the end of the buffer unwritten.
    if (err != Z_OK || inflatedLength != length) {
        gnLogError("gannet: GNZ: Failed to uncompress data");
        std::free(buffer);
        *out = nullptr;
        return -1;
    }
    *out = buffer;
    return static_cast<int>(length);
}

} // namespace

int ZipUtils::gnInflateMemory(const unsigned char* in, int inLength, unsigned char** out) {
    return gnInflateMemoryWithHint(in, inLength, out, static_cast<int>(kDefaultInflateHint));
}

int ZipUtils::gnInflateMemoryWithHint(const unsigned char* in, int inLength, unsigned char** out,
                                      int outLengthHint) {
    return gnInflateMemoryWithLimit(in, inLength, out, outLengthHint, SIZE_MAX);
}

int ZipUtils::gnInflateMemoryWithLimit(const unsigned char* in, int inLength, unsigned char** out,
                                       int outLengthHint, size_t outLengthLimit) {
    if (!gnCheck(out != nullptr, "")) {
        return 0;
    }
    // A hint of 0 would double to 0 for ever.
    const size_t hint = outLengthHint > 0 ? static_cast<size_t>(outLengthHint) : kDefaultInflateHint;
    unsigned char* buffer = nullptr;
    size_t length = 0;
    const int err = inflateIntoGrowingBuffer(in, inLength, &buffer, &length, hint, outLengthLimit);
    // An empty stream inflates to nothing; a buffer handed out with the length 0 that every caller reads
    // as failure would never be released.
    if (err == Z_OK && buffer && length == 0) {
        std::free(buffer);
        *out = nullptr;
        return 0;
    }
    if (err == Z_OK && buffer) {
        *out = buffer;
        return static_cast<int>(length);
    }
    switch (err) {
    case Z_VERSION_ERROR:
        gnLogError("gannet: ZipUtils: Incompatible zlib version!");
        break;
    case Z_MEM_ERROR:
        gnLogError("gannet: ZipUtils: Out of memory while decompressing map data!");
        break;
    case Z_DATA_ERROR:
        gnLogError("gannet: ZipUtils: Incorrect zlib compressed data!");
        break;
    case kOutputLimitExceeded:
        gnLogError("gannet: ZipUtils: the data inflates to more than %zu bytes", outLengthLimit);
        break;
    default:
        gnLogError("gannet: ZipUtils: Unknown error while decompressing map data!");
        break;
    }
    // On failure the loop leaves its buffer behind, possibly partly filled or null; free accepts
    // null.
    std::free(buffer);
    *out = nullptr;
    return 0;
}

int ZipUtils::gnInflateGZipFile(const char* path, unsigned char** out) {
    if (!gnCheck(out != nullptr, "")) {
        return -1;
    }
    gzFile file = path ? gzopen(path, "rb") : nullptr;
    if (!file) {
        gnLogError("gannet: ZipUtils: error open gzip file: %s", path ? path : "");
        return -1;
    }

    // total is the buffer's size and offset the bytes read so far. offset + chunk equals total
    // before each gzread, so a request fits the space left. After a full first read of 512 KB,
    // chunk becomes 1 MB and total 1.5 MB.
    size_t total = kGzipFirstChunk;
    size_t chunk = kGzipFirstChunk;
    size_t offset = 0;
    *out = static_cast<unsigned char*>(std::malloc(total));
    if (!*out) {
        gnLogError("gannet: ZipUtils: out of memory");
        gzclose(file);
        return -1;
    }
    for (;;) {
        // gzread passes a file without a gzip header through unchanged, so plain files load as
        // well.
        const int count = gzread(file, *out + offset, static_cast<unsigned>(chunk));
        if (count < 0) {
            gnLogError("gannet: ZipUtils: error in gzread");
            std::free(*out);
            *out = nullptr;
            gzclose(file);
            return -1;
        }
        // Reached by an empty file, which returns 0 with a buffer the caller still has to free,
        // and by a file whose length filled the previous chunks exactly.
        if (count == 0) {
            break;
        }
        offset += static_cast<size_t>(count);
        if (static_cast<size_t>(count) < chunk) {
            break;
        }
        chunk *= 2;
        total += chunk;
        // gzread takes an int-sized request and the length is handed back as an int.
        unsigned char* grown = total <= static_cast<size_t>(INT_MAX)
                                   ? static_cast<unsigned char*>(std::realloc(*out, total))
                                   : nullptr;
        // *out still holds the old block at this point, so it has to be freed here.
        if (!grown) {
            gnLogError("gannet: ZipUtils: out of memory");
            std::free(*out);
            *out = nullptr;
            gzclose(file);
            return -1;
        }
        *out = grown;
    }
    if (gzclose(file) != Z_OK) {
        gnLogWarning("gannet: ZipUtils: gzclose failed");
    }
    return static_cast<int>(offset);
}

int ZipUtils::gnInflateGNZFile(const char* path, unsigned char** out) {
    if (!gnCheck(out != nullptr, "")) {
        return -1;
    }
    unsigned long size = 0;
    // A null path goes on as a null file of size 0, which inflateGnz reports and answers with -1.
    unsigned char* file = path ? GNFileUtils::sharedFileUtils()->getFileData(path, "rb", &size) : nullptr;
    const int length = inflateGnz(file, size, out);
    // The file's bytes are released with delete[], while the payload in *out comes from malloc and
    // is freed by the caller.
    delete[] file;
    return length;
}

int ZipUtils::gnInflateGNZData(const unsigned char* data, size_t size, unsigned char** out) {
    if (!gnCheck(out != nullptr, "")) {
        return -1;
    }
    // A copy, because an enciphered file is deciphered in place.
    std::vector<unsigned char> file;
    if (data) {
        file.assign(data, data + size);
    }
    return inflateGnz(file.data(), file.size(), out);
}

void ZipUtils::gnSetPvrEncryptionKeyPart(int index, uint32_t value) {
    if (!gnCheck(index >= 0, "Gannet: key part index cannot be less than 0")) {
        return;
    }
    if (!gnCheck(index <= 3, "Gannet: key part index cannot be greater than 3")) {
        return;
    }
    // Setting the same value again keeps the stream. A change just marks it stale, and the next
    // enciphered file rebuilds it, so setting four new parts in a row costs one build.
    if (gKeyParts[index] != value) {
        gKeyParts[index] = value;
        gKeyStreamValid = false;
    }
}

void ZipUtils::gnSetPvrEncryptionKey(uint32_t keyPart1, uint32_t keyPart2, uint32_t keyPart3,
                                     uint32_t keyPart4) {
    gnSetPvrEncryptionKeyPart(0, keyPart1);
    gnSetPvrEncryptionKeyPart(1, keyPart2);
    gnSetPvrEncryptionKeyPart(2, keyPart3);
    gnSetPvrEncryptionKeyPart(3, keyPart4);
}

} // namespace gannet
