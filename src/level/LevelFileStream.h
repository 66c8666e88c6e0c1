#pragma once

// Big-endian reading over the bytes of one level file. A value that lies beyond the end reads as 0 and
// leaves the stream at its end, so a cut file ends its lists instead of failing; the stream remembers
// that it was cut. Any thread; one reader per stream.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelmoor {

class LevelFileStream {
public:
    LevelFileStream(const unsigned char* bytes, size_t length) : mBytes(bytes), mLength(bytes ? length : 0) {}

    // True once every byte has been read: every list of the file ends here.
    bool isExhausted() const { return mPosition >= mLength; }
    size_t remaining() const { return mLength - mPosition; }
    // True once a value or a list was cut short by the end of the data.
    bool wasCut() const { return mCut; }

    // The 16 bits of a short; callers read them signed or unsigned.
    uint16_t readBigEndianShort() {
        const unsigned char* at = take(2);
        return at ? static_cast<uint16_t>((at[0] << 8) | at[1]) : 0;
    }
    int16_t readSignedShort() { return static_cast<int16_t>(readBigEndianShort()); }

    // Inlined at every call, which the compiler stops doing by itself in the long record readers: a record
    // reads ints by the hundred.
    __attribute__((always_inline)) int32_t readBigEndianInt() {
        const unsigned char* at = take(4);
        if (!at) {
            return 0;
        }
        const uint32_t bits =
            (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
        return static_cast<int32_t>(bits);
    }

    float readBigEndianFloat() {
        const uint32_t bits = static_cast<uint32_t>(readBigEndianInt());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // An int byte count, then that many bytes; the text ends at the first zero byte. A negative count
    // reads as "", and bytes missing at the end count as zero bytes.
    std::string readLengthString() { return std::string(readLengthText()); }
    // readLengthString straight into text, with no string made between.
    void readLengthStringInto(std::string& text) {
        const std::string_view read = readLengthText();
        text.assign(read.data(), read.size());
    }
    // readLengthString as a view of the stream's bytes, for a text that is only looked at.
    std::string_view readLengthText() {
        const int32_t count = readBigEndianInt();
        if (count <= 0) {
            return std::string_view();
        }
        size_t available = 0;
        const unsigned char* at = takeUpTo(size_t(count), &available);
        const void* zero = std::memchr(at, 0, available);
        const size_t textLength = zero ? size_t(static_cast<const unsigned char*>(zero) - at) : available;
        return std::string_view(reinterpret_cast<const char*>(at), textLength);
    }
    void skipLengthString() {
        const int32_t count = readBigEndianInt();
        size_t skipped = 0;
        if (count > 0) {
            takeUpTo(size_t(count), &skipped);
        }
    }

    // Four characters, or "" when fewer than four bytes are left (such a tag matches no chunk). A file
    // may end before a tag.
    std::string readTag() {
        if (isExhausted()) {
            return std::string();
        }
        const unsigned char* at = take(4);
        return at ? std::string(reinterpret_cast<const char*>(at), 4) : std::string();
    }

    // Calls store(index, bits) for count shorts in a row; those past the end read as 0. The shorts that
    // are there are read in one tight loop, as grids of a million cells are.
    template <typename Store> void readShorts(size_t count, Store&& store) {
        const size_t whole = count < remaining() / 2 ? count : remaining() / 2;
        const unsigned char* at = mBytes + mPosition;
        for (size_t i = 0; i < whole; ++i) {
            store(i, static_cast<uint16_t>((at[2 * i] << 8) | at[2 * i + 1]));
        }
        mPosition += 2 * whole;
        for (size_t i = whole; i < count; ++i) {
            store(i, readBigEndianShort());
        }
    }

    // Steps over count shorts and answers where they start; *present says how many lie before the end,
    // and a grid cut by the end marks the stream cut.
    const unsigned char* takeShorts(size_t count, size_t* present) {
        *present = count < remaining() / 2 ? count : remaining() / 2;
        const unsigned char* at = mBytes + mPosition;
        if (*present < count) {
            mPosition = mLength;
            mCut = true;
        } else {
            mPosition += 2 * count;
        }
        return at;
    }

    // Skips up to count shorts in a row that are negative; returns how many.
    size_t skipNegativeShorts(size_t count) {
        const size_t whole = count < remaining() / 2 ? count : remaining() / 2;
        const unsigned char* at = mBytes + mPosition;
        size_t skipped = 0;
        // Shorts are tested four to a word: all four have their sign bit (the first byte of each) set.
        static const uint64_t kSignBits = [] {
            const unsigned char firstBytes[8] = {0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0};
            uint64_t bits;
            std::memcpy(&bits, firstBytes, sizeof bits);
            return bits;
        }();
        // Sixteen at a time through the long runs of empty cells, then four.
        while (skipped + 16 <= whole) {
            uint64_t first, second, third, fourth;
            std::memcpy(&first, at + 2 * skipped, 8);
            std::memcpy(&second, at + 2 * skipped + 8, 8);
            std::memcpy(&third, at + 2 * skipped + 16, 8);
            std::memcpy(&fourth, at + 2 * skipped + 24, 8);
            if ((first & second & third & fourth & kSignBits) != kSignBits) {
                break;
            }
            skipped += 16;
        }
        while (skipped + 4 <= whole) {
            uint64_t word;
            std::memcpy(&word, at + 2 * skipped, sizeof word);
            if ((word & kSignBits) != kSignBits) {
                break;
            }
            skipped += 4;
        }
        while (skipped < whole && (at[2 * skipped] & 0x80) != 0) {
            ++skipped;
        }
        mPosition += 2 * skipped;
        return skipped;
    }

    // The flag kinds of the file: true exactly for 1, for anything but 0, or exactly for 0.
    bool readFlagIsOne() { return readBigEndianInt() == 1; }
    bool readFlagNotZero() { return readBigEndianInt() != 0; }
    bool readFlagIsZero() { return readBigEndianInt() == 0; }
    // An int count, then readEntry (given the entry's index) that many times; the list ends early once
    // the data is exhausted, so a count from the file never drives reads of nothing.
    template <typename ReadEntry> void readList(ReadEntry&& readEntry) {
        readEntries(readBigEndianInt(), readEntry);
    }
    // readList that first reserves room in values for the count, as far as the bytes left can hold
    // entries of at least smallestEntry bytes: a list grows once, not step by step.
    template <typename Vector, typename ReadEntry>
    void readListInto(Vector& values, size_t smallestEntry, ReadEntry&& readEntry) {
        const int32_t count = readBigEndianInt();
        if (count > 0) {
            const size_t fits = remaining() / (smallestEntry > 0 ? smallestEntry : 1);
            values.reserve(values.size() + (size_t(count) < fits ? size_t(count) : fits));
        }
        readEntries(count, readEntry);
    }
    std::vector<int> readIntList() {
        std::vector<int> values;
        readListInto(values, 4, [&](int) { values.push_back(readBigEndianInt()); });
        return values;
    }

    void skipInt() { readBigEndianInt(); }
    void skipInts(int count) {
        for (int i = 0; i < count; ++i) {
            readBigEndianInt();
        }
    }

private:
    template <typename ReadEntry> void readEntries(int32_t count, ReadEntry& readEntry) {
        int32_t i = 0;
        for (; i < count && !isExhausted(); ++i) {
            readEntry(i);
        }
        mCut = mCut || i < count;
    }

    // The next count bytes, or null (and the stream at its end) when fewer are left.
    __attribute__((always_inline)) const unsigned char* take(size_t count) {
        if (remaining() < count) {
            mPosition = mLength;
            mCut = true;
            return nullptr;
        }
        const unsigned char* at = mBytes + mPosition;
        mPosition += count;
        return at;
    }

    // Up to count bytes, fewer at the end; *length says how many.
    const unsigned char* takeUpTo(size_t count, size_t* length) {
        *length = remaining() < count ? remaining() : count;
        mCut = mCut || *length < count;
        const unsigned char* at = mBytes + mPosition;
        mPosition += *length;
        return at;
    }

    const unsigned char* mBytes;
    size_t mLength;
    size_t mPosition = 0;
    bool mCut = false;
};

} // namespace kestrelmoor
