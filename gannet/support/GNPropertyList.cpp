/*
 * Reads property lists, binary or XML, into a tree of values, writes such a tree as XML, and
 * converts it to and from engine containers. Parsing picks the reader by the first bytes. Values
 * below the root are held by shared const pointers, so a binary object or engine object referred
 * to from several places is decoded or converted once and then shared. Both readers and the
 * conversion from engine objects are bounded in depth, and the binary reader also limits memory
 * and the number of places its shared values stand for. A reader stops at its first failure and
 * passes that reason up.
 */
#include "gannet/support/GNPropertyList.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNLog.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace gannet {

using Value = GNPropertyList::Value;
using Kind = GNPropertyList::Kind;

GNPropertyList::Value GNPropertyList::Value::makeDictionary() {
    Value value;
    value.kind = Kind::Dictionary;
    return value;
}

GNPropertyList::Value GNPropertyList::Value::makeArray() {
    Value value;
    value.kind = Kind::Array;
    return value;
}

GNPropertyList::Value GNPropertyList::Value::makeString(const std::string& text) {
    Value value;
    value.kind = Kind::String;
    value.text = text;
    return value;
}

GNPropertyList::Value GNPropertyList::Value::makeInteger(int64_t number) {
    Value value;
    value.kind = Kind::Integer;
    value.integer = number;
    value.real = static_cast<double>(number);
    value.text = std::to_string(number);
    return value;
}

// The integer field keeps its default, so code that wants a whole number must look at the kind
// first.
GNPropertyList::Value GNPropertyList::Value::makeReal(double number) {
    Value value;
    value.kind = Kind::Real;
    value.real = number;
    value.text = decimalText(number);
    return value;
}

GNPropertyList::Value GNPropertyList::Value::makeBoolean(bool flag) {
    Value value;
    value.kind = Kind::Boolean;
    value.integer = flag ? 1 : 0;
    value.real = flag ? 1.0 : 0.0;
    value.text = flag ? "1" : "0";
    return value;
}

void GNPropertyList::Value::addEntry(const std::string& key, Value value) {
    addEntry(key, std::make_shared<const Value>(std::move(value)));
}

// Keys and elements run in parallel: entry i is keys[i] with elements[i], so both must be appended
// together. Nothing here looks for a key that is already present.
void GNPropertyList::Value::addEntry(const std::string& key, std::shared_ptr<const Value> value) {
    keys.push_back(key);
    elements.push_back(std::move(value));
}

void GNPropertyList::Value::addElement(Value value) {
    elements.push_back(std::make_shared<const Value>(std::move(value)));
}

// Searches from the front, so a repeated key gives its first entry. The pointer is borrowed from
// this value and is null for a missing key or a value that is not a dictionary.
const GNPropertyList::Value* GNPropertyList::Value::find(const std::string& key) const {
    if (kind != Kind::Dictionary) {
        return nullptr;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            return elements[i].get();
        }
    }
    return nullptr;
}

std::string GNPropertyList::decimalText(double number) {
    // to_chars writes the shortest digits that read back as the same double, whatever the locale.
    // That needs at most 24 characters, so the buffer suffices and the error code is not looked
    // at.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), number);
    return std::string(buffer, result.ptr);
}

