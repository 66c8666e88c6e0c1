#pragma once

// The data bytes of the player's cloud save: the battle saves of slot 0 and "user.sav", packed as "#head",
// a 32-bit layout version, a 16-bit file count and records of a 32-bit name length, the name, a 32-bit data
// length and the data (little-endian). Unpacking also reads the older layout of "next"-marked records.
// The bytes come from the network: everything is checked before any file changes, only battle-save names
// and "user.sav" are written (each atomically), and the received "user.sav" must read as a player file.
// Main thread only.

#include "service/data/GNData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class SnapshotPayload {
public:
    static constexpr size_t kMaxPayloadBytes = 16u << 20;
    static constexpr size_t kMaxRecords = 1024;
    static constexpr int32_t kLayoutVersion = 1;

    enum Result {
        // The files and the profile hold the payload's.
        kApplied,
        // Refused (too short, damaged or without a readable "user.sav"): nothing changed.
        kFailed,
        // An older-layout payload without any record: nothing changed, nothing to report.
        kUntouched,
    };

    // The slot-0 battle saves present, campaign by campaign, then "user.sav".
    static std::vector<std::string> getSavegameFileNames();
    // A name the payload may write: "user.sav" or "level" + 1 to 10 digits + "-0.sav".
    static bool isSynchronisedName(const std::string& name);

    static std::vector<unsigned char> buildBytes();
    // Autoreleased.
    static mvutil::GNData* build();

    // Writes the files, deletes the local battle saves the payload lacks, then reads "user.sav" over the
    // profile, switches cloud sync on and takes the profile clock's time as the save time.
    static Result apply(const unsigned char* bytes, size_t size);
    static Result apply(const mvutil::GNData* data);
};

} // namespace kestrelmoor
