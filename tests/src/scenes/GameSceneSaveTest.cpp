/*
 * Writes battles to save files, restores them and compares the result with what went in, down to
 * the bytes. startSavedBattle fills a battle with known values; saveGame or written turns it into
 * a file, which some tests then alter; restore restarts the director and loads it, giving null
 * when the file is refused. MatchFileTest takes an online battle along the same path, with a file
 * named after its match. The random state is part of a save, so it is set to a fixed seed wherever
 * two files have to match.
 */
#include "src/scenes/GameScene.h"

#include "gannet/base/GNArray.h"
#include "gannet/support/GNUserDefault.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/map/HexMap.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/AiPlayer.h"
#include "src/players/Order.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/units/GameQueries.h"
#include "src/hud/MissionManager.h"
#include "src/script/ScriptManager.h"
#include "src/script/TriggerManager.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/scenes/BattleSaveRecord.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveFiles.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"
#include "support/OnlineMatch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

using namespace kestrelmoor;

namespace {

using Bytes = std::vector<unsigned char>;

// A component scripts can address, by its type id and id.
class AddressedComponent : public Component {
public:
    // The type id is set after init and before the component joins the unit. The release gives up
    // the reference from new, so the returned pointer is borrowed: it stays valid while the unit
    // or the caller retains the component.
    static AddressedComponent* addTo(Unit* unit, int32_t typeId, int32_t id) {
        auto* component = new AddressedComponent();
        component->init(unit, 0, nullptr, id);
        component->mTypeId = typeId;
        unit->addComponent(component);
        component->enable();
        component->release();
        return component;
    }
};

// Reads the format version from the first four bytes, highest byte first: 00 00 00 0B gives 11. A
// file too short to hold one gives -1, which matches no version.
int32_t versionOf(const Bytes& bytes) {
    return bytes.size() < 4 ? -1 : (bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

// The values set up here come back as literals in the tests below and as bytes in the stored fuzz
// seeds, so a change to startSavedBattle means changing those expectations and writing the seeds
// again.
class GameSceneSaveTest : public kmtest::BattleFixture {
protected:
    // A single-player battle of the saved level with something in every block of the save.
    void startSavedBattle() {
        loadBattleLevels({kmtest::savedBattleLevel()});
        // The script counts its own resumes, so a test can tell that onResume ran exactly once
        // after a restore.
        writeMissionScript("mission1", "resumed = 0\nfunction onResume() resumed = resumed + 1 end\n");
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        Unit::getUnitById(3)->setFacing(3);
        // An id a gone unit keeps, handed out before it went.
        Unit::registerUnit(nullptr, 20);
        Unit::setUnitIdCounter(20);
        // Squad 0 is the computer's tank with its mine.
        ASSERT_EQ(ScriptManager::addOrder(0, 2, 1, 7, 2, Order::kMove), 0);
        // Order ids count up from 0, which is why the id counter is expected to be 2 after a
        // restore. This second order also gets flag 12, so one order with the flag and one without
        // it are saved.
        ASSERT_EQ(ScriptManager::addOrder(0, 0, 1, 1, 3, Order::kAttack), 1);
        ScriptManager::enableOrderFlag(1, 12);
        ScriptManager::setSquadCamouCount(0, 2);
        MissionManager* missions = MissionManager::sharedInstance();
        missions->addTextParameter("port", "Kestrel Bay");
        mvutil::Language::addEntry("T_SAVE_TEST_HOLD", "Hold {port}");
        missions->addMission(1, true, "T_SAVE_TEST_HOLD");
        // Progress 2 of 5 at 100 experience earns 100 * 2 / 5 = 40, the figure the restored
        // mission has to give.
        missions->getMission(1)->setProgress(2);
        missions->getMission(1)->setMaxProgress(5);
        missions->getMission(1)->setXp(100);
        missions->getMission(1)->setStatus(ScriptMission::kOpen);
        // Has to come between the two missions: the first keeps "port" for its text, and the
        // second is added with no parameters, which the restore has to keep apart.
        missions->clearTextParameters();
        missions->addMission(2, false, "T_SCOUT");
        missions->setMedalReward(7);
        // The six numbers after the 19 become the trigger's params, each different so that a swap
        // while saving or loading would show.
        TriggerManager::sharedInstance()->push(new TriggerData(19, 1, 2, 3, 4, 5, 6, "onResume", "back", true));
        ScriptManager::sharedInstance()->storeValue("turn", 2);
        battle->addToGoldPot(12.5f);
        battle->setXpTotal(33);
        setRandomSeed(12345);
        // The recorder's turn starts from the same random state in every run.
        ActionRecorder::sharedInstance()->takeTurnSnapshot();
    }

    AiPlayer* computer() const { return dynamic_cast<AiPlayer*>(battle->getPlayers()->objectAtIndex(1)); }

    // Level 1, slot 0: the file that saveGame writes for this battle and that restore reads.
    Bytes levelSave() const { return writableBytes("level1-0.sav"); }

    // The battle written with the version, as the writer makes it.
    Bytes written(int32_t version) {
        // Goes to a file of its own and leaves the level save untouched. Unlike saveGame it can
        // write an older format version, and the stream has to be closed before the bytes are read
        // back.
        const std::string path = folders->writablePath("written.sav");
        DataOutputStream* stream = DataOutputStream::create(path);
        battle->writeSave(stream, version);
        stream->close();
        return writableBytes("written.sav");
    }

    // A restore that failed leaves no map behind once its autoreleased objects have gone.
    void expectNothingLeftOfAFailedRestore() {
        runFrames(1);
        EXPECT_EQ(HexMap::currentMap, nullptr);
    }

    // Restores the level save file after a fresh director; null when it does not load.
    GameScene* restore() {
        // The restart comes before the load, so units, tiles and players held from the earlier
        // battle must not be used afterwards; the tests look them up again. The scene is run only
        // if it loaded.
        restartDirector();
        GameScene* scene = restoredBattle(1);
        if (scene) {
            runBattle();
        }
        return scene;
    }
};

TEST_F(GameSceneSaveTest, SaveRestoreSaveGivesTheSameBytesAndTheSameBattle) {
    startSavedBattle();
    battle->saveGame();
    const Bytes first = levelSave();
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(versionOf(first), 11);

    // Subscribed before the restore, because message 1 goes out while the restored battle starts.
    // Exactly one is expected.
    kmtest::MessageLog started({1});
    ASSERT_NE(restore(), nullptr);
    EXPECT_EQ(started.entries, (std::vector<std::array<int32_t, 3>>{{1, 1, 0}}));
    EXPECT_EQ(Unit::getUnitById(3)->getFacing(), 3);
    EXPECT_EQ(Unit::getUnitById(3)->getPlayer(), battle->getPlayers()->objectAtIndex(1));
    EXPECT_EQ(Unit::getUnitById(4)->getPlayer(), nullptr);
    // getUnitById(20) gives null for an unknown id as well as for a taken one without a unit, so
    // only the registry's count tells the two apart.
    ASSERT_EQ(Unit::getUnitRegistry().count(20), 1u) << "an id without a unit stays taken";
    EXPECT_EQ(Unit::getUnitById(20), nullptr);
    EXPECT_EQ(Unit::getUnitIdCounter(), 20);
    Unit* cargo = Unit::getUnitById(6);
    ASSERT_NE(cargo, nullptr);
    EXPECT_EQ(cargo->getTransporter(), Unit::getUnitById(2));
    EXPECT_EQ(cargo->getSquadId(), 3);
    EXPECT_EQ(Unit::getUnitById(2)->getTransportComponent()->getLoadedUnits(), std::vector<Unit*>{cargo});
    SquadLeaderComponent* squad = Unit::getUnitById(3)->getSquadLeaderComponent();
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->getOrders().size(), 2u);
    // Compared by pointer with a tile of the new map: the order's target has to be resolved again
    // on the restored map, at column 2, row 1.
    EXPECT_EQ(squad->getOrders()[0]->getTargetTile(), battle->getHexMap()->getTileAt(2, 1));
    EXPECT_EQ(squad->getOrders()[1]->getUnitId(), 1);
    EXPECT_TRUE(squad->getOrders()[1]->isFlagEnabled(12));
    EXPECT_EQ(squad->getCamouCount(), 2);
    EXPECT_EQ(Order::getOrderIdCounter(), 2);
    MissionManager* missions = MissionManager::sharedInstance();
    ASSERT_EQ(missions->getMissions().size(), 2u);
    EXPECT_EQ(missions->getMedalReward(), 7);
    ScriptMission* hold = missions->getMission(1);
    // The placeholder is filled from the parameter saved with the mission, as the shared list was
    // cleared after the mission was added.
    EXPECT_EQ(hold->getText(), "Hold Kestrel Bay");
    EXPECT_EQ(hold->getStatus(), ScriptMission::kOpen);
    EXPECT_EQ(hold->getEarnedXp(), 40);
    EXPECT_TRUE(hold->isPrimary());
    EXPECT_FALSE(missions->getMission(2)->isPrimary());
    EXPECT_TRUE(missions->getMission(2)->getTextParameters().empty());
    const std::vector<TriggerData*> triggers = TriggerManager::sharedInstance()->getTriggers();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0]->callbackName, "onStart");
    EXPECT_EQ(triggers[1]->params, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(triggers[1]->triggerName, "back");
    EXPECT_TRUE(triggers[1]->stopsUnit);
    ASSERT_NE(ScriptManager::sharedInstance(), nullptr);
    EXPECT_EQ(evalScript("return resumed"), "1") << "a restored battle resumes its script";
    EXPECT_EQ(ScriptManager::sharedInstance()->getStoredValues(), (std::map<std::string, int32_t>{{"turn", 2}}));
    EXPECT_FLOAT_EQ(battle->getGoldPot(), 12.5f);
    EXPECT_EQ(battle->getXpTotal(), 33);
    EXPECT_EQ(getRandomSeed(), 12345u);
    EXPECT_EQ(battle->getHexMap()->getUnitRemains().size(), 2u);
    EXPECT_EQ(getGameContext()->getInt("game.state"), 1);

    // The save carries the random state, so it is put back to the first save's seed before the
    // second is written. Otherwise numbers drawn in between could make the files differ.
    setRandomSeed(12345);
    battle->saveGame();
    EXPECT_EQ(levelSave(), first);
}

TEST_F(GameSceneSaveTest, TheFuzzSeedsAreThisBattlesSavesOfVersionsNineTenAndEleven) {
    startSavedBattle();
    const std::filesystem::path seeds = std::string(KM_TEST_SOURCE_DIR) + "/../fuzz/corpus/savefile";
    const char* update = std::getenv("KM_UPDATE_REFERENCES");
    for (const int32_t version : {9, 10, 11}) {
        const Bytes save = written(version);
        const std::filesystem::path seed = seeds / ("battle-v" + std::to_string(version) + ".sav");
        // Only the exact value "1" rewrites the seeds; with any other value, or none, they are
        // just compared. The output stream is a temporary that closes at the end of its statement,
        // so the read below sees the finished file.
        if (update && std::strcmp(update, "1") == 0) {
            std::filesystem::create_directories(seeds);
            std::ofstream(seed, std::ios::binary).write(reinterpret_cast<const char*>(save.data()),
                                                        static_cast<std::streamsize>(save.size()));
        }
        // A seed that cannot be opened reads as no bytes and so fails the comparison instead of
        // being passed over.
        std::ifstream in(seed, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), save)
            << seed << " differs; KM_UPDATE_REFERENCES=1 writes it again";
    }
}