namespace {

// An unsigned integer beyond the signed range keeps its exact text.
Value makeUnsignedInteger(uint64_t number) {
    if (number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return Value::makeInteger(static_cast<int64_t>(number));
    }
    Value value;
    value.kind = Kind::Integer;
    // The integer saturates and the double is rounded; the text alone is exact, for example
    // 18446744073709551615 for the largest value.
    value.integer = std::numeric_limits<int64_t>::max();
    value.real = static_cast<double>(number);
    value.text = std::to_string(number);
    return value;
}

// Writes one to four bytes, by the size of the code point: U+00E9 becomes 0xC3 0xA9. Surrogates
// and values above U+10FFFF are not checked for, so the caller must have replaced them.
void appendUtf8(std::string* out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out->push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// ---- Binary form ----------------------------------------------------------------------------------------

constexpr size_t kBinaryHeaderSize = 8;
constexpr size_t kBinaryTrailerSize = 32;
// 256 objects reach the overall cap: 256 * 1024 is 262144, the same as 1 << 18.
constexpr uint64_t kPlacesPerObject = 1024;
constexpr uint64_t kMaxPlaces = uint64_t{1} << 18;
// What one decoded object costs beyond its text and references: the node, its shared owner, the cache
// entry that finds it again, and the allocator's share.
constexpr uint64_t kObjectCost = sizeof(Value) + 128;

// Decodes one binary file by following references from the top object, with the file's bytes
// borrowed and not copied up front. An instance serves one read: the memory budget, the cache of
// decoded objects and the first error carry over between its steps.
class BinaryReader {
public:
    BinaryReader(const unsigned char* bytes, size_t length) : mBytes(bytes), mLength(length) {
        // The memory budget grows with the file, on top of a fixed allowance. The comparison keeps
        // the product from overflowing; a length too large for it adds just itself.
        const uint64_t perByte = GNPropertyList::kMaxMemoryPerFileByte;
        mMemoryLeft =
            GNPropertyList::kMemoryAllowance +
            (length > std::numeric_limits<uint64_t>::max() / (2 * perByte) ? length : length * perByte);
    }

    bool read(Value* root, std::string* error) {
        std::shared_ptr<const Value> top;
        uint64_t places = 0;
        int height = 0;
        // The order matters: the trailer gives the sizes and the table position that every object
        // read relies on.
        const bool done = readTrailer() && readObject(mTopObject, 0, &top, &places, &height);
        if (done) {
            *root = *top;
        } else {
            *error = mError;
        }
        return done;
    }

private:
    // An object once decoded; value stays null while the object's own contents are being read, so that a
    // container met again on its own path is known to hold itself. places: how many values the object
    // stands for where every reference is counted out (itself, its elements, theirs, ...).
    // height: how far its deepest element lies below it.
    struct Decoded {
        std::shared_ptr<const Value> value;
        uint64_t places = 0;
        int height = 0;
    };

    // Keeps the first reason, which comes from the innermost step, and returns false so that
    // callers can fail and leave in one statement.
    bool fail(const char* reason) {
        if (mError.empty()) {
            mError = reason;
        }
        return false;
    }

    // Called before text or elements are allocated, so a huge count in a small file fails without
    // taking the memory. What is charged is never given back.
    bool charge(uint64_t bytes) {
        if (bytes > mMemoryLeft) {
            return fail("binary property list would take more memory than 64 times its size");
        }
        mMemoryLeft -= bytes;
        return true;
    }

    // Readers walk every place a shared value is held, so the places are bounded as if copied out.
    bool addPlaces(uint64_t count, uint64_t* total) {
        *total += count;
        if (*total > mPlacesLimit) {
            return fail("binary property list shares its containers too often");
        }
        return true;
    }

    // The caller has checked that the bytes lie inside the file.
    uint64_t bigEndian(size_t offset, size_t width) const {
        // The bytes 0x01 0x02 give 0x0102, which is 258. A width above 8 would push the first
        // bytes out, so 16-byte integers are read as two halves.
        uint64_t number = 0;
        for (size_t i = 0; i < width; ++i) {
            number = (number << 8) | mBytes[offset + i];
        }
        return number;
    }

    // Takes sizes and positions from the trailer and checks them before anything uses them: offset
    // size in byte 6, reference size in byte 7, then three 8-byte numbers for the object count,
    // the top object and the start of the offset table. After this, every table entry is known to
    // lie before the trailer.
    bool readTrailer() {
        if (mLength < kBinaryHeaderSize + kBinaryTrailerSize) {
            return fail("binary property list too short");
        }
        const size_t trailer = mLength - kBinaryTrailerSize;
        mOffsetSize = mBytes[trailer + 6];
        mReferenceSize = mBytes[trailer + 7];
        mObjectCount = bigEndian(trailer + 8, 8);
        mTopObject = bigEndian(trailer + 16, 8);
        const uint64_t offsetTable = bigEndian(trailer + 24, 8);
        if (mOffsetSize < 1 || mOffsetSize > 8 || mReferenceSize < 1 || mReferenceSize > 8) {
            return fail("binary property list trailer gives bad integer sizes");
        }
        if (mObjectCount == 0 || mTopObject >= mObjectCount) {
            return fail("binary property list trailer gives a bad object count");
        }
        // Divides instead of multiplying, since a count taken from the file could overflow the
        // product. With 100 bytes of table and 2-byte offsets, 50 objects fit and 51 do not.
        if (offsetTable < kBinaryHeaderSize || offsetTable > trailer ||
            mObjectCount > (trailer - offsetTable) / mOffsetSize) {
            return fail("binary property list offset table lies outside the file");
        }
        mOffsetTable = static_cast<size_t>(offsetTable);
        // Writers store an object once and refer to it from every place that holds an equal one. Up to
        // kPlacesPerObject places for each object the trailer declares (kMaxPlaces in all), or one a byte
        // of the file, so that a chain of shared containers cannot stand for a tree without end.
        mPlacesLimit = std::max<uint64_t>(mLength, std::min(mObjectCount * kPlacesPerObject, kMaxPlaces));
        return true;
    }

    // Objects lie between the header and the offset table.
    size_t objectsEnd() const { return mOffsetTable; }

    // The low four bits of the marker hold a count up to 14; 15 says that an integer object with
    // the count follows. For the bytes 0x5F 0x10 0x14, position is at 0x10, the width is 1, the
    // count 20 and the content starts two bytes after position. On success start never passes the
    // end of the objects, which the subtractions in later checks need.
    bool readCount(size_t position, unsigned info, uint64_t* count, size_t* start) {
        if (info != 0x0F) {
            *count = info;
            *start = position;
            return true;
        }
        if (position >= objectsEnd()) {
            return fail("binary property list object runs past its end");
        }
        const unsigned marker = mBytes[position];
        const unsigned widthCode = marker & 0x0F;
        if ((marker >> 4) != 0x1 || widthCode > 3) {
            return fail("binary property list object has a bad length");
        }
        const size_t width = size_t{1} << widthCode;
        if (objectsEnd() - position - 1 < width) {
            return fail("binary property list object runs past its end");
        }
        *count = bigEndian(position + 1, width);
        *start = position + 1 + width;
        return true;
    }

    bool fitsReferences(size_t start, uint64_t count) {
        if (count > (objectsEnd() - start) / mReferenceSize) {
            return fail("binary property list container runs past its end");
        }
        return true;
    }

    uint64_t referenceAt(size_t start, uint64_t index) const {
        return bigEndian(start + static_cast<size_t>(index) * mReferenceSize, mReferenceSize);
    }

    // Widths are powers of two, from 1 to 16 bytes. Those below 8 are unsigned and 8 bytes are
    // signed: one byte 0xFF reads as 255, eight of them as -1.
    bool readInteger(size_t position, unsigned widthCode, Value* out) {
        if (widthCode > 4) {
            return fail("binary property list integer has a bad width");
        }
        const size_t width = size_t{1} << widthCode;
        if (objectsEnd() - position < width) {
            return fail("binary property list object runs past its end");
        }
        if (width < 8) {
            *out = Value::makeInteger(static_cast<int64_t>(bigEndian(position, width)));
        } else if (width == 8) {
            *out = Value::makeInteger(static_cast<int64_t>(bigEndian(position, 8)));
        } else {
            const uint64_t high = bigEndian(position, 8);
            const uint64_t low = bigEndian(position + 8, 8);
            // A 16-byte number is accepted if its upper half just extends the lower: all zero for
            // an unsigned value, all ones with the low half's sign bit set for a negative one.
            if (high == 0) {
                *out = makeUnsignedInteger(low);
            } else if (high == ~uint64_t{0} && static_cast<int64_t>(low) < 0) {
                *out = Value::makeInteger(static_cast<int64_t>(low));
            } else {
                return fail("binary property list integer does not fit in 64 bits");
            }
        }
        return true;
    }

    bool readReal(size_t position, unsigned widthCode, Value* out) {
        if (widthCode == 2 && objectsEnd() - position >= 4) {
            const auto bits = static_cast<uint32_t>(bigEndian(position, 4));
            float number;
            std::memcpy(&number, &bits, sizeof(number));
            *out = Value::makeReal(number);
            // The text is made again from the float, because the widened double would show its
            // extra digits: 0.1 as a float gives 0.1 here but 0.10000000149011612 as a double.
            char buffer[32];
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), number);
            out->text.assign(buffer, result.ptr);
            return true;
        }
        if (widthCode == 3 && objectsEnd() - position >= 8) {
            const uint64_t bits = bigEndian(position, 8);
            double number;
            std::memcpy(&number, &bits, sizeof(number));
            *out = Value::makeReal(number);
            return true;
        }
        return fail("binary property list real is malformed");
    }

