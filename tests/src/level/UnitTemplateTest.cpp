// Unit types, tile types, factions and the category tables as the level files fill them.
#include "LevelFileFixture.h"

#include "src/level/FactionData.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Loads the tile types and then the unit types before each test. The order matters because a
// unit's movement cost table is started from the base costs of the tiles already loaded; the cost
// table test shows what happens without them. The capture keeps the loader's log lines out of the
// test output.
class UnitTemplateTest : public kmtest::LevelFileFixture {
protected:
    void SetUp() override {
        LevelFileFixture::SetUp();
        kmtest::LogCapture quiet;
        loadFixtures({"tiles", "units"});
    }

    // Looks a template up and records a failure when it is missing. It uses EXPECT because ASSERT
    // can only return from a function without a result. The empty template handed back instead
    // lets the test go on to its other checks without following a null pointer.
    static const UnitTemplate& unit(int templateId) {
        const UnitTemplate* found = UnitTemplate::getById(templateId);
        EXPECT_NE(found, nullptr) << templateId;
        static const UnitTemplate none;
        return found ? *found : none;
    }

    // Costs are listed in the order of the tile ids, so the index is the tile type and the list
    // can be compared directly with a unit's cost table.
    static std::vector<int> baseCosts() {
        std::vector<int> costs;
        for (int tileType = 0; tileType < TileTemplate::getCount(); ++tileType) {
            costs.push_back(TileTemplate::getById(tileType)->baseCost);
        }
        return costs;
    }

    // Template ids of the fixture.
    static constexpr int kFull = 0;
    static constexpr int kCapturer = 1;
    static constexpr int kDealer = 2;
    static constexpr int kDropped = 3;
    static constexpr int kBoat = 4;
};

// What a unit reads of its type through the template: the first record of a kind, 0 or -1 without one.
TEST_F(UnitTemplateTest, TheUnitSideLookupsReadTheFirstRecordOfAKind) {
    // Both templates are built by hand, so this test does not depend on the contents of the
    // fixture. One has no records at all and shows the fallback of each lookup.
    UnitTemplate none;
    UnitTemplate full;
    full.footprintSize = 5;
    full.healthLossWeight = 3;
    full.animations.resize(2);
    full.animations[0].animationValue1 = 7;
    full.animations[0].animationValue2 = 8;
    // The second records hold values that differ from the first, 99 here and for the fuel, 5 for
    // the attack type, so a lookup that read the wrong record would show it.
    full.animations[1].animationValue1 = 99;
    full.camouflages.resize(1);
    full.transports.resize(1);
    full.transports[0].isCarrier = true;
    full.attacks.resize(2);
    full.attacks[0].attackType = 2;
    full.attacks[1].attackType = 5;
    full.movements.resize(2);
    full.movements[0].movementFloat = 1.5f;
    full.movements[0].usesFuel = true;
    full.movements[0].maxFuel = 40;
    full.movements[0].fuelStep = 10;
    // With a single entry, tile 0 costs 2, while 1 and -1 lie outside the table and must answer
    // -1. That is also the answer of a unit without movement records.
    full.movements[0].costTable = {2};
    full.movements[1].maxFuel = 99;
    // Brings the bool, int and float results to one type so that they fit in one table. The
    // numbers used are small enough to be exact as floats, which is why plain equality works.
    const auto f = [](auto value) { return static_cast<float>(value); };
    const struct {
        const char* lookup;
        float withoutRecords;
        float withRecords;
        float wantWithout;
        float wantWith;
    } cases[] = {
        {"footprintRadius", f(none.footprintRadius()), f(full.footprintRadius()), 0, 2},
        {"flagPositionX", f(none.flagPositionX()), f(full.flagPositionX()), 0, 7},
        {"flagPositionY", f(none.flagPositionY()), f(full.flagPositionY()), 0, 8},
        {"canCamouflage", f(none.canCamouflage()), f(full.canCamouflage()), 0, 1},
        {"isCarrier", f(none.isCarrier()), f(full.isCarrier()), 0, 1},
        {"moveSpeed", f(none.moveSpeed()), f(full.moveSpeed()), 0, 1.5f},
        {"firstAttackType", f(none.firstAttackType()), f(full.firstAttackType()), 0, 2},
        {"damageModifier", f(none.damageModifier()), f(full.damageModifier()), 0, 3},
        {"usesFuel", f(none.usesFuel()), f(full.usesFuel()), 0, 1},
        {"maxFuel", f(none.maxFuel()), f(full.maxFuel()), 0, 40},
        {"fuelStep", f(none.fuelStep()), f(full.fuelStep()), 0, 10},
        {"movementCost(0)", f(none.movementCost(0)), f(full.movementCost(0)), -1, 2},
        {"movementCost(1)", f(none.movementCost(1)), f(full.movementCost(1)), -1, -1},
        {"movementCost(-1)", f(none.movementCost(-1)), f(full.movementCost(-1)), -1, -1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.lookup);
        EXPECT_EQ(test.withoutRecords, test.wantWithout);
        EXPECT_EQ(test.withRecords, test.wantWith);
    }
}

