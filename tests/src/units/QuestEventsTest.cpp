// The quest events gameplay sends: which operation sends what, in which order, for which side, and the
// rule that keeps local multiplayer, tutorials, cutscenes and replays silent. Identifiers come from the
// account settings; an event without one is not sent.
#include "src/units/QuestEvents.h"

#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/RecorderSaveRecord.h"
#include "support/MapFixture.h"
#include "support/QuestEventNames.h"
#include "support/ScopedEnvironment.h"
#include "support/UnitDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kestrelmoor::QuestEvents;
using kmtest::TestCamouflage;
using kmtest::TestPlayer;
using kmtest::TestTransport;
using kmtest::TestUnit;
using Events = std::vector<std::string>;

namespace {

// One template per category, then the engineers (templates 7 and 31), a building without movement
// record and fillers up to 31.
enum Template {
    // The values are template ids: questTypes() writes the types in ascending order, so a value
    // must equal the position of its type in that list.
    kInfantryType = 0,
    kTankType = 1,
    kTruckType = 2,
    kAntiAirType = 3,
    kPlaneType = 4,
    kShipType = 5,
    kSubmarineType = 6,
    kEngineerType = 7,
    kBunkerType = 8,
    kBuildingType = 9,
    kOtherType = 10,
    kCarrierType = 11,
    kFieldEngineerType = 31,
};

// Builds a piece of JSON that starts with a key and closes only the brackets it opened itself, so
// it has to be placed inside an enclosing object.
std::string questTypes() {
    // Indexed by template id, with values that index the categories list below. The engineer, id
    // 7, gets 2 (truck), the bunker, id 8, gets 7, and the carrier, id 11, gets 5 and so shares
    // the ship category.
    const int categoryOf[] = {0, 1, 2, 3, 4, 5, 6, 2, 7, 8, 8, 5};
    std::string types = R"("tiles": [{"key": "grass", "baseCost": 1}], "units": {"categories": ["UNIT_CAT_INFANTRY",
        "UNIT_CAT_TANK", "UNIT_CAT_TRUCK", "UNIT_CAT_ANTIAIR", "UNIT_CAT_AIR", "UNIT_CAT_SHIP", "UNIT_CAT_SUBMARINE",
        "UNIT_CAT_BUNKER", "UNIT_CAT_LAND"], "stacking": [)";
    // One row and one column for each of the nine categories. A new category needs both, and the
    // comma is left out before the first row.
    for (int row = 0; row < 9; ++row) {
        types += std::string(row ? "," : "") + "[false,false,false,false,false,false,false,false,false]";
    }
    types += R"(], "types": [)";
    for (int id = 0; id <= kFieldEngineerType; ++id) {
        // Ids 12 to 30 are fillers in category 8 and id 31 is put into category 0. The two
        // engineers therefore differ in category, truck and infantry, and the repair cases cannot
        // pass by looking at the category alone.
        const int category = id < 12 ? categoryOf[id] : id == kFieldEngineerType ? 0 : 8;
        // Ids below 10 are padded with a zero, giving keys such as t07 and t31, all of equal
        // length.
        types += std::string(id ? "," : "") + R"({"key": "t)" + std::string(id < 10 ? "0" : "") + std::to_string(id) +
                 R"(", "unitCategory": )" + std::to_string(category) +
                 R"(, "footprintSize": 1, "maxHealth": 10)";
        // The building is the one type left without any components. The capture cases set it
        // against a tank, which has a movement record.
        if (id != kBuildingType) {
            types += R"(, "components": [{"kind": "movement", "costs": [["grass", 1]]})";
            // Category 5 is shared with the plain ship, so this record is what lets a purchase
            // tell a carrier with cargo from a landing ship with cargo.
            if (id == kCarrierType) {
                types += R"(, {"kind": "transport", "isCarrier": true, "capacity": 4})";
            }
            types += "]";
        }
        types += "}";
    }
    return types + "]}";
}

class QuestEventsTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The types must be loaded before a test creates its first unit, since every unit here is
        // made from one of their ids.
        loadLevels({{1, uniformRows(4, 4)}}, "", "", mTypes.c_str());
        std::tie(me, enemy) = setTwoSides(true);
        // Mode 0 is single player, in which events are reported; the tests on silence change it
        // from here.
        kestrelmoor::getGameContext()->setInt("game.mode", 0);
    }

    TestUnit* unit(int32_t templateId, kestrelmoor::Player* owner) {
        return TestUnit::create(templateId, owner, kGroundLayer);
    }
    // A kill is recognised by the target's health. None of the three flags of reportAttack() says
    // it: the same call with a living tank as target sends nothing.
    TestUnit* dead(int32_t templateId, kestrelmoor::Player* owner) {
        TestUnit* made = unit(templateId, owner);
        made->setHealth(0);
        return made;
    }
    // The camouflage component is all that separates this unit from the plain soldier, and it
    // brings the additional sniper event when a target is destroyed.
    TestUnit* sniper() {
        TestUnit* made = unit(kInfantryType, me);
        TestCamouflage::addTo(made, false, 0, 2);
        return made;
    }
    // The transport is loaded with one soldier of the local side. Having cargo changes the outcome
    // for both moves and purchases, so the cases compare these units with empty ones.
    TestUnit* carrying(int32_t templateId) {
        TestUnit* made = unit(templateId, me);
        TestTransport::addTo(made, 2, {kInfantryType})->load(unit(kInfantryType, me));
        return made;
    }
    // Clears the record before running the report, so the result holds that report's events alone,
    // in the order they were sent.
    static Events sentBy(const std::function<void()>& report) {
        kmtest::ScopedQuestEventNames::clear();
        report();
        return kmtest::ScopedQuestEventNames::sent();
    }

    // Initialised with the fixture and so ready when SetUp() passes its characters to
    // loadLevels().
    std::string mTypes = questTypes();
    // A member, so that it stays in place for the whole test while sentBy() uses its static
    // functions.
    kmtest::ScopedQuestEventNames names;
    TestPlayer* me = nullptr;
    TestPlayer* enemy = nullptr;
};

