#pragma once

// Save sections as bytes for tests: what a section writer puts in a file, a read stream over given bytes,
// and big-endian builders for golden bytes. Game tests only.

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "support/AppendBytes.h"
#include "support/TemporaryFolder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kmtest {

using Bytes = std::vector<unsigned char>;

class SaveSectionBytes {
public:
    Bytes written(const std::function<void(kestrelmoor::DataOutputStream*)>& write) const {
        kestrelmoor::DataOutputStream* stream = kestrelmoor::DataOutputStream::create(folder.path("written"));
        write(stream);
        stream->close();
        return folder.read("written");
    }
    // Autoreleased.
    kestrelmoor::DataInputStream* streamOf(const Bytes& bytes) const {
        return kestrelmoor::DataInputStream::create(folder.write("read", bytes));
    }

private:
    TemporaryFolder folder;
};

// Golden bytes, field by field.
class BigEndian {
public:
    BigEndian& i8(int value) {
        bytes.push_back(static_cast<unsigned char>(value));
        return *this;
    }
    BigEndian& i16(int value) { return i8(value >> 8).i8(value); }
    BigEndian& i32(int64_t value) { return i16(static_cast<int>(value >> 16)).i16(static_cast<int>(value)); }
    BigEndian& text(const std::string& value) {
        i32(static_cast<int64_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    Bytes bytes;
};

} // namespace kmtest
