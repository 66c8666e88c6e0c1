/*
 * Packs the player's save files into one block of bytes and restores them from such a block. For
 * packing, buildBytes writes a head and then one record per listed file. For restoring, apply
 * picks the layout by the head, parses the bytes into Records, filters them by name into a map,
 * tries out the received "user.sav" under another name, and then replaces the files and reloads
 * the profile. The Records point into the caller's bytes, which must therefore stay in place until
 * apply returns.
 */
#include "src/profile/SnapshotPayload.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/DataInputStream.h"
#include "src/util/SaveFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace kestrelmoor {

namespace {

constexpr char kHead[] = "#head";
// The characters of kHead without its terminating zero, which is neither written nor compared.
constexpr size_t kHeadLength = 5;
constexpr char kNextMarker[] = "next";
// The received "user.sav" is checked here before it replaces the player's.
constexpr char kCheckFileName[] = "user.sav.cloud";

// One file of a payload. The name is a copy, but data is borrowed from the payload bytes and must
// not be freed.
struct Record {
    std::string name;
    const unsigned char* data = nullptr;
    size_t length = 0;
};

// Steps through the bytes with mPosition never beyond mSize; left() relies on that, as its
// subtraction would wrap. The start position must therefore lie within the size.
class Reader {
public:
    Reader(const unsigned char* bytes, size_t size, size_t position) : mBytes(bytes), mSize(size), mPosition(position) {}

    size_t left() const { return mSize - mPosition; }
    bool atEnd() const { return mPosition >= mSize; }

    bool readInt32(int32_t* value) {
        uint32_t raw = 0;
        if (!readLittleEndian(4, &raw)) {
            return false;
        }
        *value = static_cast<int32_t>(raw);
        return true;
    }
    bool readUint16(uint16_t* value) {
        uint32_t raw = 0;
        if (!readLittleEndian(2, &raw)) {
            return false;
        }
        *value = static_cast<uint16_t>(raw);
        return true;
    }
    // A 32-bit length and that many bytes; false for a negative length or one past the end.
    bool readField(const unsigned char** data, size_t* length) {
        int32_t stated = 0;
        // Compares the length with what is left instead of adding it to mPosition, so a huge
        // length cannot overflow the sum. On failure the four length bytes may already be
        // consumed, so callers stop reading there.
        if (!readInt32(&stated) || stated < 0 || static_cast<size_t>(stated) > left()) {
            return false;
        }
        *data = mBytes + mPosition;
        *length = static_cast<size_t>(stated);
        mPosition += *length;
        return true;
    }
    bool readText(std::string* text) {
        const unsigned char* data = nullptr;
        size_t length = 0;
        if (!readField(&data, &length)) {
            return false;
        }
        text->assign(reinterpret_cast<const char*>(data), length);
        return true;
    }

private:
    // Builds the value byte by byte, independent of the machine's byte order: the bytes 05 01 give
    // 0x0105, or 261. A failed read leaves the position alone; count may be 4 at most.
    bool readLittleEndian(unsigned count, uint32_t* value) {
        if (left() < count) {
            return false;
        }
        uint32_t result = 0;
        for (unsigned i = 0; i < count; ++i) {
            result |= static_cast<uint32_t>(mBytes[mPosition + i]) << (8 * i);
        }
        mPosition += count;
        *value = result;
        return true;
    }