    bool readAscii(size_t start, uint64_t count, Value* out) {
        if (count > objectsEnd() - start) {
            return fail("binary property list string runs past its end");
        }
        if (!charge(count)) {
            return false;
        }
        out->kind = Kind::String;
        out->text.assign(reinterpret_cast<const char*>(mBytes + start), static_cast<size_t>(count));
        return true;
    }

    bool readUtf16(size_t start, uint64_t count, Value* out) {
        if (count > (objectsEnd() - start) / 2) {
            return fail("binary property list string runs past its end");
        }
        // A unit becomes at most three bytes of UTF-8.
        if (!charge(3 * count)) {
            return false;
        }
        std::string text;
        text.reserve(static_cast<size_t>(count));
        const size_t units = static_cast<size_t>(count);
        for (size_t i = 0; i < units; ++i) {
            uint32_t unit = static_cast<uint32_t>(bigEndian(start + 2 * i, 2));
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
                const auto next = static_cast<uint32_t>(bigEndian(start + 2 * (i + 1), 2));
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    // The pair 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600. The
                    // low unit is used up here, hence the extra step of i.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                    ++i;
                }
            }
            // A half left without its partner cannot be written as UTF-8, so U+FFFD takes its
            // place; a combined pair is already above this range.
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                unit = 0xFFFD;
            }
            appendUtf8(&text, unit);
        }
        out->kind = Kind::String;
        out->text = std::move(text);
        return true;
    }

    // The object the reference names, decoded on its first reference and shared from then on; places
    // grows by what it stands for, height (when given) to at least the object's height plus one.
    bool readObject(uint64_t reference, int depth, std::shared_ptr<const Value>* out, uint64_t* places,
                    int* height) {
        if (reference >= mObjectCount) {
            return fail("binary property list refers to a missing object");
        }
        if (depth > GNPropertyList::kMaxDepth) {
            return fail("binary property list is nested too deeply");
        }
        const uint64_t offset =
            bigEndian(mOffsetTable + static_cast<size_t>(reference) * mOffsetSize, mOffsetSize);
        if (offset < kBinaryHeaderSize || offset >= objectsEnd()) {
            return fail("binary property list object lies outside the file");
        }
        // By offset: references of several table entries to the same bytes also share one value. Entries
        // of the map stay where they are while it grows.
        const auto [found, first] = mDecoded.try_emplace(offset);
        Decoded& decoded = found->second;
        if (!first) {
            if (!decoded.value) {
                return fail("binary property list object contains itself");
            }
            // The object was first read at another depth, so its deepest element has to be checked
            // again from here: with height 3, a use at depth 10 reaches depth 13.
            if (depth + decoded.height > GNPropertyList::kMaxDepth) {
                return fail("binary property list is nested too deeply");
            }
            *height = std::max(*height, decoded.height + 1);
            *out = decoded.value;
            // The memory is charged once, but the places are added at every use: two references to
            // an array that stands for 5 places add 10.
            return addPlaces(decoded.places, places);
        }
        if (!charge(kObjectCost)) {
            return false;
        }
        Value value;
        uint64_t own = 1;
        int ownHeight = 0;
        // own and ownHeight gather this object's totals apart from the caller's, because they are
        // cached and added again at each later reference.
        if (!readContents(static_cast<size_t>(offset), depth, &value, &own, &ownHeight)) {
            return false;
        }
        decoded.value = std::make_shared<const Value>(std::move(value));
        decoded.places = own;
        decoded.height = ownHeight;
        *height = std::max(*height, ownHeight + 1);
        *out = decoded.value;
        return addPlaces(own, places);
    }

    // The first byte tells the kind in its upper four bits and a width or count in its lower four:
    // 0xA3 is an array of three, 0x09 is true. Whatever else an object holds is read from the byte
    // after it.
    bool readContents(size_t position, int depth, Value* out, uint64_t* places, int* height) {
        const unsigned marker = mBytes[position];
        const unsigned type = marker >> 4;
        const unsigned info = marker & 0x0F;
        uint64_t count = 0;
        size_t start = 0;
        switch (type) {
        case 0x0:
            if (info == 0x8 || info == 0x9) {
                *out = Value::makeBoolean(info == 0x9);
                return true;
            }
            if (info == 0x0 || info == 0xF) {
                *out = Value();
                return true;
            }
            return fail("binary property list has an unknown object");
        case 0x1:
            return readInteger(position + 1, info, out);
        case 0x2:
            return readReal(position + 1, info, out);
        // These kinds have no counterpart here: each becomes a default value, and its contents are
        // neither read nor checked.
        case 0x3: // date
        case 0x4: // data
        case 0x8: // UID
        case 0xC: // set
            *out = Value();
            return true;
        case 0x5:
            return readCount(position + 1, info, &count, &start) && readAscii(start, count, out);
        case 0x6:
            return readCount(position + 1, info, &count, &start) && readUtf16(start, count, out);
        case 0xA:
            return readCount(position + 1, info, &count, &start) &&
                   readArray(start, count, depth, out, places, height);
        case 0xD:
            return readCount(position + 1, info, &count, &start) &&
                   readDictionary(start, count, depth, out, places, height);
        default:
            return fail("binary property list has an unknown object");
        }
    }

    bool readArray(size_t start, uint64_t count, int depth, Value* out, uint64_t* places, int* height) {
        // The bounds check comes first: it keeps the product in the charge from overflowing, and
        // the charge in turn guards the reserve below.
        if (!fitsReferences(start, count) || !charge(count * sizeof(std::shared_ptr<const Value>))) {
            return false;
        }
        *out = Value::makeArray();
        out->elements.reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i) {
            std::shared_ptr<const Value> element;
            if (!readObject(referenceAt(start, i), depth + 1, &element, places, height)) {
                return false;
            }
            out->elements.push_back(std::move(element));
        }
        return true;
    }

    // The references come as all keys and then all values: with three entries, keys are at 0 to 2
    // and values at 3 to 5.
    bool readDictionary(size_t start, uint64_t count, int depth, Value* out, uint64_t* places, int* height) {
        if (count > std::numeric_limits<uint64_t>::max() / 2 || !fitsReferences(start, count * 2) ||
            !charge(count * (sizeof(std::shared_ptr<const Value>) + sizeof(std::string)))) {
            return false;
        }
        *out = Value::makeDictionary();
        out->elements.reserve(static_cast<size_t>(count));
        out->keys.reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i) {
            std::shared_ptr<const Value> key;
            if (!readObject(referenceAt(start, i), depth + 1, &key, places, height)) {
                return false;
            }
            // The entry is reported and dropped, its value unread; reading goes on with the next.
            if (key->kind != Kind::String) {
                gnReportAssert("The key should be a string!");
                continue;
            }
            std::shared_ptr<const Value> value;
            // The key's text is copied into this dictionary, so it is paid for again at each use,
            // beside the charge for the string object itself.
            if (!charge(key->text.size()) ||
                !readObject(referenceAt(start, count + i), depth + 1, &value, places, height)) {
                return false;
            }
            // Key and value are added together after both have been read, which keeps the two
            // lists in step.
            out->keys.push_back(key->text);
            out->elements.push_back(std::move(value));
        }
        return true;
    }

    const unsigned char* mBytes;
    size_t mLength;
    size_t mOffsetSize = 0;
    size_t mReferenceSize = 0;
    uint64_t mObjectCount = 0;
    uint64_t mTopObject = 0;
    size_t mOffsetTable = 0;
    uint64_t mPlacesLimit = 0;
    uint64_t mMemoryLeft = 0;
    std::unordered_map<uint64_t, Decoded> mDecoded;
    std::string mError;
};

