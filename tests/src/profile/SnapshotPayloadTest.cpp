/*
 * Checks how local save files are packed into one block of bytes and how such a block is unpacked
 * over them. The tests put files into a temporary writable folder, build payloads by hand with
 * PayloadBytes, and compare folder and shared PlayerProfile before and after. A payload is either
 * applied, with the profile reloaded from the received "user.sav", or refused with files and
 * profile name as they were. Two layouts are read: the current one with binary lengths and an
 * older one whose sizes are texts.
 */
#include "src/profile/SnapshotPayload.h"

#include "src/level/LevelData.h"
#include "src/profile/PlayerProfile.h"
#include "support/CloudSaveSupport.h"
#include "support/FreshProfile.h"
#include "support/MapFixture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using kestrelmoor::PlayerProfile;
using kestrelmoor::SnapshotPayload;
using kmtest::PayloadBytes;

namespace {

// In seconds, while the clock set by the fixture counts microseconds, hence the factor of 1000000
// there.
constexpr int64_t kUnpackTime = 1700000000;

// The folders member is built before the constructor body runs and destroyed after the destructor
// body, so the writable folder exists during both set-up and purge.
class SnapshotPayloadTest : public testing::Test {
protected:
    SnapshotPayloadTest() {
        // Levels 3 and 12 in one campaign, 7 in the next.
        kmtest::MapFixture::loadDescription(R"({
          "tiles": [{"key": "grass", "baseCost": 1}],
          "campaigns": [
            {"id": 1, "levels": [{"id": 3, "width": 2, "height": 2}, {"id": 12, "width": 2, "height": 2}]},
            {"id": 2, "levels": [{"id": 7, "width": 2, "height": 2}]}
          ]})");
        PlayerProfile::setClock([] { return kUnpackTime * 1000000; });
    }
    // Profile, clock and level tables outlive a single test, so they are put back here; otherwise
    // the fixed time and the three levels would reach the next test.
    ~SnapshotPayloadTest() override {
        kmtest::purgeProfile();
        PlayerProfile::setClock(nullptr);
        kestrelmoor::LevelData::resetAllTablesForTesting();
    }

    // Binary mode keeps the bytes unchanged. A missing file reads as an empty string, so callers
    // that must tell missing from empty ask exists() as well.
    std::string read(const std::string& name) const {
        std::ifstream in(folders.writablePath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(folders.writablePath(name)); }
    // Every file of the writable folder with its bytes.
    std::map<std::string, std::string> files() const {
        // The map sorts by name, so two results compare equal whatever order the directory is
        // listed in.
        std::map<std::string, std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(folders.writable.path())) {
            all[entry.path().filename().string()] = read(entry.path().filename().string());
        }
        return all;
    }
    // The bytes of a "user.sav" of a player of that name and gold.
    std::string playerFile(const std::string& name, int32_t gold) {
        // The bytes come from a real save of the shared profile, so they are in the format that
        // unpacking must accept. Name, gold and the previous "user.sav" are put back afterwards; a
        // caller gets the bytes without finding that player in the folder or in memory.
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        const std::string before = exists("user.sav") ? read("user.sav") : std::string();
        const bool existed = exists("user.sav");
        const std::string oldName = profile->getPlayerName();
        const int32_t oldGold = profile->getGold();
        profile->setPlayerName(name);
        profile->setGold(gold);
        profile->save();
        const std::string bytes = read("user.sav");
        profile->setPlayerName(oldName);
        profile->setGold(oldGold);
        if (existed) {
            folders.writable.write("user.sav", before);
        } else {
            std::filesystem::remove(folders.writablePath("user.sav"));
        }
        return bytes;
    }
    static SnapshotPayload::Result apply(const PayloadBytes& payload) {
        return SnapshotPayload::apply(payload.bytes.data(), payload.bytes.size());
    }

    kmtest::ResourceFolders folders;
};

