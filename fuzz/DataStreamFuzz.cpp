// Saves and match files are read field by field from files of any content. The input is a script of
// field reads (its length in the first byte) followed by the bytes of the file. Every value read is
// checked against a plain decoder of the same bytes, and the failure flag against whether a read ran
// short.
#include "src/util/DataInputStream.h"

#include "FuzzSupport.h"
#include "gannet/base/GNPoolManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using kestrelmoor::DataInputStream;

namespace {

// The fields decoded straight from the bytes, missing bytes as zeros.
class ExpectedFields {
public:
    ExpectedFields(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

    uint64_t field(unsigned count) {
        uint64_t value = 0;
        for (unsigned i = 0; i < count; ++i) {
            const bool present = mPosition < mSize;
            mFailed = mFailed || !present;
            value = (value << 8) | (present ? mBytes[mPosition++] : 0);
        }
        return value;
    }
    std::string string() {
        const auto count = static_cast<int32_t>(field(4));
        if (count < 0) {
            mFailed = true;
            return std::string();
        }
        const size_t available = std::min(static_cast<size_t>(count), mSize - mPosition);
        mFailed = mFailed || available < static_cast<size_t>(count);
        const char* begin = reinterpret_cast<const char*>(mBytes + mPosition);
        mPosition += available;
        return std::string(begin, strnlen(begin, available));
    }
    void close() { mPosition = mSize; }
    bool failed() const { return mFailed; }

private:
    const uint8_t* mBytes;
    size_t mSize;
    size_t mPosition = 0;
    bool mFailed = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile file("fields.sav");
    if (size == 0) {
        return 0;
    }
    const size_t scriptLength = std::min<size_t>(data[0], size - 1);
    const uint8_t* script = data + 1;
    const uint8_t* bytes = script + scriptLength;
    const size_t byteCount = size - 1 - scriptLength;
    const std::string& path = file.write(bytes, byteCount);
    if (path.empty()) {
        return 0;
    }

    gannet::GNPoolManager::sharedPoolManager()->push();
    DataInputStream* stream = DataInputStream::create(path);
    kmfuzz::require(stream != nullptr);
    ExpectedFields expected(bytes, byteCount);
    for (size_t i = 0; i < scriptLength; ++i) {
        switch (script[i] % 7) {
        case 0:
            kmfuzz::require(stream->readByte() == static_cast<int8_t>(expected.field(1)));
            break;
        case 1:
            kmfuzz::require(stream->readShort() == static_cast<int16_t>(expected.field(2)));
            break;
        case 2:
            kmfuzz::require(stream->readInt() == static_cast<int32_t>(expected.field(4)));
            break;
        case 3:
            kmfuzz::require(stream->readLong() == static_cast<int64_t>(expected.field(8)));
            break;
        case 4: {
            const float value = stream->readFloat();
            const auto bits = static_cast<uint32_t>(expected.field(4));
            kmfuzz::require(std::memcmp(&value, &bits, sizeof bits) == 0);
            break;
        }
        case 5:
            kmfuzz::require(stream->readString() == expected.string());
            break;
        default:
            // Closing now and then: every later read must come back empty.
            if (script[i] % 2 == 0) {
                stream->close();
                expected.close();
            }
            break;
        }
    }
    // Reads after close fail too; the decoder marks those through the bytes it no longer has.
    kmfuzz::require(stream->hasFailed() == expected.failed());
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