// ---- XML form -------------------------------------------------------------------------------------------

std::string trimmed(const char* text) {
    std::string result = text ? text : "";
    const char* blanks = " \t\r\n";
    const size_t first = result.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = result.find_last_not_of(blanks);
    return result.substr(first, last - first + 1);
}

// Where the markup item that starts at i ("<" at i) ends, just after its last character; the end of the
// text when it is not closed. Quoted attribute values and a document type's inner part may hold ">".
size_t markupEnd(const char* text, size_t length, size_t i) {
    const std::string_view rest(text + i, length - i);
    // Gives 0 when the item does not open this way. A true end is never 0, so 0 can stand for no
    // match.
    const auto closedBy = [&](const char* opening, const char* closing) -> size_t {
        if (rest.compare(0, std::strlen(opening), opening) != 0) {
            return 0;
        }
        const size_t end = rest.find(closing, std::strlen(opening));
        return end == std::string_view::npos ? length : i + end + std::strlen(closing);
    };
    for (const auto& [opening, closing] : {std::pair{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}}) {
        if (const size_t end = closedBy(opening, closing)) {
            return end;
        }
    }
    // For other markup, ">" ends the item only outside quotes and brackets: a document type with
    // an entity declaration inside its brackets ends at the ">" after the closing bracket, not at
    // the one that ends the declaration.
    char quote = 0;
    int brackets = 0;
    for (size_t j = i + 1; j < length; ++j) {
        const char c = text[j];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return j + 1;
        }
    }
    return length;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// tinyxml2 drops text made of white space only, even when it keeps white space. Such text directly inside
