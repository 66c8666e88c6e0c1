// A cloud snapshot's description as another device wrote it, in either layout. Every text read from it is
// plain (no control characters) and at most 64 characters long, and a description built from what was
// read reads back into the same fields when no field holds the older layout's separator.
#include "src/profile/SnapshotInfo.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kestrelmoor::SnapshotInfo;

namespace {

bool isPlain(const std::string& text) {
    size_t characters = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        characters += (byte & 0xC0) != 0x80 ? 1 : 0;
    }
    return characters <= SnapshotInfo::kMaxFieldCharacters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SnapshotInfo info;
    info.readDescription(std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string* text : {&info.playerName, &info.rankTitle, &info.installationId, &info.deviceName,
                                    &info.appVersion}) {
        kmfuzz::require(isPlain(*text));
    }
    bool slashes = false;
    for (const std::string* text : {&info.playerName, &info.rankTitle, &info.installationId, &info.deviceName,
                                    &info.appVersion}) {
        slashes = slashes || text->find('/') != std::string::npos;
    }
    if (slashes || info.deviceName.size() < 2 || info.appVersion.size() < 2) {
        return 0;
    }
    SnapshotInfo back;
    back.readDescription(info.buildDescription());
    kmfuzz::require(back.playerName == info.playerName && back.rankTitle == info.rankTitle &&
                    back.gold == info.gold && back.cloudInfoNumber == info.cloudInfoNumber &&
                    back.installationId == info.installationId && back.uploadCount == info.uploadCount &&
                    back.saveTime == info.saveTime && back.deviceName == info.deviceName &&
                    back.appVersion == info.appVersion);
    return 0;
}
