#pragma once

// Writes the big-endian fields of the game's own binary files. The fields are gathered in memory and the
// file is replaced through a temporary file at close, so a crash or a failed save leaves the old file;
// hasFailed tells the writer whether the file was written. Main thread only.

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class DataOutputStream : public gannet::GNObject {
public:
    DataOutputStream();
    // Closes the stream when it is still open.
    ~DataOutputStream() override;

    // Autoreleased; null when the path's folder does not exist or the path names a folder.
    static DataOutputStream* create(const std::string& path);
    bool initWithPath(const std::string& path);

    // Writes the file. Later writes are lost.
    void close();

    // The low 8 and 16 bits of the value.
    void writeByte(int value);
    void writeShort(int value);
    void writeInt(int32_t value);
    void writeLong(int64_t value);
    // The IEEE-754 bit pattern, written as writeInt writes it.
    void writeFloat(float value);
    // The byte count as writeInt writes it, then the bytes unchanged.
    void writeString(const std::string& text);
    // The bytes as given, no count before them; a negative count writes nothing.
    void writeBytes(const void* bytes, int32_t count);
    // The count as writeInt writes it, then the values; what DataInputStream::readIntList reads.
    void writeIntList(const std::vector<int32_t>& values);

    // The bytes written so far; -1 once closed or failed.
    int32_t tell() const;
    // True when a write came after close or the file could not be written at close.
    bool hasFailed() const { return mFailed; }

private:
    template <unsigned Count> void writeBigEndian(uint64_t value);
    bool acceptsWrites();

    std::string mPath;
    std::vector<unsigned char> mBytes;
    bool mOpen = false;
    bool mFailed = false;
};

} // namespace kestrelmoor