// <string> and <key> is turned into character references, which it keeps; a line break (CR LF, CR or LF)
// becomes a line feed, as XML reads it. Empty when there is no such text.
std::string withBlankTextAsReferences(const char* text, size_t length) {
    // changed stays empty until the first replacement, and copied marks how much of the input it
    // already holds, so input without such text costs no copy. Two spaces inside a string element
    // become &#32;&#32;.
    std::string changed;
    size_t copied = 0;
    size_t i = 0;
    while (i < length) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const size_t end = markupEnd(text, length, i);
        const std::string_view tag(text + i, end - i);
        i = end;
        // An exact name or a name followed by a space is required, so that longer names beginning
        // the same way do not match.
        if (tag != "<string>" && tag != "<key>" && tag.compare(0, 8, "<string ") != 0 &&
            tag.compare(0, 5, "<key ") != 0) {
            continue;
        }
        // A self-closing tag holds no text; the blanks after it are just layout.
        if (tag.size() >= 2 && tag[tag.size() - 2] == '/') {
            continue;
        }
        size_t blankEnd = i;
        while (blankEnd < length && isBlank(text[blankEnd])) {
            ++blankEnd;
        }
        // Only blanks that run up to a closing tag are the whole text of the element. Blanks
        // followed by other characters are part of a longer text and need no replacement.
        if (blankEnd == i || blankEnd + 1 >= length || text[blankEnd] != '<' || text[blankEnd + 1] != '/') {
            continue;
        }
        changed.append(text + copied, i - copied);
        for (size_t j = i; j < blankEnd; ++j) {
            // The carriage return of a pair is skipped, and its line feed, next in turn, writes
            // the one reference.
            if (text[j] == '\r' && j + 1 < blankEnd && text[j + 1] == '\n') {
                continue;
            }
            changed.append(text[j] == '\r' ? "&#10;" : "&#" + std::to_string(text[j]) + ";");
        }
        copied = blankEnd;
        i = blankEnd;
    }
    // Adds the tail after the last replacement; without one, the empty result tells the caller to
    // parse the input itself.
    if (!changed.empty()) {
        changed.append(text + copied, length - copied);
    }
    return changed;
}

// Reads the XML form from a parsed document: read checks the frame, readElement picks by element
// name, and containers call it again for each child. The first failure is kept in mError and ends
// the whole read.
class XmlReader {
public:
    bool read(const unsigned char* bytes, size_t length, Value* root, std::string* error) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        const char* text = reinterpret_cast<const char*>(bytes);
        const std::string changed = withBlankTextAsReferences(text, length);
        if (!changed.empty()) {
            text = changed.data();
            length = changed.size();
        }
        if (document.Parse(text, length) != tinyxml2::XML_SUCCESS) {
            const char* reason = document.ErrorStr();
            *error = std::string("malformed XML: ") + (reason ? reason : "unknown error");
            return false;
        }
        const tinyxml2::XMLElement* plist = document.RootElement();
        if (!plist || std::strcmp(plist->Name(), "plist") != 0) {
            *error = "the root element is not <plist>";
            return false;
        }
        const tinyxml2::XMLElement* first = plist->FirstChildElement();
        // Both none and more than one value are refused; comments do not count, as only elements
        // are looked at.
        if (!first || first->NextSiblingElement()) {
            *error = "<plist> must hold exactly one value";
            return false;
        }
        if (!readElement(first, 1, root)) {
            *error = mError;
            return false;
        }
        return true;
    }

