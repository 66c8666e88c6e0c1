/*
 * Gathers typed fields as bytes in memory and turns them into a file in one step when the stream
 * closes. A stream accepts writes only after initWithPath has succeeded, which create arranges.
 * The numeric writers end in writeBigEndian, and text and raw blocks go through writeBytes; both
 * ask acceptsWrites first, so a write to a closed stream is dropped and remembered as a failure.
 */
#include "src/util/DataOutputStream.h"

#include "gannet/support/GNFileUtils.h"

#include <sys/stat.h>

#include <cstring>

namespace kestrelmoor {

namespace {

bool isFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

DataOutputStream::DataOutputStream() = default;

DataOutputStream::~DataOutputStream() {
    // A stream dropped without close still writes its file here, but nobody can then ask
    // hasFailed.
    close();
}

DataOutputStream* DataOutputStream::create(const std::string& path) {
    return gannet::gnCreateAutoreleased<DataOutputStream>(
        [&path](DataOutputStream* stream) { return stream->initWithPath(path); });
}

bool DataOutputStream::initWithPath(const std::string& path) {
    if (path.empty() || path.back() == '/' || isFolder(path)) {
        return false;
    }
    const size_t slash = path.rfind('/');
    // "save.dat" gives ".", "/save.dat" gives "/" and "a/save.dat" gives "a".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (!isFolder(folder)) {
        return false;
    }
    mPath = path;
    mOpen = true;
    return true;
}

void DataOutputStream::close() {
    if (!mOpen) {
        return;
    }
    // Cleared before the file is written, so a second close, such as the destructor's, does
    // nothing.
    mOpen = false;
    if (!gannet::GNFileUtils::writeFileAtomically(mPath, mBytes.data(), mBytes.size())) {
        mFailed = true;
    }
    // Assigning a new vector gives the memory back, which clear() would not.
    mBytes = std::vector<unsigned char>();
}

bool DataOutputStream::acceptsWrites() {
    if (!mOpen) {
        mFailed = true;
    }
    return mOpen;
}

template <unsigned Count> void DataOutputStream::writeBigEndian(uint64_t value) {
    if (!acceptsWrites()) {
        return;
    }
    unsigned char bytes[Count];
    for (unsigned i = 0; i < Count; ++i) {
        // The highest byte goes first: writeShort(-2) arrives as 0xFFFFFFFE, and the shifts by 8
        // and 0 give FF FE.
        bytes[i] = static_cast<unsigned char>(value >> (8 * (Count - 1 - i)));
    }
    mBytes.insert(mBytes.end(), bytes, bytes + Count);
}

void DataOutputStream::writeByte(int value) {
    writeBigEndian<1>(static_cast<uint32_t>(value));
}

void DataOutputStream::writeShort(int value) {
    writeBigEndian<2>(static_cast<uint32_t>(value));
}

void DataOutputStream::writeInt(int32_t value) {
    writeBigEndian<4>(static_cast<uint32_t>(value));
}

void DataOutputStream::writeLong(int64_t value) {
    writeBigEndian<8>(static_cast<uint64_t>(value));
}

void DataOutputStream::writeFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeBigEndian<4>(bits);
}

void DataOutputStream::writeString(const std::string& text) {
    writeInt(static_cast<int32_t>(text.size()));
    writeBytes(text.data(), static_cast<int32_t>(text.size()));
}

void DataOutputStream::writeBytes(const void* bytes, int32_t count) {
    // acceptsWrites is asked first, so even an empty write after close counts as a failure.
    if (!acceptsWrites() || count <= 0 || !bytes) {
        return;
    }
    const auto* first = static_cast<const unsigned char*>(bytes);
    mBytes.insert(mBytes.end(), first, first + count);
}

void DataOutputStream::writeIntList(const std::vector<int32_t>& values) {
    writeInt(static_cast<int32_t>(values.size()));
    for (const int32_t value : values) {
        writeInt(value);
    }
}

int32_t DataOutputStream::tell() const {
    return mOpen && !mFailed ? static_cast<int32_t>(mBytes.size()) : -1;
}

} // namespace kestrelmoor
