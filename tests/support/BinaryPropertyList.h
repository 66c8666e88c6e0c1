#pragma once

// Binary property lists assembled object by object for tests and fuzz seeds. Objects are their bytes;
// references inside them are object numbers and the file's offsets are big-endian numbers of the widths
// given.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

class BinaryPropertyList {
public:
    BinaryPropertyList(size_t referenceSize, size_t offsetSize)
        : mReferenceSize(referenceSize), mOffsetSize(offsetSize) {}

    // A marker of the type (high four bits) and a count, the count in a following integer from 15 up.
    static std::string marker(unsigned type, size_t count) {
        if (count < 15) {
            return std::string(1, static_cast<char>(type << 4 | count));
        }
        std::string out{static_cast<char>(type << 4 | 0x0F), '\x12'};
        return out + bigEndian(count, 4);
    }
    static std::string ascii(const std::string& text) { return marker(0x5, text.size()) + text; }
    // Code units of UTF-16, big-endian.
    static std::string utf16(const std::u16string& text) {
        std::string out = marker(0x6, text.size());
        for (const char16_t unit : text) {
            out += bigEndian(unit, 2);
        }
        return out;
    }
    static std::string boolean(bool value) { return std::string(1, value ? '\x09' : '\x08'); }

    std::string array(const std::vector<size_t>& references) const {
        return marker(0xA, references.size()) + referenceBytes(references);
    }
    std::string dictionary(const std::vector<size_t>& keys, const std::vector<size_t>& values) const {
        return marker(0xD, keys.size()) + referenceBytes(keys) + referenceBytes(values);
    }

    // The whole file: header, the objects at the offsets of the table (object i at offsets[i] when given,
    // else where it lies), the table and the trailer.
    std::string file(const std::vector<std::string>& objects, uint64_t top = 0,
                     const std::vector<uint64_t>& offsets = {}) const {
        std::string out = "bplist00";
        std::vector<uint64_t> placed;
        for (const std::string& object : objects) {
            placed.push_back(out.size());
            out += object;
        }
        const uint64_t table = out.size();
        const size_t count = offsets.empty() ? placed.size() : offsets.size();
        for (size_t i = 0; i < count; ++i) {
            out += bigEndian(offsets.empty() ? placed[i] : offsets[i], mOffsetSize);
        }
        std::string trailer(6, '\0');
        trailer += static_cast<char>(mOffsetSize);
        trailer += static_cast<char>(mReferenceSize);
        trailer += bigEndian(count, 8) + bigEndian(top, 8) + bigEndian(table, 8);
        return out + trailer;
    }

    static std::string bigEndian(uint64_t value, size_t width) {
        std::string out(width, '\0');
        for (size_t i = 0; i < width; ++i) {
            out[width - 1 - i] = static_cast<char>(value >> (8 * i));
        }
        return out;
    }

private:
    std::string referenceBytes(const std::vector<size_t>& references) const {
        std::string out;
        for (const size_t reference : references) {
            out += bigEndian(reference, mReferenceSize);
        }
        return out;
    }

    size_t mReferenceSize;
    size_t mOffsetSize;
};

} // namespace kmtest
