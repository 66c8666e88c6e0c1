/*
 * Turns snapshots into file bytes and back, and snapshot names into entry names and back, without
 * touching storage itself. A file is the magic line, five decimal lines (version, both values,
 * description size, data size) and the name in hex, followed by the description and the data with
 * nothing between them. encodeHeader and parse must agree on this order, so a change to one needs
 * the same change in the other.
 */
#include "service/cloud/CloudSnapshotStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace mvinternal {

namespace {

constexpr const char* kMagic = "KMCLOUD1\n";

// One header line as a decimal number, strictly.
bool readNumberLine(const std::string& bytes, size_t& at, bool allowSign, int64_t& signedValue,
                    uint64_t& unsignedValue) {
    const size_t end = bytes.find('\n', at);
    // Twenty characters fit the largest uint64_t, which has 20 digits, and the smallest int64_t,
    // which has 19 and a sign.
    if (end == std::string::npos || end == at || end - at > 20) {
        return false;
    }
    const std::string text = bytes.substr(at, end - at);
    // Index of the first digit: 1 for "-5", 0 for "5". The character check is needed because
    // strtoll and strtoull would also take leading blanks and a plus sign.
    const size_t digits = text[0] == '-' ? 1 : 0;
    if ((digits && !allowSign) || text.size() == digits ||
        text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    // Cleared because the conversions set errno only on failure. A line of twenty nines passes the
    // length check and is refused through ERANGE.
    errno = 0;
    if (allowSign) {
        signedValue = std::strtoll(text.c_str(), nullptr, 10);
    } else {
        unsignedValue = std::strtoull(text.c_str(), nullptr, 10);
    }
    at = end + 1;
    return errno == 0;
}

} // namespace

// "ab" becomes "6162", and a slash becomes "2f", so the result is always a single path component.
// The unsigned char keeps bytes above 127 from giving a negative index.
std::string CloudSnapshotStore::entryName(const std::string& name) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(name.size() * 2);
    for (unsigned char c : name) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

bool CloudSnapshotStore::snapshotName(const std::string& entryName, std::string& name) {
    // Upper-case digits are refused, so a snapshot name has exactly one entry name.
    if (entryName.empty() || entryName.size() % 2 != 0 || entryName.size() > kMaxNameBytes * 2 ||
        entryName.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return false;
    }
    name.clear();
    for (size_t i = 0; i < entryName.size(); i += 2) {
        name += static_cast<char>(std::stoi(entryName.substr(i, 2), nullptr, 16));
    }
    return true;
}

std::string CloudSnapshotStore::encode(const CloudFolderSnapshot& snapshot) {
    return encode(snapshot, snapshot.data);
}

std::string CloudSnapshotStore::encode(const CloudFolderSnapshot& snapshot, const std::vector<unsigned char>& data) {
    std::string bytes = encodeHeader(snapshot, data.size());
    bytes.append(data.begin(), data.end());
    return bytes;
}

std::string CloudSnapshotStore::encodeHeader(const CloudFolderSnapshot& snapshot, size_t dataSize) {
    std::string bytes = kMagic;
    bytes += std::to_string(snapshot.version) + "\n" + std::to_string(snapshot.saveValue) + "\n" +
             std::to_string(snapshot.secondValue) + "\n" + std::to_string(snapshot.description.size()) + "\n" +
             std::to_string(dataSize) + "\n" + entryName(snapshot.name) + "\n";
    bytes += snapshot.description;
    return bytes;
}

bool CloudSnapshotStore::parse(const std::string& bytes, const std::string& expectedName, bool withData,
                             CloudFolderSnapshot& snapshot, uint64_t fileSize) {
    if (fileSize == kWholeFile) {
        fileSize = bytes.size();
    }
    // With data the bytes must be the whole file; without, they may be just its start.
    if (fileSize < bytes.size() || (withData && fileSize != bytes.size())) {
        return false;
    }
    const size_t magic = std::strlen(kMagic);
    if (bytes.compare(0, magic, kMagic) != 0) {
        return false;
    }
    size_t at = magic;
    int64_t saveValue = 0;
    int64_t secondValue = 0;
    int64_t unusedSigned = 0;
    uint64_t version = 0;
    uint64_t descriptionSize = 0;
    uint64_t dataSize = 0;
    uint64_t unusedUnsigned = 0;
    if (!readNumberLine(bytes, at, false, unusedSigned, version) ||
        !readNumberLine(bytes, at, true, saveValue, unusedUnsigned) ||
        !readNumberLine(bytes, at, true, secondValue, unusedUnsigned) ||
        !readNumberLine(bytes, at, false, unusedSigned, descriptionSize) ||
        !readNumberLine(bytes, at, false, unusedSigned, dataSize)) {
        return false;
    }
    const size_t nameEnd = bytes.find('\n', at);
    // An entry copied into another entry's folder is refused here, as its header still carries the
    // old name.
    if (nameEnd == std::string::npos || bytes.compare(at, nameEnd - at, entryName(expectedName)) != 0 ||
        nameEnd - at != expectedName.size() * 2) {
        return false;
    }
    at = nameEnd + 1;
    // The sizes are bounded before they are added, so the sum cannot overflow, and at never
    // exceeds fileSize. With the header ending at 40, a description of 5 and data of 100, the file
    // must have 145 bytes, of which a header-only read needs 45.
    if (version == 0 || descriptionSize > kMaxDescriptionBytes || dataSize > kMaxDataBytes ||
        fileSize - at != descriptionSize + dataSize || bytes.size() < at + descriptionSize) {
        return false;
    }
    snapshot.name = expectedName;
    snapshot.version = version;
    snapshot.saveValue = saveValue;
    snapshot.secondValue = secondValue;
    snapshot.description = bytes.substr(at, descriptionSize);
    snapshot.data.clear();
    if (withData) {
        snapshot.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + descriptionSize), bytes.end());
    }
    return true;
}

std::vector<std::string> CloudSnapshotStore::snapshotNames(const std::vector<std::string>& entryNames) {
    std::vector<std::string> names;
    for (const std::string& entry : entryNames) {
        std::string name;
        if (snapshotName(entry, name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The version is still 0, which parse refuses, so the writer must set it before encoding.
CloudFolderSnapshot CloudSnapshotStore::made(const std::string& name, const std::string& description,
                                             int64_t saveValue, std::vector<unsigned char> data) {
    CloudFolderSnapshot snapshot;
    snapshot.name = name;
    snapshot.description = description;
    snapshot.saveValue = saveValue;
    snapshot.data = std::move(data);
    return snapshot;
}

// An empty name would give an empty entry name and so point at the store's root. The longest name
// gives 240 hex characters, within the usual 255-byte limit for file names.
bool CloudSnapshotStore::acceptable(const std::string& name, const std::string& description, size_t dataSize) {
    return !name.empty() && name.size() <= kMaxNameBytes && description.size() <= kMaxDescriptionBytes &&
           dataSize <= kMaxDataBytes;
}

} // namespace mvinternal
