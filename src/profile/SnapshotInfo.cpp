/*
 * Gathers the details of one save, from a cloud snapshot or from the player's profile, and turns
 * them into description text and back. The snapshot and conflict paths both end in fromValues,
 * which hands the description to readDescription. That method tries a slash-separated layout and
 * then, if needed, a line layout, each given to readFields as a list of reads over a
 * DescriptionReader. buildDescription writes the line layout alone, so its order of lines and the
 * second list in readDescription must change together.
 */
#include "src/profile/SnapshotInfo.h"

#include "service/cloud/CloudStorageSnapshot.h"
#include "service/core/Framework.h"
#include "service/l10n/Language.h"
#include "src/profile/ConflictVersion.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/Ranks.h"

#include <cctype>
#include <cstdint>
#include <limits>

namespace kestrelmoor {

// Reads fields one separator at a time as a line reader of a text stream does: once a read has run into
// the end of the text, every further read fails and leaves the scratch text as it was.
class SnapshotInfo::DescriptionReader {
public:
    // Keeps a reference to the text and a pointer to the scratch: both must outlive the reader,
    // and the text must not be a field that readFields writes.
    DescriptionReader(const std::string& text, std::string* scratch) : mText(text), mScratch(scratch) {}

    // The scratch text after the read.
    const std::string& read(char separator) {
        if (mEnded) {
            return *mScratch;
        }
        const size_t end = mText.find(separator, mPosition);
        // The last part needs no separator: "a/b" gives "a", "b" and then "b" again on later
        // reads, while "a/" gives "a" and then an empty text.
        if (end == std::string::npos) {
            *mScratch = mText.substr(mPosition);
            mPosition = mText.size();
            mEnded = true;
            return *mScratch;
        }
        *mScratch = mText.substr(mPosition, end - mPosition);
        mPosition = end + 1;
        return *mScratch;
    }

private:
    const std::string& mText;
    std::string* mScratch;
    size_t mPosition = 0;
    bool mEnded = false;
};

namespace {

// Optional blanks, an optional sign and digits; 0 without digits; saturated at the 64-bit range.
int64_t leadingNumber(const std::string& text) {
    size_t i = 0;
    // std::isspace and std::isdigit are undefined for negative values other than EOF, so the char
    // is cast to unsigned first.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint64_t value = 0;
    // The negative range reaches one further than the positive one, hence 2^63 with a minus sign
    // and 2^63 - 1 without.
    const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tested before multiplying so that nothing wraps: at 922337203685477580 a further 7 still
        // fits the positive limit, but an 8 gives the limit, and later digits keep it there.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // Negated while unsigned, because 2^63 has no positive int64_t to negate.
    return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

// Clamps instead of dropping high bits, so "3000000000" gives 2147483647 and not a negative
// number.
int32_t leadingInt32(const std::string& text) {
    const int64_t value = leadingNumber(text);
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

SnapshotInfo fromValues(const std::string& name, const std::string& description, int64_t saveValue,
                        int64_t secondValue) {
    SnapshotInfo info;
    info.name = name;
    info.saveTime = secondValue;
    // Neither description layout carries the played time, so this value is its only source.
    info.playedSeconds = saveValue;
    info.description = description;
    info.readDescription(description);
    return info;
}

} // namespace

SnapshotInfo SnapshotInfo::fromSnapshot(const mvutil::CloudStorageSnapshot& snapshot) {
    return fromValues(snapshot.getName(), snapshot.getDescription(), snapshot.getSaveValue(),
                      snapshot.getSecondValue());
}

// Both versions share the snapshot's name; the description and the two values depend on the chosen
// side.
SnapshotInfo SnapshotInfo::fromConflictVersion(const mvutil::CloudStorageSnapshot& snapshot, bool first) {
    const ConflictVersion version = ConflictVersion::of(snapshot, first);
    return fromValues(snapshot.getName(), version.description, version.saveValue, version.secondValue);
}

// Leaves description empty; the text has to be made with buildDescription.
SnapshotInfo SnapshotInfo::fromProfile() {
    const PlayerProfile* profile = PlayerProfile::sharedInstance();
    SnapshotInfo info;
    info.name = profile->getProfileId();
    // Taken whole: a save after 2038 keeps its time.
    info.saveTime = profile->getSaveTime();
    info.playedSeconds = profile->getPlayTime();
    info.cloudInfoNumber = profile->getCloudInfoNumber();
    info.installationId = mvutil::Framework::getUniqueInstallationID();
    info.uploadCount = profile->getUploadCount();
    info.playerName = profile->getPlayerName();
    info.gold = profile->getGold();
    info.rankTitle = mvutil::Language::getString("T_RANK_" + std::to_string(getRankForXp(profile->getXp())));
    info.deviceName = mvutil::Framework::getDeviceName();
    info.appVersion = mvutil::Framework::getVersionNumber();
    return info;
}

std::string SnapshotInfo::buildDescription() const {
    auto line = [](const std::string& text) {
        std::string out = text;
        for (char& c : out) {
            if (c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        return out + '\n';
    };
    return line(playerName) + line(rankTitle) + line(std::to_string(gold)) + line(std::to_string(cloudInfoNumber)) +
           line(installationId) + line(std::to_string(uploadCount)) + line(std::to_string(saveTime)) +
           line(deviceName) + line(appVersion);
}

void SnapshotInfo::readDescription(const std::string& text) {
    std::string scratch;
    DescriptionReader slashes(text, &scratch);
    readFields(&slashes, '/', {{kCloudInfoNumber}, {kInstallationId}, {kUploadCount}, {kPlayerName}, {kGold},
                               {kSaveTime}, {kRankTitle, true, true}, {kDeviceName, true}, {kAppVersion, true, true}});
    // The tenth read tells the layouts apart. After nine slash-ended fields it finds nothing and
    // empties the scratch. A text without slashes was taken whole by the first read and is still
    // in the scratch, so two characters or more lead to the line layout, which reads the same text
    // again from its start.
    slashes.read('/');
    if (scratch.size() >= 2) {
        DescriptionReader lines(text, &scratch);
        readFields(&lines, '\n', {{kPlayerName}, {kRankTitle}, {kGold}, {kCloudInfoNumber}, {kInstallationId},
                                  {kUploadCount}, {kSaveTime}, {kDeviceName, true}, {kAppVersion, true, true}});
    }
    for (std::string* field : {&installationId, &playerName, &rankTitle, &deviceName, &appVersion}) {
        *field = plainText(*field);
    }
}

void SnapshotInfo::readFields(DescriptionReader* reader, char separator, std::initializer_list<FieldRead> reads) {
    for (const FieldRead& read : reads) {
        // Stays null for the four number fields, which are told apart further down.
        std::string* text = read.field == kInstallationId ? &installationId
                            : read.field == kPlayerName   ? &playerName
                            : read.field == kRankTitle    ? &rankTitle
                            : read.field == kDeviceName   ? &deviceName
                            : read.field == kAppVersion   ? &appVersion
                                                          : nullptr;
        // Decides what a too short optional text leaves behind: with clearFirst the field ends
        // empty, without it the field keeps its earlier value.
        if (text && read.clearFirst) {
            text->clear();
        }
        // Done for each entry, even if the text is then not taken, because every read moves on by
        // one field and a skipped one would shift the rest.
        const std::string& scratch = reader->read(separator);
        if (text) {
            if (!read.optional || scratch.size() >= 2) {
                *text = scratch;
            }
        } else if (read.field == kGold) {
            // Numbers are assigned unconditionally, so a part without digits sets 0.
            gold = leadingNumber(scratch);
        } else if (read.field == kSaveTime) {
            saveTime = leadingNumber(scratch);
        } else if (read.field == kCloudInfoNumber) {
            cloudInfoNumber = leadingInt32(scratch);
        } else {
            uploadCount = leadingInt32(scratch);
        }
    }
}

std::string SnapshotInfo::plainText(const std::string& text) {
    std::string out;
    size_t characters = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool continuation = (byte & 0xC0) == 0x80;
        // Counts UTF-8 lead bytes and stops before the 65th, so a multi-byte character is not cut
        // in half: 64 two-byte characters keep all 128 bytes.
        if (!continuation && ++characters > kMaxFieldCharacters) {
            break;
        }
        // Compares the unsigned byte, since a signed char from 0x80 up would be below 0x20 and
        // turn accented letters into blanks.
        out += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    return out;
}

} // namespace kestrelmoor
