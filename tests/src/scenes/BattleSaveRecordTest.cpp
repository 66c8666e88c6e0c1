/*
 * Builds save records, writes them to bytes and reads them back, to show that good saves survive
 * unchanged and bad ones are refused with a reason. fullRecord() supplies a filled record,
 * written() and read() carry it through files in a temporary folder, and changedSave() spoils it
 * either before or after the writing. Stored saves of versions 9 to 11 put the same path to work
 * on bytes that were not produced a moment before. The reader checks ids and tiles against the
 * level tables, so these must be loaded before a read can succeed.
 */
#include "src/scenes/BattleSaveRecord.h"

#include "gannet/base/GNPoolManager.h"
#include "src/level/LevelData.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "support/BattleLevels.h"
#include "support/LevelDescription.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

using Bytes = std::vector<unsigned char>;

// Template ids that the loaded level tables know, so the reader takes them; the refusal cases use
// 99 as one they do not.
constexpr int32_t kTank = 0;
constexpr int32_t kShip = 1;

// Save records read and written as bytes, with the level tables of the save tests' level and nothing of a
// battle: no GL, no scene.
class BattleSaveRecordTest : public testing::Test {
protected:
    // The tables are emptied before loading, so levels left by an earlier test cannot decide
    // whether an id such as 77 is known.
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        LevelData::resetAllTablesForTesting();
        std::string error;
        // A fatal failure in SetUp() makes GoogleTest skip the test body, whose reads would
        // otherwise be refused for lack of the level.
        ASSERT_TRUE(kmtest::loadLevelDescription(
            kmtest::battleLevelsDescription({kmtest::savedBattleLevel()}), &error))
            << error;
    }
    // Reverse order of SetUp(): the tables go while the pool still exists, then the pool goes.
    void TearDown() override {
        LevelData::resetAllTablesForTesting();
        gannet::GNPoolManager::purgePoolManager();
    }

    // The order counts: the stream is closed before hasFailed() is asked and before the file is
    // read back. Calls share one file name, but the returned bytes are a copy, so earlier results
    // stay usable. Records that the reader will refuse pass through here too, so they have to
    // write without a failure.
    Bytes written(const BattleSaveRecord& record) {
        DataOutputStream* stream = DataOutputStream::create(folder.path("out.sav"));
        record.write(stream);
        stream->close();
        EXPECT_FALSE(stream->hasFailed());
        return folder.read("out.sav");
    }
    // Returns the reader's verdict; after a refusal the reason is in record->refusal. The bytes go
    // through a real file, which may be empty.
    bool read(const Bytes& bytes, BattleSaveRecord* record) {
        return record->read(DataInputStream::create(folder.write("in.sav", bytes)));
    }

    // What the save tests' battle wrote in that version (the fuzz seeds, which a battle test keeps current).
    static Bytes storedSave(int32_t version) {
        // A seed that cannot be opened gives an empty vector and no error here, so the callers
        // need a check of their own.
        std::ifstream in(std::string(KM_TEST_SOURCE_DIR) + "/../fuzz/corpus/savefile/battle-v" +
                             std::to_string(version) + ".sav",
                         std::ios::binary);
        // istreambuf_iterator hands over raw bytes; istream_iterator would skip those that look
        // like white space and shift the rest.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Something in every section of a save of level 1 (which has a script).
    static BattleSaveRecord fullRecord(int32_t gameMode, int32_t version) {
        // An online record names its winner, its participants and each player's participant. In
        // the other modes these stay empty, and the fixed byte offsets of a later test depend on
        // the empty winner id.
        const bool online = gameMode == GameSetup::kOnlineMatch;
        BattleSaveRecord record;
        // The writer follows this version: a record of version 9 is written without remains
        // although one is filled in below.
        record.version = version;
        record.levelId = 1;
        record.gameSetup.gameMode = gameMode;
        record.gameSetup.matchMode = 1;
        record.gameSetup.faction = 1;
        record.gameSetup.startGold = 500;
        record.winnerParticipantId = online ? "p-you" : "";
        if (online) {
            record.participants = {{"p-me", 1}, {"p-you", 2}};
        }
        record.goldPot = 12.5f;
        record.resultShown = true;
        // Side 0 is "Us" with 100 gold and faction 1, side 1 is "Them" with 101 gold and faction
        // 2, so players read back in the wrong order would show.
        for (const int32_t side : {0, 1}) {
            PlayerSaveRecord player;
            player.playerId = side;
            player.name = side ? "Them" : "Us";
            player.gold = 100 + side;
            player.matchGold = 5;
            player.xp = 7;
            player.unitsKilled = 2;
            player.faction = side + 1;
            player.cameraX = 3.5f;
            player.cameraY = -2.25f;
            player.calculationEnabled = side == 0;
            // The empty second message checks that a text of length zero still counts as an entry.
            player.pendingMessages = {"T_NEXT", ""};
            player.unitsLost = 3;
            player.participantId = online ? (side ? "p-you" : "p-me") : "";
            record.players.push_back(player);
        }
        record.turns = {1, 3, 1};
        record.unitIdCounter = 9;
        // The plain case, on the map and in no transporter; the next two units are copies of it.
        UnitSaveData tank;
        tank.unitId = 1;
        tank.templateId = kTank;
        tank.playerId = 1;
        tank.transporterId = -1;
        tank.column = 4;
        tank.row = 2;
        tank.squadId = 3;
        tank.health = 80;
        tank.rotation = 5;
        // As a copy it needs an id of its own, since two units of one id make the reader refuse
        // the save. An owner of -1 is accepted.
        UnitSaveData neutralShip = tank;
        neutralShip.unitId = 2;
        neutralShip.templateId = kShip;
        neutralShip.playerId = -1;
        // Loaded into unit 1, so column and row may be -1. The same -1 on the tank, which has no
        // transporter, is refused.
        UnitSaveData cargo = tank;
        cargo.unitId = 4;
        cargo.transporterId = 1;
        cargo.column = cargo.row = -1;
        // Its unit is gone: neither template nor owner count.
        UnitSaveData gone;
        gone.unitId = 5;
        gone.health = UnitSaveData::kGoneHealth;
        record.units = {tank, neutralShip, cargo, gone};
        // The orders and squads below are filled in whatever the mode. Without a computer player
        // the squads do not reach the file, which the round trip test checks.
        record.hasComputerPlayer = gameMode == GameSetup::kSinglePlayer;
        record.aiOrders.orderIdCounter = 6;
        OrderRecord order;
        // Set by position: OrderRecord constants such as kOrderType and kUnitId index this list.
        order.fields = {4, 2, 1, 1, 3, 0, -1, 0, 1, -1, -1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1};
        order.claimedTiles = {0, 1, 2, 2};
        record.aiOrders.orders = {order};
        record.aiOrders.templatePriorities = {{0, 3}};
        record.aiOrders.unitPriorities = {{1, -100}, {3, 2}};
        record.aiOrders.defendPriorities = {{1, 2}};
        record.aiSquads.squads = {{0, 2, -1}};
        record.missions.medalReward = 7;
        // The first mission has a text key with a parameter, the second leaves its texts unset.
        // The script text test fills in fields of both.
        record.missions.missions.resize(2);
        record.missions.missions[0].id = 1;
        record.missions.missions[0].textKey = "T_SAVE_TEST_HOLD";
        record.missions.missions[0].textParameters = {{"port", "Kestrel Bay"}};
        record.missions.missions[1].id = 2;
        // The callback must be a proper name: a later case swaps "onResume" for "a b" and the
        // triggers section is refused.
        record.triggers.triggers = {TriggerData(19, 1, 2, 3, 4, 5, 6, "onResume", "back", true)};
        record.hasScript = true;
        record.script.storedValues = {{"turn", 2}};
        record.recorder.spawnCount = 9;
        record.recorder.actions = {RecordedAction{}};
        record.recorder.actions[0].values = {8};
        // Entries for units 1, 2 and 4, two of them with an empty list; the gone unit 5 has none.
        record.disabledComponents = {{1, {{7, 2}, {7, 3}}}, {2, {}}, {4, {}}};
        UnitRemains wreck;
        wreck.x = 1.5f;
        wreck.y = 2.5f;
        wreck.rotation = 30.0f;
        wreck.frameName = "TankWreck";
        // Unit 3 has no entry in record.units, and the reader still takes its wreck.
        wreck.unitId = 3;
        wreck.templateId = kTank;
        wreck.direction = 2;
        record.remains = {wreck};
        record.xpTotal = 33;
        // Negative, so a reader that lost the sign would show.
        record.randomSeed = -2;
        return record;
    }

    // The bytes of a single-player full record of the current version, changed in the record, then in the
    // file (either may be null).
    Bytes changedSave(const std::function<void(BattleSaveRecord&)>& inRecord,
                      const std::function<void(Bytes&)>& inFile) {
        // The unchanged record reads back, as the round trip test shows, so a refusal can be put
        // down to the change made here.
        BattleSaveRecord record = fullRecord(GameSetup::kSinglePlayer, 11);
        if (inRecord) {
            inRecord(record);
        }
        Bytes bytes = written(record);
        // Comes after the writing because a false count, a cut or trailing bytes cannot be put
        // into a record: the writer takes its counts from the data it holds.
        if (inFile) {
            inFile(bytes);
        }
        return bytes;
    }

    // GoogleTest builds a new fixture for each test, so out.sav and in.sav are not shared between
    // tests.
    kmtest::TemporaryFolder folder;
};