TEST_F(GameSceneSaveTest, TheRoundMarkerAndTheSlotFollowEverySaveAndATutorialIsNeverSaved) {
    startSavedBattle();
    // With two sides, three ended turns make one full round and half of the next, so the marker
    // saved for slot 0 is expected to be 1.
    endTurn();
    endTurn();
    endTurn();
    battle->saveGame();
    EXPECT_EQ(battle->getSaveSlot(), 0);
    EXPECT_EQ(gannet::GNUserDefault::sharedUserDefault()->getIntegerForKey("level.save.1-0", -1), 1);

    ASSERT_NE(restore(), nullptr);
    EXPECT_EQ(battle->getSaveSlot(), 0) << "slot 0 restored saves to slot 0";
    // With the old file gone, a file found after the next save must come from the restored battle
    // writing to its own slot.
    std::filesystem::remove(folders->writablePath("level1-0.sav"));
    battle->saveGame();
    EXPECT_TRUE(savegameExists(1));

    kmtest::BattleLevel tutorial;
    tutorial.id = 2;
    // Tag 0 is what makes this level a tutorial, for which saveGame writes no file.
    tutorial.extra = "\"tags\": [0], ";
    nextBattle();
    loadBattleLevels({tutorial});
    ASSERT_NE(newBattle(2, setupOf(GameSetup::kSinglePlayer)), nullptr);
    battle->saveGame();
    EXPECT_FALSE(savegameExists(2));
}