private:
    bool fail(const std::string& reason) {
        if (mError.empty()) {
            mError = reason;
        }
        return false;
    }

    // The characters of an element that holds text only; comments are passed over.
    bool textOf(const tinyxml2::XMLElement* element, std::string* text) {
        text->clear();
        for (const tinyxml2::XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
            // The parser splits text at comments and CDATA sections, so the parts are joined: a, a
            // comment and b give ab.
            if (const tinyxml2::XMLText* part = node->ToText()) {
                text->append(part->Value());
            } else if (node->ToElement()) {
                return fail(std::string("<") + element->Name() + "> holds an element");
            }
        }
        return true;
    }

    bool readInteger(const tinyxml2::XMLElement* element, Value* out) {
        std::string text;
        if (!textOf(element, &text)) {
            return false;
        }
        text = trimmed(text.c_str());
        // Digits are checked before the conversion, since strtoll alone would skip blanks and stop
        // quietly at the first other character: 12x is refused here. An empty text or a lone sign
        // leaves no digits and is refused too.
        size_t digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
        if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos) {
            return fail("malformed <integer>: \"" + text + "\"");
        }
        errno = 0;
        // Negative numbers go down to the signed minimum; the rest are read unsigned, so that
        // values from 9223372036854775808 up to 18446744073709551615 are kept as well.
        if (text[0] == '-') {
            const long long number = std::strtoll(text.c_str(), nullptr, 10);
            if (errno == ERANGE) {
                return fail("<integer> out of range: " + text);
            }
            *out = Value::makeInteger(number);
        } else {
            const unsigned long long number = std::strtoull(text.c_str() + digits, nullptr, 10);
            if (errno == ERANGE) {
                return fail("<integer> out of range: " + text);
            }
            *out = makeUnsignedInteger(number);
        }
        return true;
    }

    bool readReal(const tinyxml2::XMLElement* element, Value* out) {
        std::string text;
        if (!textOf(element, &text)) {
            return false;
        }
        text = trimmed(text.c_str());
        // from_chars takes no leading plus and ignores the locale.
        const size_t skip = (!text.empty() && text[0] == '+') ? 1 : 0;
        double number = 0.0;
        const char* begin = text.c_str() + skip;
        const char* end = text.c_str() + text.size();
        auto result = std::from_chars(begin, end, number);
        // The whole text must be used up: 1.5x stops before the x and fails. The size check covers
        // empty text and a lone plus.
        if (text.size() == skip || result.ec == std::errc::invalid_argument || result.ptr != end) {
            return fail("malformed <real>: \"" + text + "\"");
        }
        *out = Value::makeReal(number);
        return true;
    }

    // In a dictionary the children alternate between a key and its value, and each turn of the
    // loop consumes both; in an array each turn consumes one child.
    bool readContainer(const tinyxml2::XMLElement* element, int depth, Value* out) {
        const bool isDictionary = std::strcmp(element->Name(), "dict") == 0;
        *out = isDictionary ? Value::makeDictionary() : Value::makeArray();
        const tinyxml2::XMLElement* child = element->FirstChildElement();
        while (child) {
            std::string key;
            if (isDictionary) {
                if (std::strcmp(child->Name(), "key") != 0) {
                    return fail(std::string("expected <key> in <dict>, found <") + child->Name() + ">");
                }
                if (!textOf(child, &key)) {
                    return false;
                }
                // child now moves from the key to its value; a dictionary that ends after a key is
                // an error.
                child = child->NextSiblingElement();
                if (!child) {
                    return fail("<key>" + key + "</key> has no value");
                }
            }
            Value value;
            if (!readElement(child, depth + 1, &value)) {
                return false;
            }
            if (isDictionary) {
                out->addEntry(key, std::move(value));
            } else {
                out->addElement(std::move(value));
            }
            child = child->NextSiblingElement();
        }
        return true;
    }

    // The depth check comes before any descent, so the recursion is bounded by the limit whatever
    // the file holds. Names are compared exactly, and an unknown one fails the whole file instead
    // of being skipped.
    bool readElement(const tinyxml2::XMLElement* element, int depth, Value* out) {
        if (depth > GNPropertyList::kMaxDepth) {
            return fail("property list is nested too deeply");
        }
        const char* name = element->Name();
        if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
            return readContainer(element, depth, out);
        }
        if (std::strcmp(name, "string") == 0) {
            std::string text;
            if (!textOf(element, &text)) {
                return false;
            }
            *out = Value::makeString(text);
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            return readInteger(element, out);
        }
        if (std::strcmp(name, "real") == 0) {
            return readReal(element, out);
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            *out = Value::makeBoolean(name[0] == 't');
            return true;
        }
        if (std::strcmp(name, "data") == 0 || std::strcmp(name, "date") == 0) {
            *out = Value();
            return true;
        }
        return fail(std::string("unknown element <") + name + ">");
    }

    std::string mError;
};