TEST_F(QuestEventsTest, EachOperationSendsItsEventsInOrderForTheLocalSide) {
    struct Case {
        const char* what;
        std::function<void()> report;
        Events events;
    };
    // The units are created inside the lambdas, when sentBy() runs them and not while the table is
    // built. For attacks the expected order is the attacker's event, the general kill, the kill by
    // target category and last the cleared emplacement. A sniper killing a tank gives two attacker
    // events, then DESTROY_UNIT, then DESTROY_UNIT_TANK.
    const std::vector<Case> cases = {
        {"a sniper destroys a tank", [&] { QuestEvents::reportAttack(sniper(), dead(kTankType, enemy), false, false, false); },
         {"QUEST_EVENT_DESTROY_UNITS_WITH_INFANTRY", "QUEST_EVENT_DESTROY_UNITS_WITH_SNIPER",
          "QUEST_EVENT_DESTROY_UNIT", "QUEST_EVENT_DESTROY_UNIT_TANK"}},
        {"a plain soldier destroys a truck",
         [&] { QuestEvents::reportAttack(unit(kInfantryType, me), dead(kTruckType, enemy), false, false, false); },
         {"QUEST_EVENT_DESTROY_UNITS_WITH_INFANTRY", "QUEST_EVENT_DESTROY_UNIT", "QUEST_EVENT_DESTROY_UNIT_TRUCK"}},
        {"a submarine sinks a ship",
         [&] { QuestEvents::reportAttack(unit(kSubmarineType, me), dead(kShipType, enemy), true, true, false); },
         {"QUEST_EVENT_DESTROY_UNITS_WITH_SUBMARINES", "QUEST_EVENT_DESTROY_UNIT", "QUEST_EVENT_DESTROY_UNIT_SHIP"}},
        {"a truck (no attacker event) destroys a thing of no category event",
         [&] { QuestEvents::reportAttack(unit(kTruckType, me), dead(kOtherType, enemy), false, false, false); },
         {"QUEST_EVENT_DESTROY_UNIT"}},
        {"an emplacement destroys a plane, clearing its cargo",
         [&] { QuestEvents::reportAttack(unit(kBunkerType, me), dead(kPlaneType, enemy), false, false, true); },
         {"QUEST_EVENT_DESTROY_UNITS_WITH_EMPLACEMENT", "QUEST_EVENT_DESTROY_UNIT",
          "QUEST_EVENT_DESTROY_UNIT_AIRPLANE", "QUEST_EVENT_ATTACK_CLEAR_EMPLACEMENT"}},
        {"a bunker cleared without a kill",
         [&] { QuestEvents::reportAttack(unit(kTankType, me), unit(kBunkerType, enemy), false, false, true); },
         {"QUEST_EVENT_ATTACK_CLEAR_EMPLACEMENT"}},
        {"a hit without a kill", [&] { QuestEvents::reportAttack(unit(kTankType, me), unit(kTankType, enemy), false, false, false); },
         {}},
        {"an area attack", [&] { QuestEvents::reportAreaAttack(unit(kAntiAirType, me)); },
         {"QUEST_EVENT_ATTACK_MULTIPLE_UNITS_AOE"}},
        {"an empty truck moves", [&] { QuestEvents::reportMove(unit(kTruckType, me)); }, {"QUEST_EVENT_MOVE_UNITS"}},
        {"a loaded truck moves", [&] { QuestEvents::reportMove(carrying(kTruckType)); },
         {"QUEST_EVENT_MOVE_UNITS", "QUEST_EVENT_MOVE_UNITS_WITH_TRANSPORTER"}},
        {"camouflaged infantry moves",
         [&] {
             TestUnit* soldier = unit(kInfantryType, me);
             // Set on a plain soldier without a camouflage component: the move event depends on
             // the unit's current state, unlike the sniper event.
             soldier->setCamouflaged(true);
             QuestEvents::reportMove(soldier);
         },
         {"QUEST_EVENT_MOVE_UNITS", "QUEST_EVENT_MOVE_INFANTRY_WHILE_CAMOUFLAGED"}},
        {"no unit moves", [&] { QuestEvents::reportMove(nullptr); }, {}},
        {"a truck supplies", [&] { QuestEvents::reportSupply(unit(kTruckType, me)); }, {"QUEST_EVENT_SUPPLY_UNITS"}},
        {"an engineer repairs", [&] { QuestEvents::reportSupply(unit(kEngineerType, me)); },
         {"QUEST_EVENT_REPAIR_WITH_ENGINEER"}},
        {"the other engineer repairs", [&] { QuestEvents::reportSupply(unit(kFieldEngineerType, me)); },
         {"QUEST_EVENT_REPAIR_WITH_ENGINEER"}},
        {"a bunker is built", [&] { QuestEvents::reportBuild(unit(kTruckType, me), unit(kBunkerType, me)); },
         {"QUEST_EVENT_ABILITIES_BUILD_MG_NEST"}},
        {"a tank is built", [&] { QuestEvents::reportBuild(unit(kTruckType, me), unit(kTankType, me)); }, {}},
        {"mines are laid", [&] { QuestEvents::reportMinesLaid(unit(kTruckType, me)); }, {"QUEST_EVENT_ABILITIES_LAY_MINES"}},
        {"an enemy mine is disarmed", [&] { QuestEvents::reportMineDisarmed(unit(kOtherType, enemy)); },
         {"QUEST_EVENT_ABILITIES_DISARM_MINE"}},
        {"an own mine is disarmed", [&] { QuestEvents::reportMineDisarmed(unit(kOtherType, me)); }, {}},
        {"sonar finds a ship", [&] { QuestEvents::reportSonarContact(unit(kShipType, me), unit(kShipType, enemy)); },
         {"QUEST_EVENT_ABILITIES_FIND_SHIP_SONAR"}},
        {"sonar finds a submarine", [&] { QuestEvents::reportSonarContact(unit(kShipType, me), unit(kSubmarineType, enemy)); },
         {}},
        {"fortify", [&] { QuestEvents::reportFortify(unit(kInfantryType, me)); }, {"QUEST_EVENT_ABILITIES_USE_FORTIFY"}},
        {"camouflage", [&] { QuestEvents::reportCamouflage(unit(kInfantryType, me)); },
         {"QUEST_EVENT_ABILITIES_USE_CAMOUFLAGE"}},
        {"a bunker occupied", [&] { QuestEvents::reportOccupy(unit(kBunkerType, nullptr), unit(kInfantryType, me)); },
         {"QUEST_EVENT_OCCUPY_EMPLACEMENTS"}},
        {"a truck boarded", [&] { QuestEvents::reportOccupy(unit(kTruckType, me), unit(kInfantryType, me)); }, {}},
        {"a building captured", [&] { QuestEvents::reportCapture(unit(kInfantryType, me), unit(kBuildingType, enemy)); },
         {"QUEST_EVENT_CAPTURE_BUILDING"}},
        {"a vehicle captured", [&] { QuestEvents::reportCapture(unit(kInfantryType, me), unit(kTankType, enemy)); }, {}},
        {"infantry bought", [&] { QuestEvents::reportPurchase(unit(kInfantryType, me)); }, {"QUEST_EVENT_BUY_INFANTRY"}},
        {"a tank bought", [&] { QuestEvents::reportPurchase(unit(kTankType, me)); }, {"QUEST_EVENT_BUY_TANKS"}},
        {"a plane bought",
         [&] {
             TestUnit* plane = unit(kPlaneType, me);
             // Template 4 brings only a movement record, so the airplane component has to be added
             // by hand for this purchase.
             kmtest::TestAirplane::addTo(plane, false);
             QuestEvents::reportPurchase(plane);
         },
         {"QUEST_EVENT_BUY_AIRPLANES"}},
        {"an empty ship bought", [&] { QuestEvents::reportPurchase(unit(kShipType, me)); }, {"QUEST_EVENT_BUY_SHIPS"}},
        {"a landing ship with units bought", [&] { QuestEvents::reportPurchase(carrying(kShipType)); },
         {"QUEST_EVENT_BUY_UNITS_IN_LCT"}},
        {"a carrier with planes bought", [&] { QuestEvents::reportPurchase(carrying(kCarrierType)); },
         {"QUEST_EVENT_BUY_SHIPS"}},
        {"a truck bought", [&] { QuestEvents::reportPurchase(unit(kTruckType, me)); }, {}},
        {"a match step", [] { QuestEvents::reportMultiplayerMatchStarted(); }, {"QUEST_EVENT_MISSIONS_START_MP_MATCH"}},
        {"a transformation", [&] { QuestEvents::reportTransform(unit(kTankType, me), kTruckType, true); }, {}},
    };
    for (const Case& c : cases) {
        // Whole lists are compared, so a missing event, an extra one or a changed order fails the
        // case named by the label.
        EXPECT_EQ(sentBy(c.report), c.events) << c.what;
    }
}