TEST_F(GameSceneSaveTest, ASaveThatFailsLeavesTheRoundMarkerAndTheSlotAlone) {
    // The two cases fail at different moments: a folder under the save's name is in the way of the
    // file itself, while the link into a folder that does not exist spoils the replacement when
    // the stream closes.
    const struct {
        const char* name;
        std::function<void(const std::string& path)> spoil;
    } cases[] = {
        {"the name is taken by a folder", [](const std::string& path) { mkdir(path.c_str(), 0700); }},
        {"the file cannot be replaced at close",
         [](const std::string& path) { ASSERT_EQ(symlink("missing-folder/level1-0.sav", path.c_str()), 0); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        startSavedBattle();
        const std::string path = folders->writablePath("level1-0.sav");
        test.spoil(path);
        kmtest::LogCapture log;
        battle->saveGame();
        EXPECT_NE(log.take().find("level1-0.sav"), std::string::npos);
        // The -1 is the default passed in, so getting it back means that the failed save stored no
        // round marker.
        EXPECT_EQ(gannet::GNUserDefault::sharedUserDefault()->getIntegerForKey("level.save.1-0", -1), -1);
        // Removes the empty folder of the first case or the link of the second, so the next battle
        // finds the name free.
        std::filesystem::remove(path);
    }
}

TEST_F(GameSceneSaveTest, AVersionNineSaveHasNoWrecksAndReadsOnAfterTheDisabledComponents) {
    startSavedBattle();
    // Both are written from the same battle without a frame in between, so their difference in
    // size comes from the format alone: 4 + 64 + 7 + 4 + 7 + 4 = 90 bytes.
    const Bytes eleven = written(11);
    const Bytes nine = written(9);
    // Row 23 of this battle: a count and two wrecks of 32 bytes each ("TankWreck" is 9 of them); the
    // camouflage flag that each of the seven unit records gains from version 10; the recorder's empty
    // transformation list, one count, and the same flag in each of its snapshot's seven records; the two
    // last flag bytes of each of the computer's two orders.
    EXPECT_EQ(eleven.size() - nine.size(), 4u + 2 * 32u + 7u + 4u + 7u + 2 * 2u);
    folders->writable.write("level1-0.sav", nine);
    ASSERT_NE(restore(), nullptr);
    EXPECT_EQ(battle->getSaveVersion(), 9);
    EXPECT_EQ(battle->getXpTotal(), 33);
    EXPECT_EQ(getRandomSeed(), 12345u);
}

TEST_F(GameSceneSaveTest, DisabledComponentsStayDisabledAfterARestore) {
    startSavedBattle();
    // Two components share type 7 and differ by id; only id 2 is disabled. The save must tell them
    // apart by both numbers, as id 3 has to come back enabled.
    AddressedComponent::addTo(Unit::getUnitById(1), 7, 2)->disable();
    AddressedComponent::addTo(Unit::getUnitById(1), 7, 3);
    battle->saveGame();
    // The unit factory does not make these: a restore gets them as the unit is placed.
    kmtest::MessageLog placed({24});
    // addTo enables each new component, so the disabled state of the first one can only come from
    // the save, applied after the unit was placed. The holders keep both alive for the checks.
    std::vector<gannet::GNRetained<AddressedComponent>> made;
    placed.action = [&made](Message* message) {
        auto* unit = static_cast<UnitMessage*>(message)->getUnit();
        if (unit && unit->getId() == 1) {
            made.emplace_back(AddressedComponent::addTo(unit, 7, 2));
            made.emplace_back(AddressedComponent::addTo(unit, 7, 3));
        }
    };
    ASSERT_NE(restore(), nullptr);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FALSE(made[0]->isEnabled());
    EXPECT_TRUE(made[1]->isEnabled());
}

TEST_F(GameSceneSaveTest, CargoWhoseTransporterIsGoneOrCannotCarryStaysUnloaded) {
    // In the first case the cargo's save names id 2, which is still taken but has no unit; in the
    // second it names unit 3, which exists but has no hold. Either way unit 6 has to come back
    // without a transporter.
    const struct {
        const char* name;
        std::function<void()> change;
        const char* report;
    } cases[] = {
        {"the transporter's id holds no unit", [] { Unit::registerUnit(nullptr, 2); }, ""},
        {"the transporter has no hold", [] { Unit::getUnitById(6)->setTransporter(Unit::getUnitById(3)); },
         "unit 6 cannot be loaded into unit 3"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        startSavedBattle();
        test.change();
        battle->saveGame();
        kmtest::TaskLog loadedTasks;
        kmtest::MessageLog placed({24});
        // Subscribes to each unit as it is placed, early enough to catch a loading task 108 sent
        // later in the restore. None may arrive.
        placed.action = [&loadedTasks](Message* message) {
            static_cast<UnitMessage*>(message)->getUnit()->subscribeTask(108, &loadedTasks);
        };
        kmtest::LogCapture log;
        ASSERT_NE(restore(), nullptr);
        EXPECT_NE(log.take().find(test.report), std::string::npos);
        EXPECT_EQ(Unit::getUnitById(6)->getTransporter(), nullptr);
        EXPECT_TRUE(loadedTasks.taskIds.empty());
        // Ends the battle while the task log still exists, since the units hold a pointer to it
        // and it goes away with this pass of the loop.
        endBattle();
    }
}

TEST_F(GameSceneSaveTest, ATruncatedSaveFailsTheRestore) {
    startSavedBattle();
    battle->saveGame();
    const Bytes whole = levelSave();
    // The cuts fall in different places: 0 and 3 end before the four-byte version is complete, 30
    // ends inside the player count at bytes 28 to 31, and the last two lose only the final 9 bytes
    // or 1 byte.
    for (const size_t length : {size_t{0}, size_t{3}, size_t{30}, whole.size() / 2, whole.size() - 9, whole.size() - 1}) {
        SCOPED_TRACE(length);
        folders->writable.write("level1-0.sav", Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
        EXPECT_EQ(restore(), nullptr);
        expectNothingLeftOfAFailedRestore();
    }
    std::filesystem::remove(folders->writablePath("level1-0.sav"));
    EXPECT_EQ(restore(), nullptr) << "no file";
    // The uncut file loads after all those refusals, so it was the cuts that failed and no refusal
    // left anything behind that blocks a later restore.
    folders->writable.write("level1-0.sav", whole);
    EXPECT_NE(restore(), nullptr);
}

TEST_F(GameSceneSaveTest, SavesWhoseContentDoesNotCheckOutFailTheRestore) {
    // Offsets in a single-player save with an empty winner id.
    constexpr size_t kLevelId = 4;
    constexpr size_t kFaction = 10;
    constexpr size_t kGoldPot = 22;
    constexpr size_t kPlayerCount = 28;
    // Writes highest byte first, as the save does, by shifting 24, 16, 8 and 0 bits: 1000 becomes
    // 00 00 03 E8.
    const auto putInt = [](Bytes& bytes, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[offset + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
        }
    };
    // Copies the float's bit pattern, so a value that is not a number reaches the file unchanged;
    // a conversion to an integer would lose it.
    const auto floatBits = [](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    // Values the battle itself accepts are set before saving, the others are patched into the file
    // afterwards; an empty function skips its step. The pot starts at 12.5, so adding -20 leaves
    // -7.5, just a little below zero.
    const struct {
        const char* name;
        std::function<void(GameScene*)> inBattle;
        std::function<void(Bytes&)> inFile;
    } cases[] = {
        {"unknown level", nullptr, [&](Bytes& bytes) { putInt(bytes, kLevelId, 77); }},
        {"unknown faction", nullptr, [&](Bytes& bytes) { putInt(bytes, kFaction, 9); }},
        {"gold pot not a number", nullptr,
         [&](Bytes& bytes) { putInt(bytes, kGoldPot, floatBits(std::numeric_limits<float>::quiet_NaN())); }},
        {"gold pot too large", [](GameScene* scene) { scene->addToGoldPot(2.0e7f); }, nullptr},
        {"gold pot below zero", [](GameScene* scene) { scene->addToGoldPot(-20.0f); }, nullptr},
        {"more players than bytes", nullptr, [&](Bytes& bytes) { putInt(bytes, kPlayerCount, 1000); }},
        {"negative experience", [](GameScene* scene) { scene->setXpTotal(-1); }, nullptr},
        {"unknown unit template", [](GameScene*) { Unit::getUnitById(3)->setTemplateId(99); }, nullptr},
        {"unknown winner", [](GameScene* scene) { scene->setWinnerParticipantId("ghost"); }, nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        startSavedBattle();
        if (test.inBattle) {
            test.inBattle(battle);
        }
        battle->saveGame();
        if (test.inFile) {
            Bytes bytes = levelSave();
            test.inFile(bytes);
            folders->writable.write("level1-0.sav", bytes);
        }
        EXPECT_EQ(restore(), nullptr);
        expectNothingLeftOfAFailedRestore();
    }
}

TEST_F(GameSceneSaveTest, ARefusedSaveIsNamedWithItsSectionAndReasonAndLeftAsItIs) {
    startSavedBattle();
    battle->saveGame();
    const Bytes whole = levelSave();
    Bytes newer = whole;
    // The version's lowest byte is its fourth, so 00 00 00 0B becomes 99 while the rest of the
    // file stays valid.
    newer[3] = 99;
    Bytes longer = whole;
    longer.insert(longer.end(), 64, 0x5A);
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"a newer version", newer, "head: format version 99 is newer than this game's 11"},
        {"bytes after the end", longer, "tail: 64 bytes follow the end of the save"},
        {"a cut file", Bytes(whole.begin(), whole.end() - 3), "tail: the file ends inside it"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        folders->writable.write("level1-0.sav", test.bytes);
        kmtest::LogCapture log;
        EXPECT_EQ(restore(), nullptr);
        const std::string said = log.take();
        // The message has to name the file's full path, then the section where reading stopped,
        // then the reason.
        EXPECT_NE(said.find("GameScene: the save \"" + folders->writablePath("level1-0.sav") + "\" is refused: " +
                            test.reason),
                  std::string::npos)
            << said;
        // A refused save is neither deleted nor rewritten, so a game that knows a newer format
        // could still read it.
        EXPECT_EQ(levelSave(), test.bytes);
        expectNothingLeftOfAFailedRestore();
    }
}

TEST_F(GameSceneSaveTest, ATransporterSavedInsideItselfComesBackOnTheMapWithItsCargo) {
    startSavedBattle();
    // The record of unit 2 then names itself as its transporter. The restore has to drop that one
    // link and still load unit 6 into unit 2.
    Unit::getUnitById(2)->setTransporter(Unit::getUnitById(2));
    battle->saveGame();
    kmtest::LogCapture log;
    ASSERT_NE(restore(), nullptr);
    EXPECT_NE(log.take().find("unit 2 cannot be loaded into unit 2"), std::string::npos);
    Unit* transporter = Unit::getUnitById(2);
    EXPECT_EQ(transporter->getTransporter(), nullptr);
    EXPECT_EQ(Unit::getUnitById(6)->getTransporter(), transporter);
    EXPECT_EQ(transporter->getTotalValue(), 0) << "the walk over the cargo ends";
}

TEST_F(GameSceneSaveTest, AUnitOfAPlayerTheListLacksComesBackNeutral) {
    startSavedBattle();
    // Player 9 is not in the battle's list, so the saved owner cannot be found on restore. The
    // holder keeps the player alive while the unit refers to it.
    const gannet::GNRetained<kmtest::TestPlayer> stranger(kmtest::TestPlayer::create(9));
    Unit::getUnitById(3)->setPlayer(stranger.get());
    battle->saveGame();
    ASSERT_NE(restore(), nullptr);
    ASSERT_NE(Unit::getUnitById(3), nullptr);
    EXPECT_EQ(Unit::getUnitById(3)->getPlayer(), nullptr);
}

// Derives from the save fixture to reuse its helpers; the tests defined for the base fixture do
// not run again for this one.
class MatchFileTest : public GameSceneSaveTest {
protected:
    // Stored values in place of the script's, making its block exactly that many bytes longer than an empty
    // one (8 at least): keys of at most 4 KiB, as a save allows.
    static void padStoredValues(size_t bytes) {
        ScriptManager* script = ScriptManager::sharedInstance();
        // Walks a copy, because deleteValue changes the map that getStoredValues refers to.
        for (const auto& entry : std::map<std::string, int32_t>(script->getStoredValues())) {
            script->deleteValue(entry.first);
        }
        for (int i = 0; bytes > 0; ++i) {
            const std::string prefix = std::to_string(i) + "_";
            // An entry takes 8 bytes plus its key, and the key is at least its numbered prefix,
            // which keeps keys distinct. The subtraction is unsigned, so fewer than 8 bytes left
            // would wrap round; the step below sees to it that this does not happen between
            // entries.
            size_t keyLength = std::min<size_t>(4096, bytes - 8);
            // Keeps the rest from being too small for another entry; the extra 1 allows for a next
            // number with one more digit. For 4110 bytes the first key would be 4096 long and
            // leave 6, fewer than 8 + 2 + 1 = 11, so it shrinks to 4085. That leaves 17 bytes,
            // which a key of 9 fills exactly.
            if (bytes - 8 - keyLength > 0 && bytes - 8 - keyLength < 8 + prefix.size() + 1) {
                keyLength -= 8 + prefix.size() + 1;
            }
            ASSERT_GE(keyLength, prefix.size());
            script->storeValue(prefix + std::string(keyLength - prefix.size(), 'k'), i);
            bytes -= 8 + keyLength;
        }
    }

    // An online battle of the saved level, this device's player on turn; its match file written.
    void startOnlineBattle() {
        loadBattleLevels({kmtest::savedBattleLevel()});
        PlayerProfile::sharedInstance()->setLocalPlayerId("me-id");
        kmtest::MultiplayerRecorder::addParticipant("m/1", "p-me", "me-id", "Me");
        kmtest::MultiplayerRecorder::addParticipant("m/1", "p-you", "you-id", "You");
        match = mvutil::TurnbasedMatch::create("", "m/1", {"p-me", "p-you"}, 0, 1, nullptr, 0, false);
        // The member has retained the match, so the reference from create is given up. The match
        // has to outlive the first battle, as restoreMatch builds the next one from it.
        match->release();
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kOnlineMatch, 1), match), nullptr);
        runBattle();
    }

    Bytes matchFile() const { return writableBytes(getMatchFileName("m/1")); }

    GameScene* restoreMatch() {
        restartDirector();
        // Replaces the held battle even when the load fails, so after a refused file battle is
        // null as well.
        battle = GameScene::createWithMatch(match);
        if (battle) {
            runBattle();
        }
        return battle.get();
    }

    gannet::GNRetained<mvutil::TurnbasedMatch> match;
};

TEST_F(MatchFileTest, AnOnlineBattleSavesToItsMatchFileAndComesBack) {
    startOnlineBattle();
    // A winner who takes part in the match is accepted on restore, unlike the unknown "ghost" of
    // the single-player test.
    battle->setWinnerParticipantId("p-you");
    battle->saveGame();
    const Bytes first = matchFile();
    EXPECT_EQ(versionOf(first), 11);
    EXPECT_EQ(first.size() > 0, true);
    EXPECT_TRUE(std::filesystem::exists(getMatchFilePath("m/1"))) << "the id's slash stays in the name";

    ASSERT_NE(restoreMatch(), nullptr);
    EXPECT_EQ(battle->getWinnerParticipantId(), "p-you");
    auto* us = static_cast<Player*>(battle->getPlayers()->objectAtIndex(0));
    EXPECT_EQ(us->getParticipantId(), "p-me");
    EXPECT_EQ(us->getName(), "Me") << "the file carries no names";
    EXPECT_EQ(getLocalPlayer(), us);
    battle->saveGame();
    EXPECT_EQ(matchFile(), first);
}

TEST_F(MatchFileTest, ParticipantsThatDoNotCheckOutFailTheRestore) {
    // Each side of an online battle needs a participant id of its own. The change is made in the
    // running battle, so saveGame still writes a complete file, and it is the restore that has to
    // refuse it.
    const struct {
        const char* name;
        std::function<void(Player* first, Player* second)> change;
    } cases[] = {
        {"a side without participant", [](Player*, Player* second) { second->setParticipantId(""); }},
        {"one participant twice", [](Player* first, Player* second) { second->setParticipantId(first->getParticipantId()); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        startOnlineBattle();
        test.change(static_cast<Player*>(battle->getPlayers()->objectAtIndex(0)),
                    static_cast<Player*>(battle->getPlayers()->objectAtIndex(1)));
        battle->saveGame();
        EXPECT_EQ(restoreMatch(), nullptr);
    }
}

TEST_F(MatchFileTest, ALargeMatchFileOfAnOlderVersionIsWrittenAgainInTheCurrentOne) {
    startOnlineBattle();
    // Measured before any padding, so test.size - base is the number of bytes to add. The version
    // 10 base also serves for the version 11 case; the size assertion below would fail if the two
    // formats differed in length here.
    const size_t base = written(10).size();
    // The limit is 131072 bytes, 128 KiB: a version 10 file of that size is saved again as version
    // 11, one a single byte smaller keeps version 10, and a version 11 file stays as it is.
    const struct {
        int32_t version;
        size_t size;
        int32_t versionAfterSave;
    } cases[] = {{10, 131072, 11}, {10, 131071, 10}, {11, 131072, 11}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.size);
        padStoredValues(test.size - base);
        folders->writable.write(getMatchFileName("m/1"), written(test.version));
        ASSERT_EQ(matchFile().size(), test.size);
        ASSERT_NE(restoreMatch(), nullptr);
        EXPECT_EQ(battle->getSaveVersion(), test.version);
        battle->saveGame();
        EXPECT_EQ(versionOf(matchFile()), test.versionAfterSave);
    }
}

TEST_F(MatchFileTest, ThePeersSidesComeBackWithPlainNamesAndGoldInBounds) {
    startOnlineBattle();
    battle->saveGame();
    // Reads the match file into a record and writes it back changed, which puts values into the
    // file without taking them through the battle.
    BattleSaveRecord record;
    ASSERT_TRUE(record.read(DataInputStream::create(getMatchFilePath("m/1"))));
    ASSERT_EQ(record.players.size(), 2u);
    record.players[1].name = "Bad\x01name\nthat runs on well past its end";
    record.players[1].gold = std::numeric_limits<int32_t>::max();
    record.players[1].matchGold = -5;
    DataOutputStream* stream = DataOutputStream::create(getMatchFilePath("m/1"));
    record.write(stream);
    stream->close();
    // The service no longer knows the opponent: the name in the file is all there is.
    mvutil::MultiplayerManager::purgeSharedInstance();
    kmtest::MultiplayerRecorder::addParticipant("m/1", "p-me", "me-id", "Me");
    ASSERT_NE(restoreMatch(), nullptr);
    auto* them = static_cast<Player*>(battle->getPlayers()->objectAtIndex(1));
    // Control characters turn into spaces and the name is cut after 24 characters, here in the
    // middle of "well". Gold is held to between 0 and 10000000, so the largest integer drops to
    // the upper bound and -5 rises to 0.
    EXPECT_EQ(them->getName(), "Bad name that runs on we");
    EXPECT_EQ(them->getGold(), 10000000);
    EXPECT_EQ(them->getMatchGold(), 0);
}

} // namespace