// Markup characters and the control bytes that a parser would drop or turn into line feeds. Text of
// blanks only is written as character references, since the XML reader drops blank-only text.
void appendEscaped(std::string* out, const std::string& text) {
    const bool blanksOnly = text.find_first_not_of(" \t\r\n") == std::string::npos;
    for (unsigned char c : text) {
        if (blanksOnly) {
            out->append("&#" + std::to_string(c) + ";");
            continue;
        }
        switch (c) {
        case '&':
            out->append("&amp;");
            break;
        case '<':
            out->append("&lt;");
            break;
        case '>':
            out->append("&gt;");
            break;
        default:
            // A carriage return becomes &#13;, while tabs and line feeds among other text stay as
            // they are.
            if (c < 0x20 && c != '\t' && c != '\n') {
                out->append("&#" + std::to_string(c) + ";");
            } else {
                out->push_back(static_cast<char>(c));
            }
        }
    }
}

// Writes the value behind the given number of tabs and calls itself one level deeper for each
// element; a shared value is written out in full at every place that holds it.
void writeValue(std::string* out, const Value& value, int indent) {
    out->append(static_cast<size_t>(indent), '\t');
    switch (value.kind) {
    case Kind::Dictionary:
    case Kind::Array: {
        const bool isDictionary = value.kind == Kind::Dictionary;
        const char* name = isDictionary ? "dict" : "array";
        out->append(std::string("<") + name + ">\n");
        for (size_t i = 0; i < value.elements.size(); ++i) {
            // Skipped before the key is written, as a key without a value would make the XML
            // reader refuse the result.
            if (value.element(i).kind == Kind::Other) {
                continue;
            }
            if (isDictionary) {
                out->append(static_cast<size_t>(indent + 1), '\t');
                out->append("<key>");
                appendEscaped(out, value.keys[i]);
                out->append("</key>\n");
            }
            writeValue(out, value.element(i), indent + 1);
        }
        out->append(static_cast<size_t>(indent), '\t');
        out->append(std::string("</") + name + ">\n");
        break;
    }
    case Kind::String:
        out->append("<string>");
        appendEscaped(out, value.text);
        out->append("</string>\n");
        break;
    case Kind::Integer:
        // The stored text is used because it is exact even where the integer field was saturated.
        out->append("<integer>" + value.text + "</integer>\n");
        break;
    case Kind::Real:
        out->append("<real>" + GNPropertyList::decimalText(value.real) + "</real>\n");
        break;
    case Kind::Boolean:
        out->append(value.integer ? "<true/>\n" : "<false/>\n");
        break;
    case Kind::Other:
        break;
    }
}

// Converted, left out (not an object the writer takes), or nested too deeply.
enum class Conversion { Done, LeftOut, TooDeep };

// Engine containers into values: an object held in several places is converted once and shared.
class ObjectConverter {
public:
    Conversion convert(GNObject* object, int depth, std::shared_ptr<const Value>* out) {
        int height = 0;
        return convert(object, depth, out, &height);
    }

private:
    // A finished object with how far its deepest element lies below it; the height lets a later
    // use at another depth be checked without walking it again.
    struct Converted {
        std::shared_ptr<const Value> value;
        int height = 0;
    };

    // height grows to at least the object's height plus one.
    Conversion convert(GNObject* object, int depth, std::shared_ptr<const Value>* out, int* height) {
        if (!object) {
            return Conversion::LeftOut;
        }
        if (depth > GNPropertyList::kMaxDepth) {
            return Conversion::TooDeep;
        }
        if (const auto done = mConverted.find(object); done != mConverted.end()) {
            if (depth + done->second.height > GNPropertyList::kMaxDepth) {
                return Conversion::TooDeep;
            }
            *height = std::max(*height, done->second.height + 1);
            *out = done->second.value;
            return Conversion::Done;
        }
        Value value;
        int ownHeight = 0;
        const Conversion result = convertContents(object, depth, &value, &ownHeight);
        // Only finished objects are cached. A container that holds itself is therefore not found
        // in the cache and goes down until the depth limit gives TooDeep.
        if (result != Conversion::Done) {
            return result;
        }
        *out = std::make_shared<const Value>(std::move(value));
        mConverted[object] = Converted{*out, ownHeight};
        *height = std::max(*height, ownHeight + 1);
        return Conversion::Done;
    }

