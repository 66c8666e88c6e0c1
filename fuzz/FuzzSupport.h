#pragma once

// Helpers shared by the harnesses.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kmfuzz {

// Stops the run, so that libFuzzer keeps the input, when a property of the parser does not hold.
inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Reads the first and the last byte, so that the sanitizer sees a buffer shorter than the length handed
// out with it (reading every byte of a large image would only slow the run down).
inline void readBufferEnds(const unsigned char* bytes, size_t length) {
    if (length > 0) {
        volatile unsigned char sink = bytes[0];
        sink = bytes[length - 1];
        (void)sink;
    }
}

// Reads an input front to back; past the end every read gives zeros.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool atEnd() const { return mAt >= mSize; }
    uint8_t byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // A text of up to 23 bytes.
    std::string text() {
        const size_t length = byte() % 24;
        std::string taken;
        while (taken.size() < length && !atEnd()) {
            taken.push_back(static_cast<char>(byte()));
        }
        return taken;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// A file rewritten with each input, for readers that only take a path; removed at exit.
class ScratchFile {
public:
    explicit ScratchFile(const char* name) {
        char folder[] = "/tmp/km-fuzz-XXXXXX";
        if (mkdtemp(folder)) {
            mFolder = folder;
            mPath = mFolder + "/" + name;
        }
    }
    ~ScratchFile() {
        if (!mFolder.empty()) {
            unlink(mPath.c_str());
            rmdir(mFolder.c_str());
        }
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Where the file lives, for a writer that takes a path; "" without a folder.
    const std::string& path() const { return mPath; }

    // The path holding exactly the bytes, or "" when they could not be written.
    const std::string& write(const uint8_t* data, size_t size) {
        static const std::string none;
        // A new file each time: ext4 flushes a file that was truncated on its close, which would cost more
        // than the parser's run.
        unlink(mPath.c_str());
        FILE* file = mPath.empty() ? nullptr : std::fopen(mPath.c_str(), "wb");
        if (!file) {
            return none;
        }
        const bool written = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written ? mPath : none;
    }

private:
    std::string mFolder;
    std::string mPath;
};

} // namespace kmfuzz