TEST_F(SnapshotPayloadTest, PacksTheBattleSavesInCampaignOrderThenTheProfile) {
    // Level 12 is written first and also sorts before level 3 as text, so the expected order can
    // only come from the campaign list. The save of slot 1 must stay out.
    folders.writable.write("level12-0.sav", "twelve");
    folders.writable.write("level3-0.sav", "three");
    folders.writable.write("level3-1.sav", "other slot");
    folders.writable.write("user.sav", "profile");
    const std::vector<unsigned char> bytes = SnapshotPayload::buildBytes();
    const PayloadBytes expected =
        PayloadBytes().record("level3-0.sav", "three").record("level12-0.sav", "twelve").record("user.sav", "profile");
    EXPECT_EQ(bytes, expected.bytes);
    // Guards the two reads below. The record count sits in bytes 9 and 10, low byte first, so
    // three records give 3 and 0.
    ASSERT_GT(bytes.size(), 10u);
    EXPECT_EQ(bytes[9], 3);
    EXPECT_EQ(bytes[10], 0);

    std::filesystem::remove(folders.writablePath("user.sav"));
    std::filesystem::remove(folders.writablePath("level3-0.sav"));
    std::filesystem::remove(folders.writablePath("level12-0.sav"));
    // Missing battle saves are left out, but the profile keeps its record even without a file.
    EXPECT_EQ(SnapshotPayload::buildBytes(), PayloadBytes().record("user.sav", "").bytes) << "no user.sav: length 0";
}

TEST_F(SnapshotPayloadTest, UnpackingReplacesTheSavesAndReloadsTheProfile) {
    const std::string received = playerFile("Ann", 950);
    folders.writable.write("level7-0.sav", "stale");
    folders.writable.write("level3-0.sav", "old three");
    folders.writable.write("level3-1.sav", "not synchronised");
    // Switched off so that the check below shows that unpacking turns it on.
    PlayerProfile::sharedInstance()->setCloudSyncEnabled(false);
    const PayloadBytes payload = PayloadBytes().record("level3-0.sav", "new three").record("user.sav", received);
    ASSERT_EQ(apply(payload), SnapshotPayload::kApplied);
    EXPECT_FALSE(exists("level7-0.sav")) << "a local save the payload lacks goes";
    EXPECT_EQ(read("level3-0.sav"), "new three");
    EXPECT_EQ(read("level3-1.sav"), "not synchronised");
    EXPECT_EQ(read("user.sav"), received);
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    EXPECT_EQ(profile->getPlayerName(), "Ann");
    EXPECT_EQ(profile->getGold(), 950);
    EXPECT_TRUE(profile->isCloudSyncEnabled());
    EXPECT_EQ(profile->getSaveTime(), kUnpackTime);

    // Includes the rewritten "user.sav", so a second run that changed even one byte of it would
    // show.
    const std::map<std::string, std::string> once = files();
    ASSERT_EQ(apply(payload), SnapshotPayload::kApplied);
    EXPECT_EQ(files(), once) << "applied twice as once";
    EXPECT_EQ(profile->getPlayerName(), "Ann");
    EXPECT_EQ(profile->getSaveTime(), kUnpackTime);
}