    // Text, dictionaries and arrays are taken, derived classes included; any other class is left
    // out. TooDeep stops the whole conversion, whereas LeftOut drops just the one entry.
    Conversion convertContents(GNObject* object, int depth, Value* out, int* height) {
        if (auto* text = dynamic_cast<GNString*>(object)) {
            *out = Value::makeString(text->getCString());
            return Conversion::Done;
        }
        if (auto* dictionary = dynamic_cast<GNDictionary*>(object)) {
            *out = Value::makeDictionary();
            GNDICT_FOREACH(dictionary, element) {
                std::shared_ptr<const Value> value;
                // height goes down unchanged, so each child raises it: an array of strings gets 1,
                // a dictionary holding that array 2.
                const Conversion result = convert(element->getObject(), depth + 1, &value, height);
                if (result == Conversion::TooDeep) {
                    return result;
                }
                if (result == Conversion::LeftOut) {
                    continue;
                }
                // Property lists have text keys only; an integer-keyed entry is reported and left out.
                const char* key = element->getStrKey();
                if (*key != '\0') {
                    out->addEntry(key, std::move(value));
                }
            }
            return Conversion::Done;
        }
        if (auto* array = dynamic_cast<GNArray*>(object)) {
            *out = Value::makeArray();
            for (GNObject* element : array->elements<GNObject>()) {
                std::shared_ptr<const Value> value;
                const Conversion result = convert(element, depth + 1, &value, height);
                if (result == Conversion::TooDeep) {
                    return result;
                }
                if (result == Conversion::Done) {
                    out->elements.push_back(std::move(value));
                }
            }
            return Conversion::Done;
        }
        return Conversion::LeftOut;
    }

    // Keyed by address, so the objects must stay alive and unchanged while the converter works.
    std::unordered_map<GNObject*, Converted> mConverted;
};

// Values into engine containers: a value held in several places becomes one object that each retains.
class ValueConverter {
public:
    // A new object (the caller owns it), or null for an Other value.
    GNObject* newObject(const Value& value) {
        // Values are known by address, which works because shared elements keep one address for as
        // long as the tree lives. A hit is retained, since the caller owns what it gets.
        if (const auto made = mMade.find(&value); made != mMade.end()) {
            made->second->retain();
            return made->second;
        }
        GNObject* object = newObjectOnce(value);
        if (object) {
            // Held here too: a repeated dictionary key lets the dictionary drop an object the file
            // still refers to elsewhere.
            object->retain();
            mMade[&value] = object;
        }
        return object;
    }

    // Gives up the map's references. An object put in an array has the reference from new, one
    // from the map and one from the array; the first goes after addObject, the second here, and
    // the array's remains.
    ~ValueConverter() {
        for (const auto& made : mMade) {
            made.second->release();
        }
    }

private:
    GNObject* newObjectOnce(const Value& value) {
        switch (value.kind) {
        case Kind::Dictionary: {
            auto* dictionary = new GNDictionary();
            for (size_t i = 0; i < value.elements.size(); ++i) {
                if (value.keys[i].empty()) {
                    gnLogWarning("gannet: property list entry with an empty key left out");
                    continue;
                }
                GNObject* object = newObject(value.element(i));
                // Null stands for a value with no engine object; its key is left out too.
                // Otherwise setObject has taken its own reference and the one received is given
                // back.
                if (object) {
                    dictionary->setObject(object, value.keys[i]);
                    object->release();
                }
            }
            return dictionary;
        }
        case Kind::Array: {
            auto* array = new GNArray(static_cast<uint32_t>(value.elements.size()));
            for (const auto& element : value.elements) {
                GNObject* object = newObject(*element);
                if (object) {
                    array->addObject(object);
                    object->release();
                }
            }
            return array;
        }
        case Kind::String:
        case Kind::Integer:
        case Kind::Real:
        case Kind::Boolean:
            // Numbers and booleans become text as well: true gives a string holding 1.
            return new GNString(value.text);
        case Kind::Other:
            break;
        }
        return nullptr;
    }

    std::unordered_map<const Value*, GNObject*> mMade;
};

} // namespace

bool GNPropertyList::parse(const unsigned char* bytes, size_t length, Value* root, std::string* error) {
    *root = Value();
    std::string reason;
    bool parsed = false;
    // The first bytes choose the reader: anything that does not begin with bplist is tried as XML,
    // and of the binary versions only 00 is accepted.
    if (!bytes || length == 0) {
        reason = "no bytes";
    } else if (length >= 6 && std::memcmp(bytes, "bplist", 6) == 0) {
        if (length >= kBinaryHeaderSize && std::memcmp(bytes, "bplist00", kBinaryHeaderSize) == 0) {
            parsed = BinaryReader(bytes, length).read(root, &reason);
        } else {
            reason = "unsupported binary property list version";
        }
    } else {
        parsed = XmlReader().read(bytes, length, root, &reason);
    }
    // The XML reader fills the root as it goes, so a partial tree is thrown away here; on failure
    // the caller gets a default value and, if it asked, the reason.
    if (!parsed) {
        *root = Value();
        if (error) {
            *error = reason;
        }
    }
    return parsed;
}

std::string GNPropertyList::toXML(const Value& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    writeValue(&out, root, 0);
    out.append("</plist>\n");
    return out;
}

GNObject* GNPropertyList::newObjectFromValue(const Value& value) {
    // The temporary converter is destroyed when this statement ends and gives up its references,
    // which leaves the caller as the owner of the result.
    return ValueConverter().newObject(value);
}

bool GNPropertyList::valueFromObject(GNObject* object, Value* value) {
    std::shared_ptr<const Value> converted;
    // On failure value is left as it was; null, an object of another kind or too deep a nesting
    // all give false.
    if (ObjectConverter().convert(object, 0, &converted) != Conversion::Done) {
        return false;
    }
    *value = *converted;
    return true;
}

} // namespace gannet