// The single checks pin down what the bytes mean. The last one shows that nothing was lost,
// because write() has to rebuild the same file from the record alone. It also shows that a record
// keeps the version it was read from: an old save written back in the layout of version 11 would
// not match.
TEST_F(BattleSaveRecordTest, TheStoredSavesOfVersionsNineTenAndElevenReadAndWriteBackByteForByte) {
    for (const int32_t version : {9, 10, 11}) {
        SCOPED_TRACE(version);
        const Bytes stored = storedSave(version);
        BattleSaveRecord record;
        // ASSERT rather than EXPECT: after a failed read the vectors indexed below may be empty. A
        // missing seed file also ends here, since an empty file is refused.
        ASSERT_TRUE(read(stored, &record));
        EXPECT_EQ(record.version, version);
        EXPECT_EQ(record.levelId, 1);
        EXPECT_EQ(record.gameSetup.gameMode, GameSetup::kSinglePlayer);
        ASSERT_EQ(record.players.size(), 2u);
        EXPECT_EQ(record.players[1].faction, 2);
        EXPECT_FLOAT_EQ(record.goldPot, 12.5f);
        // Units 1 to 6 and the entry 20 without a unit.
        ASSERT_EQ(record.units.size(), 7u);
        EXPECT_EQ(record.units.back().unitId, 20);
        EXPECT_TRUE(record.units.back().isGone());
        // The counter equals the highest id in the save, that of the gone entry 20, and not the
        // highest id of a unit still there, 6.
        EXPECT_EQ(record.unitIdCounter, 20);
        EXPECT_TRUE(record.hasComputerPlayer);
        ASSERT_EQ(record.aiOrders.orders.size(), 2u);
        EXPECT_EQ(record.aiOrders.orders[0].fields[OrderRecord::kOrderType], 3);
        EXPECT_EQ(record.aiOrders.orders[1].fields[OrderRecord::kUnitId], version >= 8 ? 1 : -1);
        EXPECT_EQ(record.aiOrders.orderIdCounter, 2);
        ASSERT_EQ(record.aiSquads.squads.size(), 1u);
        EXPECT_EQ(record.aiSquads.squads[0].camouCount, 2);
        EXPECT_EQ(record.missions.medalReward, 7);
        ASSERT_EQ(record.missions.missions.size(), 2u);
        EXPECT_EQ(record.missions.missions[0].textParameters.at("port"), "Kestrel Bay");
        ASSERT_EQ(record.triggers.triggers.size(), 2u);
        EXPECT_EQ(record.triggers.triggers[0].callbackName, "onStart");
        EXPECT_EQ(record.triggers.triggers[1].triggerName, "back");
        EXPECT_TRUE(record.hasScript);
        EXPECT_EQ(record.script.storedValues, (std::map<std::string, int32_t>{{"turn", 2}}));
        EXPECT_EQ(record.disabledComponents.size(), 6u);
        // A version 9 save holds no remains and reads as having none instead of failing.
        EXPECT_EQ(record.remains.size(), version >= 10 ? 2u : 0u);
        EXPECT_EQ(record.xpTotal, 33);
        EXPECT_EQ(record.randomSeed, 12345);
        EXPECT_EQ(written(record), stored);
    }
}

