#pragma once

// The metadata of one save as the cloud popups show it, from a cloud snapshot (read out of its description
// text) or from the local profile, and the description text an upload carries. Main thread only.

#include "gannet/base/GNRetained.h"
#include "service/data/GNData.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace mvutil {
class CloudStorageSnapshot;
}

namespace kestrelmoor {

struct SnapshotInfo {
    // Text fields read from a description are plain text (controls become blanks) of at most this many
    // characters.
    static constexpr size_t kMaxFieldCharacters = 64;

    std::string name;
    std::string description;
    // Seconds since 1970, UTC.
    int64_t saveTime = 0;
    int64_t playedSeconds = 0;
    int32_t cloudInfoNumber = 0;
    std::string installationId;
    int32_t uploadCount = 0;
    std::string playerName;
    int64_t gold = 0;
    std::string rankTitle;
    std::string deviceName;
    std::string appVersion;

    static SnapshotInfo fromSnapshot(const mvutil::CloudStorageSnapshot& snapshot);
    // One of the two versions of the snapshot's conflict: the device's (first) or the cloud's.
    static SnapshotInfo fromConflictVersion(const mvutil::CloudStorageSnapshot& snapshot, bool first);
    static SnapshotInfo fromProfile();

    // Fewer than two characters of name: no save.
    bool hasSave() const { return name.size() >= 2; }
    // Nine lines, each ended by a line feed; a line break inside a text becomes a blank so that it cannot
    // shift the lines after it.
    std::string buildDescription() const;
    // Reads the fields out of a description in either layout over the current ones.
    void readDescription(const std::string& text);
    // The text cut to kMaxFieldCharacters characters, with controls as blanks.
    static std::string plainText(const std::string& text);

private:
    class DescriptionReader;
    enum Field { kCloudInfoNumber, kInstallationId, kUploadCount, kPlayerName, kGold, kSaveTime, kRankTitle,
                 kDeviceName, kAppVersion };
    // One read of a layout: an optional text is taken only with two characters or more; clearFirst empties
    // the field before the read.
    struct FieldRead {
        Field field;
        bool optional = false;
        bool clearFirst = false;
    };
    void readFields(DescriptionReader* reader, char separator, std::initializer_list<FieldRead> reads);
};

// An upload waiting to be carried out: its metadata and its bytes.
struct SnapshotData {
    SnapshotData(const SnapshotInfo& info, mvutil::GNData* payload) : info(info), payload(payload) {}

    SnapshotInfo info;
    gannet::GNRetained<mvutil::GNData> payload;
};

} // namespace kestrelmoor