TEST_F(QuestEventsTest, TheOtherSidesActionsSendNothing) {
    // Every row would send something if the local side acted; the kill, for instance, has a dead
    // target and the clearing flag set. The occupied bunker has no owner, so the side must be
    // taken from the unit that enters. The last row has a unit without a player, which has to be
    // accepted and stay silent.
    const std::vector<std::pair<const char*, std::function<void()>>> reports = {
        {"kill", [&] { QuestEvents::reportAttack(unit(kTankType, enemy), dead(kTankType, me), false, false, true); }},
        {"area", [&] { QuestEvents::reportAreaAttack(unit(kAntiAirType, enemy)); }},
        {"move", [&] { QuestEvents::reportMove(unit(kTankType, enemy)); }},
        {"supply", [&] { QuestEvents::reportSupply(unit(kEngineerType, enemy)); }},
        {"purchase", [&] { QuestEvents::reportPurchase(unit(kTankType, enemy)); }},
        {"fortify", [&] { QuestEvents::reportFortify(unit(kTankType, enemy)); }},
        {"occupy", [&] { QuestEvents::reportOccupy(unit(kBunkerType, nullptr), unit(kInfantryType, enemy)); }},
        {"no side", [&] { QuestEvents::reportMove(unit(kTankType, nullptr)); }},
    };
    for (const auto& report : reports) {
        EXPECT_EQ(sentBy(report.second), Events{}) << report.first;
    }
}