TEST_F(BattleSaveRecordTest, ARecordOfEveryModeAndVersionReadsBackWhatItWrote) {
    // The cases lie on both sides of what changes the layout: squads need a computer player and a
    // version later than 6, remains need version 10 or later, participants need an online match.
    const struct {
        int32_t gameMode;
        int32_t version;
        bool hasSquads;
        bool hasRemains;
    } cases[] = {
        {GameSetup::kSinglePlayer, 11, true, true},      {GameSetup::kSinglePlayer, 10, true, true},
        {GameSetup::kSinglePlayer, 9, true, false},      {GameSetup::kSinglePlayer, 6, false, false},
        {GameSetup::kLocalMultiplayer, 11, false, true}, {GameSetup::kOnlineMatch, 11, false, true},
        {GameSetup::kOnlineMatch, 9, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << test.gameMode << ", version " << test.version);
        // fullRecord() fills in squads and remains for each case, so a false entry shows that they
        // were left out and not that there was nothing to write.
        const Bytes bytes = written(fullRecord(test.gameMode, test.version));
        BattleSaveRecord record;
        ASSERT_TRUE(read(bytes, &record));
        // Comparing bytes covers in one step whatever the format stores. A value forgotten by both
        // write() and read() would slip through, so the single checks below look at a selection of
        // fields directly.
        EXPECT_EQ(written(record), bytes);
        EXPECT_EQ(record.participants.size(), test.gameMode == GameSetup::kOnlineMatch ? 2u : 0u);
        EXPECT_EQ(record.hasComputerPlayer, test.gameMode == GameSetup::kSinglePlayer);
        EXPECT_EQ(record.aiSquads.squads.size(), test.hasSquads ? 1u : 0u);
        EXPECT_EQ(record.remains.size(), test.hasRemains ? 1u : 0u);
        ASSERT_EQ(record.players.size(), 2u);
        EXPECT_EQ(record.players[0].name, "Us");
        EXPECT_FLOAT_EQ(record.players[0].cameraY, -2.25f);
        EXPECT_TRUE(record.players[0].calculationEnabled);
        EXPECT_FALSE(record.players[1].calculationEnabled);
        EXPECT_EQ(record.players[0].pendingMessages, (std::vector<std::string>{"T_NEXT", ""}));
        ASSERT_EQ(record.units.size(), 4u);
        EXPECT_EQ(record.units[2].transporterId, 1);
        // Both pairs begin with 7 and both must survive, so the list cannot be folded into a map
        // keyed by the first number.
        EXPECT_EQ(record.disabledComponents[0].components,
                  (std::vector<std::pair<int32_t, int32_t>>{{7, 2}, {7, 3}}));
        EXPECT_EQ(record.recorder.spawnCount, 9);
        ASSERT_EQ(record.recorder.actions.size(), 1u);
        EXPECT_EQ(record.recorder.actions[0].values, (std::vector<int32_t>{8}));
        EXPECT_EQ(record.randomSeed, -2);
    }
}