// The whole list is compared, so a flag name that also set a second ability would fail. The
// capturer and the full unit share no flag and between them cover all seven; the boat has none.
TEST_F(UnitTemplateTest, FlagNamesSetExactlyTheirAbilities) {
    const struct {
        int templateId;
        std::vector<bool> expected;
    } cases[] = {
        {kCapturer, {false, false, true, false, true, false, false}},
        {kFull, {true, true, false, true, false, true, true}},
        {kBoat, {false, false, false, false, false, false, false}},
    };
    for (const auto& testCase : cases) {
        const UnitTemplate& u = unit(testCase.templateId);
        // The order here must match the expected lists above: for the capturer, the third and
        // fifth entries are canCapture and isCapturable.
        const std::vector<bool> flags = {u.canFortify,          u.canOccupy,    u.canCapture,
                                         u.isOccupyable,        u.isCapturable, u.isAntiTankInfantry,
                                         u.ignoresSightBlocking};
        EXPECT_EQ(flags, testCase.expected) << testCase.templateId;
    }
}

TEST_F(UnitTemplateTest, StoredFlagsAndFactorsReadAsTheRecordsMeanThem) {
    const UnitTemplate& capturer = unit(kCapturer);
    // Stops the test before the indexing below could run past the end of the list.
    ASSERT_EQ(capturer.attacks.size(), 2u);
    EXPECT_TRUE(capturer.attacks[0].isDirectFire);
    EXPECT_FALSE(capturer.attacks[1].isDirectFire);
    ASSERT_EQ(capturer.camouflages.size(), 1u);
    // 0.5 and 0.25 are exact in binary, so comparing them without a tolerance is sound.
    EXPECT_EQ(capturer.camouflages[0].camouflageFactor, 0.5f);
    EXPECT_EQ(unit(kFull).camouflages.at(0).camouflageFactor, 0.25f);

    const DealerRecord& dealer = unit(kDealer).dealers.at(0);
    EXPECT_EQ(dealer.dealerTemplateIds, (std::vector<int>{4, 9}));
    EXPECT_EQ(dealer.dealerValue, 3);
}

// The record holds two factors, so only categories 0 and 1 are inside it. Category 2 is the first
// one past the end, and -1 and 1000 test both sides further out; all of these must answer 0 and
// not read outside the list.
TEST_F(UnitTemplateTest, DamageFactorsAnswerZeroBeyondWhatTheFileGave) {
    const AttackRecord& attack = unit(kCapturer).attacks.at(0);
    ASSERT_EQ(attack.damageFactors.size(), 2u);
    const struct {
        int category;
        float factor;
    } cases[] = {{0, 0.0f}, {1, 2.0f}, {2, 0.0f}, {-1, 0.0f}, {1000, 0.0f}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(attack.getDamageFactor(testCase.category), testCase.factor) << testCase.category;
    }
}

TEST_F(UnitTemplateTest, DroppedComponentKindsLeaveNoRecordButConsumeTheirBodies) {
    const UnitTemplate& dropped = unit(kDropped);
    EXPECT_TRUE(dropped.attacks.empty() && dropped.movements.empty() && dropped.transforms.empty() &&
                dropped.dealers.empty() && dropped.spriteTiles.empty());
    // The boat has the id right after the dropped unit. If the body of a dropped component were
    // not read to its end, the data after it would be taken from the wrong place, and the boat's
    // name and price would not come out right.
    EXPECT_EQ(unit(kBoat).defaultName, "Boat");
    EXPECT_EQ(unit(kBoat).price, 30);
    EXPECT_EQ(UnitTemplate::getCount(), 5);
    // Five templates have the ids 0 to 4, so 5 is the first id past the end. Ids outside the range
    // answer null.
    EXPECT_EQ(UnitTemplate::getById(5), nullptr);
    EXPECT_EQ(UnitTemplate::getById(-1), nullptr);
}