TEST_F(QuestEventsTest, PassAndPlayTutorialsCutscenesAndReplaysSendNothingButOnlineMatchesDo) {
    struct Case {
        const char* what;
        const char* key;
        int32_t value;
        bool reports;
    };
    // Each row changes one setting on top of single player. Online play, mode 2, still reports, so
    // the rule cannot simply be that every mode other than 0 is silent.
    const Case cases[] = {
        {"single player", "game.mode", 0, true}, {"online match", "game.mode", 2, true},
        {"pass and play", "game.mode", 1, false}, {"tutorial", "game.tutorial", 1, false},
        {"cutscene", "cutscene.mode", 1, false},
    };
    for (const Case& c : cases) {
        kestrelmoor::Context* context = kestrelmoor::getGameContext();
        // The mode is set back first so that the tutorial and cutscene rows run as single player.
        // In the rows that change the mode itself, the next line overwrites this value.
        context->setInt("game.mode", 0);
        context->setInt(c.key, c.value);
        EXPECT_EQ(QuestEvents::canReport(), c.reports) << c.what;
        // This report takes no unit, so no question of sides comes in and the count depends on
        // canReport() alone: one event or none.
        EXPECT_EQ(sentBy([] { QuestEvents::reportMultiplayerMatchStarted(); }).size(), c.reports ? 1u : 0u) << c.what;
        // Without this reset the tutorial flag would still be on in the cutscene row and would
        // silence it for the wrong reason.
        context->setInt(c.key, 0);
    }
    // Another side's turn, replayed: nothing recorded, so it lasts until its first step.
    kestrelmoor::ActionRecorder::sharedInstance()->applySaveData(kestrelmoor::RecorderSaveRecord());
    // All settings are back at 0 by now, so the replay is the only thing left that can silence the
    // reports below.
    kestrelmoor::TwoPlayerMessage replay(2, 0, 0, me, enemy);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&replay);
    // Stops the test here if the replay did not start, as the checks that follow would then say
    // nothing about replays.
    ASSERT_TRUE(kestrelmoor::ActionRecorder::isReplaying());
    EXPECT_FALSE(QuestEvents::canReport());
    // The attacker is local, the target is dead and the clearing flag is set, so outside a replay
    // this call would send several events.
    EXPECT_EQ(sentBy([&] { QuestEvents::reportAttack(unit(kTankType, me), dead(kTankType, enemy), false, false, true); }),
              Events{});
    // Not on a scene, so its pending step goes with it here.
    kestrelmoor::ActionRecorder::sharedInstance()->cleanup();
    // Drops the shared recorder once it has been cleaned up, so the replay state does not carry
    // over into the next test.
    kestrelmoor::ActionRecorder::purgeSharedInstance();
}

TEST_F(QuestEventsTest, AWonMissionCountsUnlessItWasATutorial) {
    struct Case {
        bool won;
        bool allObjectives;
        bool tutorial;
        Events events;
    };
    // Objectives add a second event to a win but count for nothing without one. The last row has
    // everything fulfilled and is silent only because of the tutorial argument, which is passed in
    // and not read from the game settings here.
    const Case cases[] = {
        {true, false, false, {"QUEST_EVENT_WIN_MISSION"}},
        {true, true, false, {"QUEST_EVENT_WIN_MISSION", "QUEST_EVENT_WIN_MISSION_WITH_OBJECTIVES"}},
        {false, true, false, {}},
        {true, true, true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sentBy([&] { QuestEvents::reportMissionWon(c.won, c.allObjectives, c.tutorial); }), c.events)
            << c.won << c.allObjectives << c.tutorial;
    }
}

TEST_F(QuestEventsTest, IdentifiersComeFromTheAccountSettingsAndAnEventWithoutOneIsDropped) {
    // The variable is named after the event with KM_ in front. Both variables have to be set
    // before loadIdentifiers() runs, as that call picks the values up.
    kmtest::ScopedEnvironment tankId("KM_QUEST_EVENT_BUY_TANKS", "CgkI9aBcDeFgHiJkLm");
    kmtest::ScopedEnvironment noInfantryId("KM_QUEST_EVENT_BUY_INFANTRY", "");
    QuestEvents::loadIdentifiers();
    // The setting name is derived from the event name: the part after QUEST_EVENT_ is put in lower
    // case behind quest.event., so BUY_TANKS becomes quest.event.buy_tanks.
    EXPECT_EQ(QuestEvents::getSettingName("QUEST_EVENT_BUY_TANKS"), "quest.event.buy_tanks");
    EXPECT_EQ(QuestEvents::getIdentifier("QUEST_EVENT_BUY_TANKS"), "CgkI9aBcDeFgHiJkLm");
    EXPECT_EQ(QuestEvents::getIdentifier("QUEST_EVENT_BUY_INFANTRY"), "");
    // Asking for a name outside the table is allowed and gives an empty result instead of an
    // error.
    EXPECT_EQ(QuestEvents::getIdentifier("QUEST_EVENT_NOT_IN_THE_TABLE"), "");
    // Removes what was recorded before, so that the two purchases below account for the whole
    // list.
    kmtest::ScopedQuestEventNames::clear();
    QuestEvents::reportPurchase(unit(kTankType, me));
    QuestEvents::reportPurchase(unit(kInfantryType, me));
    // Two purchases are reported but one entry arrives, the tank's. The recorder is read directly
    // because this test is about the identifier that goes out, not the event name.
    EXPECT_EQ(kmtest::SocialGamingRecorder::sentQuestEvents(), Events{"CgkI9aBcDeFgHiJkLm 1"});
}

} // namespace