TEST_F(SnapshotPayloadTest, ARefusedPayloadTouchesNothing) {
    const std::string received = playerFile("Ann", 950);
    folders.writable.write("level7-0.sav", "keep");
    // Bob is only in the file: playerFile() has already put the old name back in memory, so the
    // name kept below is not his.
    folders.writable.write("user.sav", playerFile("Bob", 5));
    const std::map<std::string, std::string> before = files();
    const std::string name = PlayerProfile::sharedInstance()->getPlayerName();
    PayloadBytes negative;
    negative.record("user.sav", received);
    // The first record's name length takes bytes 11 to 14. With both outer bytes at 0xFF the sign
    // bit is set in either byte order.
    negative.bytes[11] = 0xFF;
    negative.bytes[14] = 0xFF;
    PayloadBytes tooManyRecords;
    // Low byte first this is 0x1001, or 4097 records, above the limit of 1024.
    tooManyRecords.bytes[9] = 0x01;
    tooManyRecords.bytes[10] = 0x10;
    PayloadBytes pastTheEnd = PayloadBytes().record("user.sav", received);
    // The length of the last record still counts the byte that is cut off here.
    pastTheEnd.bytes.resize(pastTheEnd.bytes.size() - 1);
    // The empty "user.sav" case is what packing gives when there is no profile file, so such a
    // payload is refused on the other side. The oversized case is one byte over the limit. The
    // older layout case lacks the closing text that the accepted payload in the last test ends
    // with.
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    } const cases[] = {
        {"four bytes", {'#', 'h', 'e', 'a'}},
        {"no records", PayloadBytes().bytes},
        {"negative name length", negative.bytes},
        {"over 1024 records", tooManyRecords.bytes},
        {"data past the end", pastTheEnd.bytes},
        {"empty user.sav", PayloadBytes().record("level3-0.sav", "x").record("user.sav", "").bytes},
        {"user.sav no player file", PayloadBytes().record("user.sav", "\x00\x00\x00\x08junk").bytes},
        {"over 16 MiB", std::vector<unsigned char>(SnapshotPayload::kMaxPayloadBytes + 1, 'n')},
        {"older layout cut short", PayloadBytes(false).text("junk", false).olderRecord("user.sav", "999", "a").bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SnapshotPayload::apply(c.bytes.data(), c.bytes.size()), SnapshotPayload::kFailed);
        EXPECT_EQ(files(), before);
        EXPECT_EQ(PlayerProfile::sharedInstance()->getPlayerName(), name);
    }
    // Text without any marker gives kUntouched instead of kFailed, so a caller can tell foreign
    // data from a broken payload.
    const std::string noMarker = "no chain in here";
    EXPECT_EQ(SnapshotPayload::apply(reinterpret_cast<const unsigned char*>(noMarker.data()), noMarker.size()),
              SnapshotPayload::kUntouched);
    EXPECT_EQ(files(), before);
}

TEST_F(SnapshotPayloadTest, OnlySaveNamesAreWritten) {
    const std::string received = playerFile("Ann", 950);
    // Ten digits are the longest level number accepted; the list below has one with eleven.
    for (const char* name : {"user.sav", "level1-0.sav", "level1234567890-0.sav"}) {
        EXPECT_TRUE(SnapshotPayload::isSynchronisedName(name)) << name;
    }
    for (const char* name : {"../user.sav", "/tmp/user.sav", "level-0.sav", "level12345678901-0.sav", "level1-1.sav",
                             "level1a-0.sav", "sub/level1-0.sav", "onlinecfg.sav", "User.sav"}) {
        EXPECT_FALSE(SnapshotPayload::isSynchronisedName(name)) << name;
    }
    // A record with a refused name is skipped without failing the payload: the records after it
    // are still written and the result is kApplied.
    const PayloadBytes payload =
        PayloadBytes().record("../escaped.sav", "x").record("level3-0.sav", "three").record("user.sav", received);
    EXPECT_EQ(apply(payload), SnapshotPayload::kApplied);
    EXPECT_EQ(read("level3-0.sav"), "three");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folders.writable.path()).parent_path() / "escaped.sav"));
}

TEST_F(SnapshotPayloadTest, TheOlderLayoutStartsAtItsFirstRecordAndSizeTextsStayInsideTheirData) {
    const std::string received = playerFile("Ann", 950);
    const std::string sixteen = "0123456789abcdefEXTRA";
    // The size texts follow their prefix: "0x10" is 16, so "EXTRA" is dropped, and "010" is 8. A
    // size of 99 over five bytes of data stops at the five. Text before the first record is passed
    // over.
    const PayloadBytes payload = PayloadBytes(false)
                                     .text("junk before", false)
                                     .olderRecord("level3-0.sav", "0x10", sixteen)
                                     .olderRecord("level12-0.sav", "99", "short")
                                     .olderRecord("level7-0.sav", "010", "0123456789")
                                     .olderRecord("user.sav", std::to_string(received.size()), received)
                                     .text("done");
    ASSERT_EQ(apply(payload), SnapshotPayload::kApplied);
    EXPECT_EQ(read("level3-0.sav"), sixteen.substr(0, 16));
    EXPECT_EQ(read("level12-0.sav"), "short") << "never more than its data";
    EXPECT_EQ(read("level7-0.sav"), "01234567") << "octal";
    EXPECT_EQ(PlayerProfile::sharedInstance()->getPlayerName(), "Ann");
}

} // namespace