TEST_F(UnitTemplateTest, CostTablesStartFromTheTileBaseCostsAndIgnoreTerrainsOutsideTheTable) {
    std::vector<int> expected = baseCosts();
    ASSERT_EQ(expected.size(), 12u);
    // Both units forbid tile 3, so this change stays in the list for the second comparison, which
    // only adds the cost of tile 0.
    expected[3] = -1;
    EXPECT_EQ(unit(kBoat).movements.at(0).costTable, expected);
    // The full unit also sets tile 0 and names tiles 12 and -1, which the table does not have.
    expected[0] = 5;
    EXPECT_EQ(unit(kFull).movements.at(0).costTable, expected);

    // Loads the units again with no tile types present. The length of a cost table comes from the
    // number of tile types, so the table stays empty even though the boat names a terrain.
    resetTables();
    kmtest::LogCapture quiet;
    loadFixtures({"units"});
    EXPECT_TRUE(unit(kBoat).movements.at(0).costTable.empty());
}

TEST_F(UnitTemplateTest, ComponentsAnnounceThemselvesInTheEngineLog) {
    // SetUp has already loaded both files with the log captured elsewhere, so the tables are
    // emptied and the load is repeated under a capture that this test can read.
    resetTables();
    kmtest::LogCapture log;
    loadFixtures({"tiles", "units"});
    const std::string lines = log.take();
    // Cuts out the lines of the first unit. The search starts at position 1 to pass over the
    // attack line that opens the log, so it finds the attack line of the next unit and ends the
    // text there.
    const std::string full = lines.substr(0, lines.find("Gannet: Load Attack Component", 1));
    const char* expected[] = {"Attack",     "Movement",   "Animation", "Transport", "Dealer", "Supply",
                              "Airplane",   "Camouflage", "Builder",   "Sonar",     "Mine",   "Minelayer",
                              "DetectMine", "DisarmMine", "Transform", "LeaderUnit"};
    std::string announced;
    for (const char* kind : expected) {
        announced += std::string("Gannet: Load ") + kind + " Component\n";
    }
    EXPECT_EQ(full, announced);
    EXPECT_THAT(lines,
                testing::HasSubstr("Load BridgeHandler Component\nGannet: Load Smoke Mortar Component\n"));
}

// Loads a second unit file on top of the first. Category names go from three to four and the old
// ones keep their indexes, which the category numbers stored in units rely on. The unit types and
// the random bonus limits come from the later file alone.
TEST_F(UnitTemplateTest, LaterUnitChunksAppendCategoriesAndStackingRowsAndReplaceTheRest) {
    EXPECT_EQ(UnitCategories::getNameCount(), 3);
    EXPECT_EQ(UnitCategories::getRandomBonusLower(), 90);
    EXPECT_EQ(UnitCategories::getRandomBonusUpper(), 115);
    kmtest::LogCapture quiet;
    loadFixtures({"units_more"});
    EXPECT_EQ(UnitCategories::getNameCount(), 4);
    EXPECT_EQ(UnitCategories::getName(1), "UNIT_CAT_SHIP");
    EXPECT_EQ(UnitCategories::getName(3), "UNIT_CAT_AIRCRAFT");
    EXPECT_EQ(UnitCategories::getName(4), "");
    // Template 0 is now the one from the second file, and its category points at the appended
    // name.
    EXPECT_EQ(UnitCategories::getName(unit(0).unitCategory), "UNIT_CAT_AIRCRAFT");
    EXPECT_EQ(UnitTemplate::getCount(), 1);
    EXPECT_EQ(UnitCategories::getRandomBonusLower(), 80);
    EXPECT_EQ(UnitCategories::getRandomBonusUpper(), 120);

    // The order of the arguments matters: row 0 stacks with column 2, but row 2 does not stack
    // with column 0. Negative indexes answer false.
    const struct {
        int row;
        int column;
        bool stacks;
    } cases[] = {{0, 0, true}, {0, 1, false}, {0, 2, true},  {1, 1, true},   {1, 2, false},
                 {2, 3, true}, {2, 0, false}, {3, 0, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(UnitCategories::canStack(testCase.row, testCase.column), testCase.stacks)
            << testCase.row << "," << testCase.column;
    }
}

TEST_F(UnitTemplateTest, FactionsKeepTheFirstRecordOfAnIdAndTheirKeyWhenUntranslated) {
    kmtest::LogCapture quiet;
    loadFixtures({"level"});
    const FactionData* japan = FactionData::getById(2);
    // The lines below follow the pointer, so a missing faction has to end the test here.
    ASSERT_NE(japan, nullptr);
    EXPECT_EQ(japan->name, "JP");
    EXPECT_EQ(japan->displayName, "T_FACTION_JP");
    // The stored numbers are unit template ids, so they can be compared with the ids of the
    // fixture.
    EXPECT_EQ(FactionData::getById(1)->templateIds, (std::vector<int>{kFull, kBoat}));
    EXPECT_EQ(FactionData::getById(3), nullptr);
}

} // namespace