// Cuts the save to 0, 1, 2 and so on up to one byte short of its length. The full length is left
// out because that save reads well. A reader that took missing bytes for zeros would be caught by
// the cuts near the end, where all earlier content is in order.
TEST_F(BattleSaveRecordTest, EveryTruncationOfAStoredSaveFailsTheRead) {
    const Bytes whole = storedSave(11);
    // Without this check a missing seed would let the test pass, since a loop over no bytes checks
    // nothing.
    ASSERT_GT(whole.size(), 100u);
    for (size_t length = 0; length < whole.size(); ++length) {
        // A fresh record for each length, so nothing from the cut before is left in it.
        BattleSaveRecord record;
        EXPECT_FALSE(read(Bytes(whole.begin(), whole.begin() + static_cast<long>(length)), &record))
            << length << " of " << whole.size() << " bytes";
    }
}

TEST_F(BattleSaveRecordTest, ContentThatDoesNotCheckOutFailsTheRead) {
    // Offsets in a single-player save with an empty winner id.
    constexpr size_t kPlayerCount = 28;
    // The player count takes bytes 28 to 31, and one more byte lies before the name's length at
    // 33. A change to the layout ahead of them moves both offsets.
    constexpr size_t kFirstPlayerNameLength = 33;
    // Writes the highest byte first: 1000 is 0x3E8 and becomes 00 00 03 E8. The bytes are replaced
    // in place, so the file keeps its length and just the number is wrong.
    const auto putInt = [](Bytes& bytes, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[offset + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
        }
    };
    // A case sets one of the two functions and leaves the other null. Game modes -1 and 3 lie on
    // either side of the accepted 0 to 2. 0xFFFFFFFF is -1 when read as a signed 32-bit length.
    // The 17 players and 4097 components are really in the file, so it is a limit that refuses
    // them and not a lack of bytes.
    const struct {
        const char* name;
        std::function<void(BattleSaveRecord&)> inRecord;
        std::function<void(Bytes&)> inFile;
    } cases[] = {
        {"unknown level", [](BattleSaveRecord& r) { r.levelId = 77; }, nullptr},
        {"unknown faction", [](BattleSaveRecord& r) { r.gameSetup.faction = 9; }, nullptr},
        {"game mode below 0", [](BattleSaveRecord& r) { r.gameSetup.gameMode = -1; }, nullptr},
        {"game mode above 2", [](BattleSaveRecord& r) { r.gameSetup.gameMode = 3; }, nullptr},
        {"gold pot not a number",
         [](BattleSaveRecord& r) { r.goldPot = std::numeric_limits<float>::quiet_NaN(); }, nullptr},
        {"gold pot too large", [](BattleSaveRecord& r) { r.goldPot = 2.0e7f; }, nullptr},
        {"gold pot below zero", [](BattleSaveRecord& r) { r.goldPot = -20.0f; }, nullptr},
        {"more players than bytes", nullptr, [&](Bytes& bytes) { putInt(bytes, kPlayerCount, 1000); }},
        {"more players than a battle holds", [](BattleSaveRecord& r) { r.players.resize(17, r.players[0]); },
         nullptr},
        {"a negative string length", nullptr,
         [&](Bytes& bytes) { putInt(bytes, kFirstPlayerNameLength, 0xFFFFFFFFu); }},
        {"a player of an unknown faction", [](BattleSaveRecord& r) { r.players[1].faction = 9; }, nullptr},
        {"the active player beyond the players", [](BattleSaveRecord& r) { r.turns.activeIndex = 2; },
         nullptr},
        {"a negative round", [](BattleSaveRecord& r) { r.turns.round = -1; }, nullptr},
        {"a unit of an unknown type", [](BattleSaveRecord& r) { r.units[0].templateId = 99; }, nullptr},
        {"two units of one id", [](BattleSaveRecord& r) { r.units[1].unitId = 1; }, nullptr},
        {"a unit that is not loaded off the map", [](BattleSaveRecord& r) { r.units[0].column = -1; }, nullptr},
        {"a unit that is not loaded beyond the map", [](BattleSaveRecord& r) { r.units[1].row = 100; }, nullptr},
        {"too many disabled components",
         [](BattleSaveRecord& r) { r.disabledComponents[1].components.resize(4097); }, nullptr},
        {"negative experience", [](BattleSaveRecord& r) { r.xpTotal = -1; }, nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        BattleSaveRecord readBack;
        // Looks at the verdict alone; the reasons are compared in the next test.
        EXPECT_FALSE(read(changedSave(test.inRecord, test.inFile), &readBack));
    }
}

// A refusal is the section, a colon and the reason, and has to match in full. Version, level and
// trailing bytes get a reason with the number in it, here 99, 77 and 64. Other bad values share
// one general reason, and data that runs out shares another with sizes past their bound.
TEST_F(BattleSaveRecordTest, ARefusedSaveNamesTheSectionAndTheReason) {
    const struct {
        const char* name;
        std::function<void(BattleSaveRecord&)> inRecord;
        std::function<void(Bytes&)> inFile;
        std::string refusal;
    } cases[] = {
        {"a newer version", [](BattleSaveRecord& r) { r.version = 99; }, nullptr,
         "head: format version 99 is newer than this game's 11"},
        {"version 0", [](BattleSaveRecord& r) { r.version = 0; }, nullptr, "head: format version 0 is unknown"},
        {"bytes after the end", nullptr, [](Bytes& bytes) { bytes.insert(bytes.end(), 64, 0xAB); },
         "tail: 64 bytes follow the end of the save"},
        {"an unknown level", [](BattleSaveRecord& r) { r.levelId = 77; }, nullptr, "head: no level has the id 77"},
        {"a cut file", nullptr, [](Bytes& bytes) { bytes.resize(bytes.size() - 5); },
         "tail: the file ends inside it or a size in it is too large"},
        {"an unknown unit type", [](BattleSaveRecord& r) { r.units[0].templateId = 99; }, nullptr,
         "units: a value does not check out"},
        {"a trigger's callback that is no name", [](BattleSaveRecord& r) { r.triggers.triggers[0].callbackName = "a b"; },
         nullptr, "triggers: a value does not check out"},
        {"a stored key past its bound",
         [](BattleSaveRecord& r) { r.script.storedValues = {{std::string(4097, 'k'), 1}}; }, nullptr,
         "script values: the file ends inside it or a size in it is too large"},
        {"negative experience", [](BattleSaveRecord& r) { r.xpTotal = -1; }, nullptr, "tail: a value does not check out"},
        // A tile off the level's map, wherever a block names one.
        {"a unit beyond the map", [](BattleSaveRecord& r) { r.units[0].row = 100; }, nullptr,
         "units: a value does not check out"},
        {"a sonar contact beyond the map", [](BattleSaveRecord& r) { r.units[0].sonarPingTiles = {100, 0}; },
         nullptr, "units: a value does not check out"},
        {"a computer order beyond the map", [](BattleSaveRecord& r) { r.aiOrders.orders[0].claimedTiles = {0, 100}; },
         nullptr, "computer orders: a value does not check out"},
        {"a unit of the turn's start beyond the map",
         [](BattleSaveRecord& r) {
             // Spoils a copy of the unit and leaves record.units valid, so the refusal has to come
             // from the check on the recorder's own units.
             r.recorder.snapshot = {r.units[0]};
             r.recorder.snapshot[0].column = 100;
         },
         nullptr, "recorded actions: a value does not check out"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        BattleSaveRecord readBack;
        EXPECT_FALSE(read(changedSave(test.inRecord, test.inFile), &readBack));
        EXPECT_EQ(readBack.refusal, test.refusal);
    }
}

// What the script may put into a save: every text field at the reader's bound reads back as written, and
// one past it fails the read (the script calls refuse such texts before they reach a save).
TEST_F(BattleSaveRecordTest, EveryScriptTextReadsBackAtItsBoundAndOnePastFails) {
    // 4096 characters is the bound of each text below except the callback; the loop adds one more
    // for the half that must fail.
    const std::string text(4096, 't');
    // Where the field is a key or value of a map, put replaces the whole map, so the entry that
    // get finds with begin() is the one just stored.
    const struct {
        const char* field;
        std::function<void(BattleSaveRecord&, const std::string&, bool)> put;
        std::function<std::string(const BattleSaveRecord&)> get;
    } cases[] = {
        {"stored value key", [](BattleSaveRecord& r, const std::string& t, bool) { r.script.storedValues = {{t, 5}}; },
         [](const BattleSaveRecord& r) { return r.script.storedValues.begin()->first; }},
        {"trigger callback",
         [](BattleSaveRecord& r, const std::string&, bool past) {
             // The callback has a smaller bound and must be a name, so this case ignores the text.
             // "f" and 254 underscores make 255 characters, which is accepted; with 255
             // underscores it is 256, which is refused.
             r.triggers.triggers[0].callbackName = "f" + std::string(past ? 255 : 254, '_');
         },
         [](const BattleSaveRecord& r) { return r.triggers.triggers[0].callbackName; }},
        {"trigger name", [](BattleSaveRecord& r, const std::string& t, bool) { r.triggers.triggers[0].triggerName = t; },
         [](const BattleSaveRecord& r) { return r.triggers.triggers[0].triggerName; }},
        {"mission text key", [](BattleSaveRecord& r, const std::string& t, bool) { r.missions.missions[0].textKey = t; },
         [](const BattleSaveRecord& r) { return r.missions.missions[0].textKey; }},
        {"mission parameter key",
         [](BattleSaveRecord& r, const std::string& t, bool) { r.missions.missions[0].textParameters = {{t, "v"}}; },
         [](const BattleSaveRecord& r) { return r.missions.missions[0].textParameters.begin()->first; }},
        {"mission parameter value",
         [](BattleSaveRecord& r, const std::string& t, bool) { r.missions.missions[0].textParameters = {{"k", t}}; },
         [](const BattleSaveRecord& r) { return r.missions.missions[0].textParameters.begin()->second; }},
        {"mission text", [](BattleSaveRecord& r, const std::string& t, bool) { r.missions.missions[1].text = t; },
         [](const BattleSaveRecord& r) { return r.missions.missions[1].text; }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.field);
        BattleSaveRecord atBound = fullRecord(GameSetup::kSinglePlayer, 11);
        test.put(atBound, text, false);
        const Bytes bytes = written(atBound);
        BattleSaveRecord readBack;
        ASSERT_TRUE(read(bytes, &readBack)) << readBack.refusal;
        // Compared with the written record and not with the text, because the callback case does
        // not use the text.
        EXPECT_EQ(test.get(readBack), test.get(atBound));
        EXPECT_EQ(written(readBack), bytes);

        // Built anew, so the text past its bound is all that sets it apart from a record that
        // reads.
        BattleSaveRecord pastBound = fullRecord(GameSetup::kSinglePlayer, 11);
        test.put(pastBound, text + "t", true);
        EXPECT_FALSE(read(written(pastBound), &readBack));
    }
}

} // namespace
