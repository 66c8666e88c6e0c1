/*
 * Decodes big-endian fields from a file through one block buffer. The fixed-width readers go
 * through readBigEndian, which takes bytes straight from the buffer when it holds the whole field
 * and otherwise lets readAvailable refill it. Counts and strings build on readInt. Failure is
 * sticky: mFailed is set on a short read or a bad count and nothing here resets it, so a caller
 * can read a run of fields and check once at the end.
 */
#include "src/util/DataInputStream.h"

#include "gannet/support/GNFileUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrelmoor {

namespace {

// Reads go through this buffer; a string of any stated length grows by at most this much per step, so a
// corrupt count costs no more memory than the file holds.
constexpr size_t kBlockSize = 65536;

} // namespace

DataInputStream::DataInputStream() = default;

DataInputStream::~DataInputStream() {
    close();
}

DataInputStream* DataInputStream::create(const std::string& path) {
    return gannet::gnCreateAutoreleased<DataInputStream>(
        [&path](DataInputStream* stream) { return stream->initWithPath(path); });
}

bool DataInputStream::initWithPath(const std::string& path) {
    // A FIFO in a save's place would block the read for ever.
    const int descriptor = gannet::GNFileUtils::openRegularFile(path, nullptr);
    // A successful fdopen takes over the descriptor, and fclose later closes both; only when it
    // fails must the descriptor be closed separately.
    mFile = descriptor < 0 ? nullptr : fdopen(descriptor, "rb");
    if (!mFile) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return false;
    }
    // The stream keeps its own buffer; a second one inside the C library would only copy twice.
    std::setvbuf(mFile, nullptr, _IONBF, 0);
    struct stat status;
    // Without a known size bytesLeft reports 0, so readCount then refuses any positive count of
    // entries with a positive size.
    mFileSize = fstat(fileno(mFile), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
    mBuffer.reset(new unsigned char[kBlockSize]);
    return true;
}

void DataInputStream::close() {
    if (mFile) {
        std::fclose(mFile);
        mFile = nullptr;
    }
    // Emptying the buffer matters as much as closing the file: readBigEndian and readString would
    // otherwise still serve bytes left in it. mFailed keeps its value.
    mBufferPosition = mBufferEnd = 0;
    mFileSize = 0;
    mFileOffset = 0;
}

int64_t DataInputStream::bytesLeft() const {
    if (!mFile) {
        return 0;
    }
    // The file offset runs ahead of the reader by the unread part of the buffer. With a 100-byte
    // file fully buffered and 12 bytes consumed, the position is 100 - 88 = 12, leaving 88.
    const int64_t position = mFileOffset - static_cast<int64_t>(mBufferEnd - mBufferPosition);
    return mFileSize > position ? mFileSize - position : 0;
}

int32_t DataInputStream::readCount(int32_t bytesPerEntry, int32_t maximum) {
    const int32_t count = readInt();
    // The product is formed in 64 bits so that a large count cannot wrap past the check. Ten
    // entries of 4 bytes need 40 bytes left; a bytesPerEntry of zero or less leaves only the
    // maximum as limit.
    if (mFailed || count < 0 || count > maximum ||
        static_cast<int64_t>(count) * std::max(bytesPerEntry, 0) > bytesLeft()) {
        mFailed = true;
        return -1;
    }
    return count;
}

bool DataInputStream::readIntList(int32_t maximum, std::vector<int32_t>* values) {
    values->clear();
    const int32_t count = readCount(4, maximum);
    // A refused count is -1, so the loop does not run. An earlier failure of the stream also ends
    // here, with an empty list.
    for (int32_t i = 0; i < count; ++i) {
        values->push_back(readInt());
    }
    if (mFailed) {
        values->clear();
    }
    return !mFailed;
}

size_t DataInputStream::readAvailable(unsigned char* out, size_t count) {
    size_t copied = 0;
    while (copied < count) {
        // Refills only once the buffer is drained, so unread bytes are never overwritten. A read
        // of zero bytes means the end, an error or a closed stream, and leaves both positions at
        // 0.
        if (mBufferPosition == mBufferEnd) {
            mBufferPosition = 0;
            mBufferEnd = mFile ? std::fread(mBuffer.get(), 1, kBlockSize, mFile) : 0;
            mFileOffset += static_cast<int64_t>(mBufferEnd);
            if (mBufferEnd == 0) {
                break;
            }
        }
        const size_t step = std::min(count - copied, mBufferEnd - mBufferPosition);
        std::memcpy(out + copied, mBuffer.get() + mBufferPosition, step);
        mBufferPosition += step;
        copied += step;
    }
    return copied;
}

// A field that straddles two blocks is gathered in the local array. Since that starts zeroed, a
// file ending after 01 02 gives 0x01020000 for a 4-byte field, with mFailed set.
template <unsigned Count> uint64_t DataInputStream::readBigEndian() {
    unsigned char bytes[Count] = {};
    const unsigned char* source = bytes;
    if (mBufferEnd - mBufferPosition >= Count) {
        source = mBuffer.get() + mBufferPosition;
        mBufferPosition += Count;
    } else if (readAvailable(bytes, Count) < Count) {
        mFailed = true;
    }
    uint64_t value = 0;
    for (unsigned i = 0; i < Count; ++i) {
        value = (value << 8) | source[i];
    }
    return value;
}

int DataInputStream::readByte() {
    // The narrowing cast restores the sign: a byte of FF becomes -1, not 255. readShort does the
    // same for two bytes.
    return static_cast<int8_t>(readBigEndian<1>());
}

int DataInputStream::readShort() {
    return static_cast<int16_t>(readBigEndian<2>());
}

int32_t DataInputStream::readInt() {
    return static_cast<int32_t>(readBigEndian<4>());
}

int64_t DataInputStream::readLong() {
    return static_cast<int64_t>(readBigEndian<8>());
}

float DataInputStream::readFloat() {
    const uint32_t bits = static_cast<uint32_t>(readBigEndian<4>());
    float value;
    // Copying the bits reinterprets them without breaking the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string DataInputStream::readString() {
    return readString(std::numeric_limits<int32_t>::max());
}

std::string DataInputStream::readString(int32_t maximumBytes) {
    const int32_t count = readInt();
    if (count < 0 || count > maximumBytes) {
        mFailed = true;
        return std::string();
    }
    size_t remaining = static_cast<size_t>(count);
    if (mBufferEnd - mBufferPosition >= remaining) {
        const char* begin = reinterpret_cast<const char*>(mBuffer.get()) + mBufferPosition;
        // Advances by the stated count, not to the NUL, so the next field starts in the right
        // place: a count of 8 holding "abc" and padding returns "abc" and consumes 8.
        mBufferPosition += remaining;
        return std::string(begin, strnlen(begin, remaining));
    }
    std::string bytes;
    while (remaining > 0) {
        // A count of 70000 takes steps of 65536 and 4464, each allocated only after the previous
        // one was filled.
        const size_t step = std::min(remaining, kBlockSize);
        const size_t start = bytes.size();
        bytes.resize(start + step);
        const size_t read = readAvailable(reinterpret_cast<unsigned char*>(&bytes[start]), step);
        // Drops the part of the step the file could not fill; a short string returns what did
        // arrive, with the stream failed.
        bytes.resize(start + read);
        if (read < step) {
            mFailed = true;
            break;
        }
        remaining -= step;
    }
    bytes.resize(strnlen(bytes.data(), bytes.size()));
    return bytes;
}

} // namespace kestrelmoor
