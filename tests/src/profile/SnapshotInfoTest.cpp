/*
 * Checks that the description text of a cloud snapshot turns into fields and back. read() parses a
 * text into a fresh SnapshotInfo and expectAnn() holds the values shared by two layouts, one field
 * per line or '/' after each field. The other tests take damaged texts, wide numbers, the cleaning
 * of names and a whole snapshot.
 */
#include "src/profile/SnapshotInfo.h"

#include "service/cloud/CloudStorageSnapshot.h"

#include <gtest/gtest.h>

#include <string>

using kestrelmoor::SnapshotInfo;

namespace {

SnapshotInfo read(const std::string& description) {
    SnapshotInfo info;
    info.readDescription(description);
    return info;
}

// The two layouts order these nine values differently: gold is the third line of one and the fifth
// part of the other, so a mix-up of positions shows here.
void expectAnn(const SnapshotInfo& info) {
    EXPECT_EQ(info.playerName, "Ann");
    EXPECT_EQ(info.rankTitle, "Captain");
    EXPECT_EQ(info.gold, 120);
    EXPECT_EQ(info.cloudInfoNumber, 0);
    EXPECT_EQ(info.installationId, "id-1");
    EXPECT_EQ(info.uploadCount, 3);
    EXPECT_EQ(info.saveTime, 950);
    EXPECT_EQ(info.deviceName, "Phone");
    EXPECT_EQ(info.appVersion, "1.0.3");
}

TEST(SnapshotInfoTest, BothDescriptionLayoutsReadBack) {
    expectAnn(read("Ann\nCaptain\n120\n0\nid-1\n3\n950\nPhone\n1.0.3\n"));
    expectAnn(read("0/id-1/3/Ann/120/950/Captain/Phone/1.0.3/"));

    // Without its closing '/' the text fits neither layout. The five texts then take all 40
    // characters, which is below the limit of 64, and the numbers stay 0.
    const std::string unended = "0/id-1/3/Ann/120/950/Captain/Phone/1.0.3";
    const SnapshotInfo whole = read(unended);
    for (const std::string* text :
         {&whole.playerName, &whole.rankTitle, &whole.installationId, &whole.deviceName, &whole.appVersion}) {
        EXPECT_EQ(*text, unended);
    }
    EXPECT_EQ(whole.gold, 0);
    EXPECT_EQ(whole.saveTime, 0);
    EXPECT_EQ(whole.uploadCount, 0);

    // Device and version lines of one character are not taken over.
    const std::string shortTail = "Ann\nCaptain\n120\n0\nid-1\n3\n950\nP\nV\n";
    const SnapshotInfo oneCharacter = read(shortTail);
    EXPECT_EQ(oneCharacter.deviceName, SnapshotInfo::plainText(shortTail)) << "kept from the '/' pass";
    EXPECT_EQ(oneCharacter.appVersion, "");
}

TEST(SnapshotInfoTest, WrittenDescriptionsReadBackWithWideNumbersAndNoShiftedLines) {
    SnapshotInfo info;
    // A line break inside a name would push the later fields down a line, so it is written as a
    // space and does not come back on reading.
    info.playerName = "Ann\nBob\r";
    info.rankTitle = "Captain";
    // Needs more than 32 bits; the save time below is past 2147483647, the signed 32-bit limit.
    info.gold = 5000000000;
    info.cloudInfoNumber = -4;
    info.installationId = "id-1";
    info.uploadCount = 3;
    info.saveTime = 4102444800; // 2100
    info.deviceName = "Phone";
    info.appVersion = "1.0.3";
    const std::string description = info.buildDescription();
    EXPECT_EQ(description, "Ann Bob \nCaptain\n5000000000\n-4\nid-1\n3\n4102444800\nPhone\n1.0.3\n");
    const SnapshotInfo back = read(description);
    EXPECT_EQ(back.playerName, "Ann Bob ");
    EXPECT_EQ(back.gold, 5000000000);
    EXPECT_EQ(back.saveTime, 4102444800);
    EXPECT_EQ(back.cloudInfoNumber, -4);
    EXPECT_EQ(back.appVersion, "1.0.3");
}

TEST(SnapshotInfoTest, TextsFromTheCloudArePlainAndShort) {
    const std::string longName(100, 'x');
    const SnapshotInfo info = read(longName + "\nRank\x1b[2J\n1\n0\nid\n1\n1\nDevice\t\n1.0\n");
    EXPECT_EQ(info.playerName, std::string(64, 'x'));
    EXPECT_EQ(info.rankTitle, "Rank [2J");
    EXPECT_EQ(info.deviceName, "Device ");
    EXPECT_EQ(SnapshotInfo::plainText(std::string(70, 'a') + "\xc3\xa9"), std::string(64, 'a'));
    std::string accents;
    for (int i = 0; i < 70; ++i) {
        accents += "\xc3\xa9";
    }
    EXPECT_EQ(SnapshotInfo::plainText(accents).size(), 128u) << "64 characters, not bytes";
}

TEST(SnapshotInfoTest, ASnapshotGivesItsNameValuesAndParsedDescription) {
    mvutil::CloudStorageSnapshot snapshot("CloudStoragePlugin", "kestrelmoor.bundle",
                                          "Ann\nCaptain\n120\n0\nid-1\n3\n950\nPhone\n1.0.3\n", 77, 12);
    const SnapshotInfo info = SnapshotInfo::fromSnapshot(snapshot);
    EXPECT_EQ(info.name, "kestrelmoor.bundle");
    EXPECT_EQ(info.playedSeconds, 77);
    EXPECT_EQ(info.saveTime, 950) << "the description's time replaces the snapshot's";
    expectAnn(info);
    EXPECT_TRUE(info.hasSave());
    EXPECT_FALSE(SnapshotInfo().hasSave());
}

} // namespace
