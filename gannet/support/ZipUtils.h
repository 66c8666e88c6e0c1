#pragma once

// Compressed data: zlib and gzip data inflated in memory, whole gzip files, and the engine's GNZ
// container with its optional cipher. Every buffer handed out belongs to the caller: release it with free().

#include <cstddef>
#include <cstdint>

namespace gannet {

class ZipUtils {
public:
    // Inflates zlib or gzip data (the header is recognised), starting from 256 KB of output space.
    // Returns the inflated length, or 0 with *out null on failure.
    static int gnInflateMemory(const unsigned char* in, int inLength, unsigned char** out);
    // As gnInflateMemory, starting from outLengthHint bytes (a hint below 1 starts from 256 KB).
    static int gnInflateMemoryWithHint(const unsigned char* in, int inLength, unsigned char** out,
                                       int outLengthHint);
    // As gnInflateMemoryWithHint, but data that inflates to more than outLengthLimit bytes fails (with an
    // error line) once that much has come out: the output of untrusted data stays bounded.
    static int gnInflateMemoryWithLimit(const unsigned char* in, int inLength, unsigned char** out,
                                        int outLengthHint, size_t outLengthLimit);

    // Reads a whole gzip file (the path is used as given). Returns its inflated length, or -1.
    static int gnInflateGZipFile(const char* path, unsigned char** out);

    // Reads a GNZ file and inflates its payload. Returns the payload length, or -1 with *out null.
    static int gnInflateGNZFile(const char* path, unsigned char** out);
    // The same for a GNZ file already in memory.
    static int gnInflateGNZData(const unsigned char* data, size_t size, unsigned char** out);

    // Key of enciphered GNZ files; changing a part makes the key stream be built again.
    static void gnSetPvrEncryptionKeyPart(int index, uint32_t value);
    static void gnSetPvrEncryptionKey(uint32_t keyPart1, uint32_t keyPart2, uint32_t keyPart3,
                                      uint32_t keyPart4);
};

} // namespace gannet
