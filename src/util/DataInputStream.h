#pragma once

// Reads the big-endian fields of the game's own binary files (profile, battle saves, match files). Bytes
// the file no longer holds read as zero; hasFailed tells a reader that the file was shorter than its
// fields, so that it can refuse the file. Main thread only.

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kestrelmoor {

class DataInputStream : public gannet::GNObject {
public:
    DataInputStream();
    ~DataInputStream() override;

    // Autoreleased; null when the file cannot be opened. The path is used as given.
    static DataInputStream* create(const std::string& path);
    bool initWithPath(const std::string& path);

    // Later reads give 0 or "".
    void close();

    int readByte();
    int readShort();
    int32_t readInt();
    int64_t readLong();
    float readFloat();
    // A 32-bit byte count and that many bytes, cut at the first NUL; the whole field is consumed. A
    // negative count gives "" and reads nothing more.
    std::string readString();
    // As readString, but a count above maximumBytes also gives "", fails the stream and reads nothing more.
    std::string readString(int32_t maximumBytes);
    // A 32-bit count of entries that take at least bytesPerEntry bytes each; -1, and the stream failed,
    // for a negative count, one above maximum or one the rest of the file cannot hold. Files from another
    // device state their counts: this keeps a stated count from sizing anything.
    int32_t readCount(int32_t bytesPerEntry, int32_t maximum);
    // A count as readCount takes it (at most maximum), then that many ints; false, with the list empty,
    // when the stream fails.
    bool readIntList(int32_t maximum, std::vector<int32_t>* values);

    // The bytes between the read position and the end of the file; 0 once closed.
    int64_t bytesLeft() const;

    // True once a read ran past the end of the file, came after close or met a negative string count.
    bool hasFailed() const { return mFailed; }

private:
    // The next count bytes of the field, the missing ones as zeros, most significant byte first.
    template <unsigned Count> uint64_t readBigEndian();
    // Copies up to count bytes; fewer only at the end of the file.
    size_t readAvailable(unsigned char* out, size_t count);

    std::FILE* mFile = nullptr;
    std::unique_ptr<unsigned char[]> mBuffer;
    size_t mBufferPosition = 0;
    size_t mBufferEnd = 0;
    bool mFailed = false;
    int64_t mFileSize = 0;
    // Bytes taken from the file so far: counts are checked against what is left on every read of one, and
    // asking the file would cost a system call each time.
    int64_t mFileOffset = 0;
};

} // namespace kestrelmoor
