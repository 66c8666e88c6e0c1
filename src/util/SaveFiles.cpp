/*
 * Builds the names of save and match files, resolves them in the writable folder and acts on each
 * file as a whole. Tests, deletions and the copy first pass the path through canOpenForReading;
 * reading a match file goes straight to readWholeFile. Every caller shares the same name builders,
 * so a changed builder no longer finds files stored under the old name. Nothing is cached here:
 * each call asks the file system again.
 */
#include "src/util/SaveFiles.h"

#include "gannet/support/GNFileUtils.h"
#include "src/level/CampaignData.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kestrelmoor {

namespace {

std::string writablePath(const std::string& name) {
    return gannet::GNFileUtils::sharedFileUtils()->fullPathForWritableName(name);
}

// A FIFO or a device in a save's place is no save: it is neither waited on nor read.
bool canOpenForReading(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // Opening is the whole test, so the descriptor is closed at once; kept open, it would leak one
    // per existing save on each listing.
    const int descriptor = gannet::GNFileUtils::openRegularFile(path, nullptr);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return true;
}

bool isSafeMatchIdByte(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '.' || byte == '_' || byte == '-';
}

} // namespace

// The hyphen keeps the numbers apart: level 1, slot 23 gives "level1-23.sav", level 12, slot 3
// gives "level12-3.sav".
std::string getSavegameFileName(int32_t levelId, int32_t slot) {
    return "level" + std::to_string(levelId) + "-" + std::to_string(slot) + ".sav";
}

std::string getSavegameRoundKey(int32_t levelId, int32_t slot) {
    return "level.save." + std::to_string(levelId) + "-" + std::to_string(slot);
}

// "a/b" becomes "match_a%2Fb.sav": '/' is 0x2F, so the digits are 2 and 15 (F). '%' is escaped
// too, as "%25", so an id that already contains "%2F" cannot share a name with one containing '/'.
std::string getMatchFileName(const std::string& matchId) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    const bool onlyDots = matchId == "." || matchId == "..";
    std::string name = "match_";
    for (const char character : matchId) {
        // Where char is signed, a byte such as 0xC3 would be negative and index outside
        // kHexDigits; unsigned it gives 12 and 3, "%C3".
        const auto byte = static_cast<unsigned char>(character);
        if (isSafeMatchIdByte(byte) && !onlyDots) {
            name += character;
        } else {
            name += '%';
            name += kHexDigits[byte >> 4];
            name += kHexDigits[byte & 15];
        }
    }
    return name + ".sav";
}

bool savegameFileExists(int32_t levelId, int32_t slot) {
    return canOpenForReading(writablePath(getSavegameFileName(levelId, slot)));
}

bool savegameExists(int32_t levelId) {
    return savegameFileExists(levelId, 0);
}

std::vector<std::string> listSavegames() {
    std::vector<std::string> names;
    for (const CampaignData& campaign : CampaignData::getAll()) {
        for (const int levelId : campaign.levelIds) {
            if (savegameFileExists(levelId, 0)) {
                names.push_back(getSavegameFileName(levelId, 0));
            }
        }
    }
    return names;
}

// Only the file goes; the value under getSavegameRoundKey is not touched here.
void deleteSavegame(int32_t levelId, int32_t slot) {
    deleteWritableFile(getSavegameFileName(levelId, slot));
}

void deleteWritableFile(const std::string& name) {
    const std::string path = writablePath(name);
    if (canOpenForReading(path)) {
        std::remove(path.c_str());
    }
}

void copySavegame(int32_t levelId, const std::string& targetFolder) {
    const std::string name = getSavegameFileName(levelId, 0);
    const std::string source = writablePath(name);
    if (!canOpenForReading(source)) {
        return;
    }
    unsigned long size = 0;
    // This buffer is released with delete[], unlike the one in readMatchFile, which needs free.
    std::unique_ptr<unsigned char[]> bytes(
        gannet::GNFileUtils::sharedFileUtils()->getFileData(source.c_str(), "rb", &size));
    // A null buffer ends the copy only when a size was reported with it.
    if (!bytes && size != 0) {
        return;
    }
    gannet::GNFileUtils::writeFileAtomically(targetFolder + name, bytes.get(), size);
}

std::string getMatchFilePath(const std::string& matchId) {
    return writablePath(getMatchFileName(matchId));
}

void deleteMatchFile(const std::string& matchId) {
    const std::string path = getMatchFilePath(matchId);
    if (canOpenForReading(path)) {
        std::remove(path.c_str());
    }
}

bool readMatchFile(const std::string& matchId, std::vector<unsigned char>* bytes) {
    unsigned long size = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> data(
        gannet::GNFileUtils::readWholeFile(getMatchFilePath(matchId), "rb", &size, true), &std::free);
    if (!data) {
        return false;
    }
    // Replaces whatever the vector held; on the failure path above it stays as the caller passed
    // it.
    bytes->assign(data.get(), data.get() + size);
    return true;
}

} // namespace kestrelmoor