    const unsigned char* mBytes;
    size_t mSize;
    size_t mPosition;
};

// The counterpart of Reader's readLittleEndian: 261 in two bytes becomes 05 01. Bits above count
// bytes are dropped.
void appendLittleEndian(std::vector<unsigned char>* out, uint32_t value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        out->push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// A null pointer is fine with length 0; four zero bytes are then the whole field.
void appendField(std::vector<unsigned char>* out, const unsigned char* data, size_t length) {
    appendLittleEndian(out, static_cast<uint32_t>(length), 4);
    out->insert(out->end(), data, data + length);
}

bool readCurrentLayout(const unsigned char* bytes, size_t size, std::vector<Record>* records) {
    // Starts behind the head, which apply has already compared.
    Reader in(bytes, size, kHeadLength);
    int32_t version = 0;
    uint16_t count = 0;
    // Any version reads as the first.
    if (!in.readInt32(&version) || !in.readUint16(&count) || count > SnapshotPayload::kMaxRecords) {
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        Record record;
        if (!in.readText(&record.name) || !in.readField(&record.data, &record.length)) {
            // Records read so far stay in the list, so the caller has to discard it on false.
            return false;
        }
        records->push_back(record);
    }
    return true;
}

// Decimal, hexadecimal after "0x" or octal after a leading "0"; what follows the digits is ignored.
int64_t parseSizeText(const std::string& text) {
    // strtoll sets errno only on failure, so an old ERANGE has to be cleared first.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 0);
    // Narrowed to 32 bits: "3000000000" becomes -1294967296, which the caller treats as size 0. A
    // text without digits gives 0 as well.
    return errno == ERANGE ? 0 : static_cast<int64_t>(static_cast<int32_t>(value));
}

// Untouched when no record chain starts in the bytes.
SnapshotPayload::Result readOlderLayout(const unsigned char* bytes, size_t size, std::vector<Record>* records) {
    size_t marker = 0;
    bool found = false;
    // Searches for the first "next" at any offset, since whatever precedes the chain has no known
    // length here.
    for (; marker + 4 <= size; ++marker) {
        if (std::memcmp(bytes + marker, kNextMarker, 4) == 0) {
            found = true;
            break;
        }
    }
    // The marker is itself a length-prefixed text, so four bytes must precede it; reading starts
    // at that length.
    if (!found || marker < 4) {
        return SnapshotPayload::kUntouched;
    }
    Reader in(bytes, size, marker - 4);
    std::string text;
    // A marker that cannot be read ends the chain like one that is not "next".
    while (in.readText(&text) && text == kNextMarker) {
        Record record;
        std::string sizeText;
        const unsigned char* data = nullptr;
        size_t length = 0;
        // Once a marker has been read, its name, size text and data must all follow, otherwise the
        // whole payload is refused. A 1025th record is refused too.
        if (records->size() >= SnapshotPayload::kMaxRecords || !in.readText(&record.name) || !in.readText(&sizeText) ||
            !in.readField(&data, &length)) {
            return SnapshotPayload::kFailed;
        }
        const int64_t stated = parseSizeText(sizeText);
        // A size text never writes more than its data field holds.
        record.data = data;
        // The smaller of both sizes counts: a stated 10 with 6 bytes of data gives 6, a stated 4
        // gives 4. Zero and negative sizes are handled before the cast, which would turn -1 into a
        // huge number and let the whole field through.
        record.length = stated <= 0 ? 0 : std::min(static_cast<size_t>(stated), length);
        records->push_back(record);
    }
    // Says only that the chain was read to its end; apply still has to find a usable "user.sav" in
    // it.
    return SnapshotPayload::kApplied;
}

std::string writablePath(const std::string& name) {
    return gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + name;
}

bool writeFile(const std::string& name, const unsigned char* data, size_t length) {
    std::string error;
    if (!gannet::GNFileUtils::writeFileAtomically(writablePath(name), data, length, &error)) {
        gannet::gnLogWarning("SnapshotPayload: %s could not be written: %s", name.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace

std::vector<std::string> SnapshotPayload::getSavegameFileNames() {
    std::vector<std::string> names = listSavegames();
    names.push_back(PlayerProfile::kUserFileName);
    return names;
}

bool SnapshotPayload::isSynchronisedName(const std::string& name) {
    if (name == PlayerProfile::kUserFileName) {
        return true;
    }
    static const std::string prefix = "level";
    static const std::string suffix = "-0.sav";
    // The length test comes first: it demands at least one digit and keeps the subtraction below
    // from wrapping. "level12-0.sav" has 13 characters, less 5 and 6 leaves 2 digits.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const size_t digits = name.size() - prefix.size() - suffix.size();
    if (digits > 10) {
        return false;
    }
    // With digits alone allowed in the middle, no path separator can get into the name.
    for (size_t i = prefix.size(); i < prefix.size() + digits; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

std::vector<unsigned char> SnapshotPayload::buildBytes() {
    const std::vector<std::string> names = getSavegameFileNames();
    std::vector<unsigned char> out(kHead, kHead + kHeadLength);
    appendLittleEndian(&out, kLayoutVersion, 4);
    // The count comes from the same list as the records below, so the two agree. The head, version
    // and count take 11 bytes; a "user.sav" of 3 bytes then adds 4 + 8 + 4 + 3 = 19.
    appendLittleEndian(&out, static_cast<uint32_t>(names.size()), 2);
    for (const std::string& name : names) {
        unsigned long size = 0;
        unsigned char* data = gannet::GNFileUtils::readWholeFile(writablePath(name), "rb", &size, false);
        appendField(&out, reinterpret_cast<const unsigned char*>(name.data()), name.size());
        // A file that cannot be read travels empty.
        appendField(&out, data, data ? size : 0);
        // The buffer belongs to this loop once read; deleting null for an unreadable file does
        // nothing.
        delete[] data;
    }
    return out;
}

mvutil::GNData* SnapshotPayload::build() {
    std::vector<unsigned char> bytes = buildBytes();
    return mvutil::GNData::create(bytes.size(), bytes.data(), true);
}

SnapshotPayload::Result SnapshotPayload::apply(const mvutil::GNData* data) {
    if (!data) {
        return kFailed;
    }
    return apply(data->getBytes(), static_cast<size_t>(data->getSize()));
}

SnapshotPayload::Result SnapshotPayload::apply(const unsigned char* bytes, size_t size) {
    // The lower bound also lets the head comparison below read its five bytes.
    if (!bytes || size < kHeadLength || size > kMaxPayloadBytes) {
        gannet::gnLogWarning("SnapshotPayload: a payload of %zu bytes is refused", size);
        return kFailed;
    }
    std::vector<Record> records;
    if (std::memcmp(bytes, kHead, kHeadLength) == 0) {
        if (!readCurrentLayout(bytes, size, &records)) {
            gannet::gnLogWarning("SnapshotPayload: the payload is damaged; nothing is restored");
            return kFailed;
        }
    } else {
        const Result older = readOlderLayout(bytes, size, &records);
        // Passed on without a warning, unlike damage.
        if (older == kUntouched) {
            return kUntouched;
        }
        if (older == kFailed) {
            gannet::gnLogWarning("SnapshotPayload: the payload is damaged; nothing is restored");
            return kFailed;
        }
    }

    // A later record of a name replaces an earlier one.
    std::map<std::string, Record> files;
    for (const Record& record : records) {
        // A foreign name drops just its own record; the others are still restored.
        if (!isSynchronisedName(record.name)) {
            gannet::gnLogWarning("SnapshotPayload: the file name %s is not restored",
                                 gannet::gnQuotedExcerpt(record.name).c_str());
            continue;
        }
        files[record.name] = record;
    }
    const auto user = files.find(PlayerProfile::kUserFileName);
    if (user == files.end()) {
        gannet::gnLogWarning("SnapshotPayload: the payload has no user.sav; nothing is restored");
        return kFailed;
    }
    const std::string checkPath = writablePath(kCheckFileName);
    // isPlayerFile takes a path, so the bytes have to be in a file first; if that write fails, the
    // check is skipped and the payload refused.
    const bool playerFile = writeFile(kCheckFileName, user->second.data, user->second.length) &&
                            PlayerProfile::isPlayerFile(checkPath);
    // Removed whichever way the check went, so the trial copy does not stay behind.
    std::remove(checkPath.c_str());
    if (!playerFile) {
        gannet::gnLogWarning("SnapshotPayload: the payload's user.sav is no player file; nothing is restored");
        return kFailed;
    }

    const std::vector<std::string> local = getSavegameFileNames();
    for (const auto& entry : files) {
        writeFile(entry.first, entry.second.data, entry.second.length);
    }
    for (const std::string& name : local) {
        // The local list also holds "user.sav", but the map is known to contain it by now, so it
        // is not deleted here.
        if (files.count(name) == 0) {
            deleteWritableFile(name);
        }
    }

    const int64_t restoredAt = PlayerProfile::clockSeconds();
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    auto* stream = new DataInputStream();
    if (stream->initWithPath(writablePath(PlayerProfile::kUserFileName))) {
        profile->load(stream);
    }
    stream->release();
    // Set after the load, which would otherwise put the file's own values over these two.
    profile->setCloudSyncEnabled(true);
    profile->setSaveTime(restoredAt);
    return kApplied;
}

} // namespace kestrelmoor
