// Descriptions written by the level writer read back field for field: every field a fixture gives is
// compared with what the reader made of it, and the fixtures give every field the reader keeps.
#include "LevelFileFixture.h"

#include "src/level/CampaignData.h"
#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace kestrelmoor;

namespace {

// A table pairs a description key with a function that turns that field of a record into JSON.
// Comparing JSON with JSON lets one routine, expectSame, handle every type of record.
template <typename Record>
using Table = std::vector<std::pair<const char*, std::function<Json::Value(const Record&)>>>;

// The overloads of value turn one field into JSON, chosen by the field's type. They must stand
// before the vector template and the field tables: inside a template, a call with an int or a
// standard library type finds only overloads declared above it.
Json::Value value(int number) {
    return Json::Value(number);
}
// Widening keeps the rounding of the float. Numbers a fixture gives for float fields must
// therefore be exact in a float: 0.5 compares equal, but 0.1 would come back as 0.10000000149 and
// fail.
Json::Value value(float number) {
    return Json::Value(static_cast<double>(number));
}
// Flags stay JSON booleans, which expectSame treats differently from numbers. A plain char pointer
// would also land in this overload, so text has to arrive as std::string.
Json::Value value(bool flag) {
    return Json::Value(flag);
}
Json::Value value(const std::string& text) {
    return Json::Value(text);
}
Json::Value value(const std::array<int, 6>& numbers) {
    Json::Value array(Json::arrayValue);
    for (int number : numbers) {
        array.append(number);
    }
    return array;
}
// A point becomes the pair [x, y], the form the comparison expects from the description.
Json::Value value(const gannet::GNPoint& point) {
    Json::Value pair(Json::arrayValue);
    pair.append(static_cast<double>(point.x));
    pair.append(static_cast<double>(point.y));
    return pair;
}
// Calls itself for nested lists, so a vector of six-int arrays becomes an array of arrays. An
// empty list becomes an empty array and not null, which matters because sizes and types are
// compared.
template <typename Element> Json::Value value(const std::vector<Element>& list) {
    Json::Value array(Json::arrayValue);
    for (const auto& element : list) {
        array.append(value(element));
    }
    return array;
}

// Builds an object with one member per table entry. Fields of the record without an entry do not
// appear, and expectSame fails if a description gives one of them.
template <typename Record> Json::Value toJson(const Record& record, const Table<Record>& table) {
    Json::Value object(Json::objectValue);
    for (const auto& [key, get] : table) {
        object[key] = get(record);
    }
    return object;
}

// Keeps the order of the records, since expectSame compares arrays index by index.
template <typename Record>
Json::Value toJson(const std::vector<Record>& records, const Table<Record>& table) {
    Json::Value array(Json::arrayValue);
    for (const Record& record : records) {
        array.append(toJson(record, table));
    }
    return array;
}

// A table entry that reads the record field of the same name.
// clang-format off
#define KM_FIELD(field) {#field, [](const auto& record) { return value(record.field); }}
// clang-format on

const Table<TileTemplate>& tileFields() {
    // The static table is built once and keeps its address for the whole run. expectRecord uses
    // that address as the key for counting covered fields, so a table made anew at each call would
    // break the count. The entries use the field's name as the JSON key, so renaming a field in
    // the record means renaming it in the description as well.
    static const Table<TileTemplate> table = {
        KM_FIELD(baseCost),           KM_FIELD(sightBonus),
        KM_FIELD(attackModifier),     KM_FIELD(defenseModifier),
        KM_FIELD(blocksFire),         KM_FIELD(blocksSight),
        KM_FIELD(isElevated),         KM_FIELD(name),
        KM_FIELD(canCamouflage),      KM_FIELD(canFortify),
        KM_FIELD(isAirfield),         KM_FIELD(hidesFromAircraft),
        KM_FIELD(hasAlternateImpact), KM_FIELD(acceptsPlacement),
        KM_FIELD(blocksHumanUnits),
    };
    return table;
}

const Table<UnitTemplate>& unitFields() {
    // Holds the fields of the unit type itself. Its components have tables of their own and are
    // matched in expectComponent, while pointCount, which goes with points, is checked by hand in
    // the unit test.
    static const Table<UnitTemplate> table = {
        KM_FIELD(defaultName),
        KM_FIELD(displayNameKey),
        KM_FIELD(analyticsName),
        KM_FIELD(spriteName),
        KM_FIELD(spineSkeletonName),
        KM_FIELD(price),
        KM_FIELD(healStep),
        KM_FIELD(supplyStep),
        KM_FIELD(actionPoints),
        KM_FIELD(maxHealth),
        KM_FIELD(healthLossWeight),
        KM_FIELD(sightRange),
        KM_FIELD(layoutValue14),
        KM_FIELD(templateFlag2),
        KM_FIELD(selectionName),
        KM_FIELD(nameList),
        KM_FIELD(templateFlag1),
        KM_FIELD(unloadSpriteName),
        KM_FIELD(templateValue),
        KM_FIELD(unitCategory),
        KM_FIELD(layoutValue26),
        KM_FIELD(layoutValue27),
        KM_FIELD(deathSound),
        KM_FIELD(fortifyValue1),
        KM_FIELD(fortifyValue2),
        KM_FIELD(groundSpriteName),
        KM_FIELD(groundSpriteOffsetX),
        KM_FIELD(groundSpriteOffsetY),
        KM_FIELD(groundSpriteOnDeath),
        KM_FIELD(footprintSize),
        KM_FIELD(rotationSkeletonName),
        KM_FIELD(secondSpriteName),
        KM_FIELD(points),
    };
    return table;
}

const Table<AttackRecord>& attackFields() {
    // The four maps by key are missing here because a description gives them together under
    // byCategory. expectComponent leaves that key out, and the unit test compares the maps with
    // written-out values.
    static const Table<AttackRecord> table = {
        KM_FIELD(attackId),
        KM_FIELD(attackSound),
        KM_FIELD(attackType),
        KM_FIELD(attackValue2),
        KM_FIELD(attackValue3),
        KM_FIELD(attackValue4),
        KM_FIELD(attackValue5),
        KM_FIELD(baseDamage),
        KM_FIELD(damageFactors),
        KM_FIELD(maxRange),
        KM_FIELD(minRange),
        KM_FIELD(isDirectFire),
        KM_FIELD(counterAttackFlag),
        KM_FIELD(attackAnimation),
        KM_FIELD(areaEffectText1),
        KM_FIELD(areaEffectText2),
        KM_FIELD(fireAnimationX),
        KM_FIELD(fireAnimationY),
        KM_FIELD(fireAnimationRotation),
        KM_FIELD(fireAnimationBehind),
        KM_FIELD(attackFloat1),
        KM_FIELD(attackHudFlag),
        KM_FIELD(isAreaAttack),
        KM_FIELD(splashFactor),
        KM_FIELD(impactValue),
        KM_FIELD(attackText3),
        KM_FIELD(attackText4),
        KM_FIELD(attackText5),
        KM_FIELD(attackValue9),
        KM_FIELD(attackValue10),
        KM_FIELD(attackValue11),
        KM_FIELD(attackValue12),
    };
    return table;
}

const Table<MovementRecord>& movementFields() {
    // The costs of a movement have no entry, so expectComponent must set that key apart or the
    // comparison would fail on it.
    static const Table<MovementRecord> table = {
        KM_FIELD(movementSound), KM_FIELD(movementEndSound), KM_FIELD(movementValue1),
        KM_FIELD(maxFuel),       KM_FIELD(movementFloat),    KM_FIELD(usesFuel),
        KM_FIELD(fuelStep),      KM_FIELD(movementValue2),
    };
    return table;
}

// One frame as a description gives it. The record stores the frames as three parallel lists
// instead, and animationFields puts them together again.
struct AnimationFrame {
    std::string name;
    int value1;
    int value2;
};

const Table<AnimationFrame>& animationFrameFields() {
    static const Table<AnimationFrame> table = {KM_FIELD(name), KM_FIELD(value1), KM_FIELD(value2)};
    return table;
}

const Table<AnimationRecord>& animationFields() {
    static const Table<AnimationRecord> table = {
        KM_FIELD(animationName),
        KM_FIELD(animationValue1),
        KM_FIELD(animationValue2),
        {"frames",
         [](const AnimationRecord& record) {
             // Rebuilds the frames from the parallel lists, running up to frameCount. With two
             // frames, entry 1 joins the second name with the second value of both lists. If a
             // list is shorter than the count, at() throws and the test fails instead of reading
             // past its end.
             Json::Value frames(Json::arrayValue);
             for (int i = 0; i < record.frameCount; ++i) {
                 const auto at = static_cast<size_t>(i);
                 frames.append(toJson(AnimationFrame{record.frameNames.at(at), record.frameValues1.at(at),
                                                     record.frameValues2.at(at)},
                                      animationFrameFields()));
             }
             return frames;
         }},
    };
    return table;
}

const Table<TransportRecord>& transportFields() {
    static const Table<TransportRecord> table = {
        KM_FIELD(capacity),       KM_FIELD(removeAfterUnload),
        KM_FIELD(isCarrier),      KM_FIELD(transportableTemplateIds),
        KM_FIELD(unloadTileTypes), KM_FIELD(unloadFromTileTypes),
        KM_FIELD(cargoSpriteName),
    };
    return table;
}

const Table<DealerRecord>& dealerFields() {
    // The dealerPairs of a description have no entry here and are set apart by expectComponent.
    static const Table<DealerRecord> table = {
        KM_FIELD(dealerValue), KM_FIELD(dealerFlag1),       KM_FIELD(dealerFlag2),
        KM_FIELD(dealerFlag3), KM_FIELD(dealerTemplateIds),
    };
    return table;
}

const Table<SupplyRecord>& supplyFields() {
    static const Table<SupplyRecord> table = {
        KM_FIELD(isAirfield),    KM_FIELD(maxSupplyLoad),  KM_FIELD(supplySteps),
        KM_FIELD(supplyRange),  KM_FIELD(givesAmmo), KM_FIELD(givesFuel),
        KM_FIELD(repairs), KM_FIELD(givesSupplyLoad), KM_FIELD(suppliedTemplateIds),
    };
    return table;
}

const Table<AirplaneRecord>& airplaneFields() {
    static const Table<AirplaneRecord> table = {
        KM_FIELD(airplaneText1),  KM_FIELD(airplaneText2),  KM_FIELD(landedUnitCategory),
        KM_FIELD(airplaneValue1), KM_FIELD(airplaneValue2),
    };
    return table;
}

const Table<CamouflageRecord>& camouflageFields() {
    static const Table<CamouflageRecord> table = {
        KM_FIELD(camouflageType),
        KM_FIELD(camouflageMode),
        KM_FIELD(camouflageFactor),
        KM_FIELD(camouflageFlag),
    };
    return table;
}

const Table<BuildOption>& buildOptionFields() {
    // These options are reached through the buildOptions entry of builderFields. Their values are
    // compared there, but the check that a fixture gives each field counts buildOptions as a whole
    // and not the fields inside it.
    static const Table<BuildOption> table = {KM_FIELD(optionValue1), KM_FIELD(optionValue2),
                                             KM_FIELD(optionTemplateIds)};
    return table;
}

const Table<BuilderRecord>& builderFields() {
    static const Table<BuilderRecord> table = {
        {"buildOptions",
         [](const BuilderRecord& record) { return toJson(record.buildOptions, buildOptionFields()); }},
    };
    return table;
}

const Table<SonarRecord>& sonarFields() {
    static const Table<SonarRecord> table = {KM_FIELD(sonarValue1), KM_FIELD(sonarValue2),
                                             KM_FIELD(sonarValue3), KM_FIELD(sonarText)};
    return table;
}

const Table<MineRecord>& mineFields() {
    static const Table<MineRecord> table = {KM_FIELD(mineFlag), KM_FIELD(mineText1),
                                            KM_FIELD(mineTemplateIds), KM_FIELD(mineText2)};
    return table;
}

const Table<MinelayerRecord>& minelayerFields() {
    static const Table<MinelayerRecord> table = {KM_FIELD(minelayerValue), KM_FIELD(minelayerFlag),
                                                 KM_FIELD(minelayerText1), KM_FIELD(minelayerText2)};
    return table;
}

const Table<DetectMineRecord>& detectMineFields() {
    // detectCount has no entry because it is not compared with the description; the unit test
    // expects it as a number.
    static const Table<DetectMineRecord> table = {
        KM_FIELD(detectValue1), KM_FIELD(detectValue2), KM_FIELD(detectTemplateIds),
        KM_FIELD(detectText1),  KM_FIELD(detectText2),  KM_FIELD(detectText3),
    };
    return table;
}

const Table<DisarmMineRecord>& disarmMineFields() {
    // As with the detectors, disarmCount is left to a direct check in the unit test.
    static const Table<DisarmMineRecord> table = {KM_FIELD(disarmValue), KM_FIELD(disarmTemplateIds),
                                                  KM_FIELD(disarmText1), KM_FIELD(disarmText2)};
    return table;
}

const Table<TransformRecord>& transformFields() {
    static const Table<TransformRecord> table = {
        KM_FIELD(transformValue1), KM_FIELD(transformValue2), KM_FIELD(transformValue3),
        KM_FIELD(needsTargetTile), KM_FIELD(transformText1),  KM_FIELD(transformText2),
        KM_FIELD(transformFlag2),  KM_FIELD(transformText3),  KM_FIELD(transformTemplateIds),
    };
    return table;
}

const Table<SpriteTileRecord>& spriteTileFields() {
    // framesById is keyed by number in the record and is compared by hand, so only the two flags
    // are listed.
    static const Table<SpriteTileRecord> table = {KM_FIELD(spriteTileFlag1), KM_FIELD(spriteTileFlag2)};
    return table;
}

const Table<FactionData>& factionFields() {
    // The display name is missing because the record calls it displayName and the description
    // displayNameKey. The level test compares the two directly.
    static const Table<FactionData> table = {KM_FIELD(id), KM_FIELD(name), KM_FIELD(templateIds)};
    return table;
}

const Table<CampaignData>& campaignFields() {
    // The ids of the levels are missing too: a description gives whole levels, and the level test
    // checks their number and then each level.
    static const Table<CampaignData> table = {
        KM_FIELD(id),     KM_FIELD(unlocksCampaignId), KM_FIELD(openFromStart),  KM_FIELD(multiplayer),
        KM_FIELD(listed), KM_FIELD(nameKey),           KM_FIELD(descriptionKey), KM_FIELD(imageFrame),
    };
    return table;
}

const Table<PlayerSetup>& playerFields() {
    static const Table<PlayerSetup> table = {KM_FIELD(factionId), KM_FIELD(playerValue1),
                                             KM_FIELD(playerValue2), KM_FIELD(playerFlag)};
    return table;
}

const Table<LevelEntry>& entryFields() {
    static const Table<LevelEntry> table = {KM_FIELD(entryId),   KM_FIELD(entryName),   KM_FIELD(entryValue1),
                                            KM_FIELD(entryFlag), KM_FIELD(entryValue2), KM_FIELD(entryValue3),
                                            KM_FIELD(entryList)};
    return table;
}

const Table<TriggerData>& triggerFields() {
    static const Table<TriggerData> table = {KM_FIELD(type), KM_FIELD(callbackName), KM_FIELD(params)};
    return table;
}

const Table<UnitPlacement>& placementFields() {
    // This table is used with toJson alone and not through expectRecord, so TearDown does not see
    // it. The level test has its own loop to make sure that a fixture gives these fields.
    static const Table<UnitPlacement> table = {
        KM_FIELD(column),        KM_FIELD(row),
        KM_FIELD(templateId),    KM_FIELD(ownerIndex),
        KM_FIELD(unitId),        KM_FIELD(placementValue),
        KM_FIELD(squadId),       KM_FIELD(rotationPlusOne),
        KM_FIELD(drawingValue1), KM_FIELD(drawingValue2),
        KM_FIELD(drawingValue3),
    };
    return table;
}

// Wraps a level so that it fits the record templates, since its values come from getters and not
// from public fields. The pointer does not own the level, so a view must not outlive the level
// tables.
struct LevelView {
    const LevelData* level;
};

const Table<LevelView>& levelFields() {
    // The keys are those of the description and may differ from the getters: titleKey is read with
    // getTextKey, and purchasableTemplateIds with getPurchasableUnitIds. Layers, width and height
    // have no entry, so callers must set them apart.
    static const Table<LevelView> table = {
        {"id", [](const LevelView& view) { return value(view.level->getId()); }},
        {"analyticsName", [](const LevelView& view) { return value(view.level->getAnalyticsName()); }},
        {"titleKey", [](const LevelView& view) { return value(view.level->getTextKey()); }},
        {"descriptionKey", [](const LevelView& view) { return value(view.level->getDescriptionKey()); }},
        {"pictureFrame", [](const LevelView& view) { return value(view.level->getPictureFrame()); }},
        {"scriptName", [](const LevelView& view) { return value(view.level->getScriptName()); }},
        {"purchasableTemplateIds",
         [](const LevelView& view) { return value(view.level->getPurchasableUnitIds()); }},
        {"tags", [](const LevelView& view) { return value(view.level->getTags()); }},
        {"startGoldMin", [](const LevelView& view) { return value(view.level->getStartGoldMin()); }},
        {"startGoldMax", [](const LevelView& view) { return value(view.level->getStartGoldMax()); }},
        {"startGoldDefault", [](const LevelView& view) { return value(view.level->getStartGoldDefault()); }},
        {"mapTheme", [](const LevelView& view) { return value(view.level->getMapTheme()); }},
        {"sixIntRecords", [](const LevelView& view) { return value(view.level->getSixIntRecords()); }},
        {"players", [](const LevelView& view) { return toJson(view.level->getPlayers(), playerFields()); }},
        {"entries", [](const LevelView& view) { return toJson(view.level->getEntries(), entryFields()); }},
        {"triggers",
         [](const LevelView& view) { return toJson(view.level->getTriggers(), triggerFields()); }},
    };
    return table;
}

// Keeps both sides of the comparison: the parsed descriptions, and the tables loaded from the
// files written from them. The tests walk through the descriptions and look up the matching
// records, and TearDown then checks that no table entry went without a value.
class LevelRoundTripTest : public kmtest::LevelFileFixture {
protected:
    void SetUp() override {
        LevelFileFixture::SetUp();
        for (const char* name : {"tiles", "units", "level"}) {
            std::ifstream in(descriptionPath(name));
            std::stringstream text;
            text << in.rdbuf();
            std::string error;
            // A fatal failure here makes GoogleTest skip the test body, though TearDown still
            // runs. The description is stored under its fixture name, which is how the tests find
            // it.
            ASSERT_TRUE(levelwriter::parseDescription(text.str(), &mDescriptions[name], &error)) << error;
        }
        // Needs all three descriptions, because the names come from the tiles, the units and the
        // factions.
        collectNames();
        // Swallows the lines logged while loading, until SetUp returns.
        kmtest::LogCapture quiet;
        loadFixtures({"tiles", "units", "level"});
    }

    // Names the descriptions use for numbers: tile, unit type and category indexes and faction ids.
    void collectNames() {
        // Tile types, unit types, categories and factions share one map. A name used for two of
        // them would keep the number stored last, so names must differ across the four groups
        // unless their numbers agree.
        const Json::Value& tiles = mDescriptions["tiles"]["tiles"];
        for (Json::ArrayIndex i = 0; i < tiles.size(); ++i) {
            // The position in the list is the number stored in a file, so a third tile type has
            // the number 2.
            mNames[tiles[i]["key"].asString()] = static_cast<int>(i);
        }
        const Json::Value& units = mDescriptions["units"]["units"];
        for (Json::ArrayIndex i = 0; i < units["types"].size(); ++i) {
            mNames[units["types"][i]["key"].asString()] = static_cast<int>(i);
        }
        for (Json::ArrayIndex i = 0; i < units["categories"].size(); ++i) {
            mNames[units["categories"][i].asString()] = static_cast<int>(i);
        }
        for (const Json::Value& faction : mDescriptions["level"]["factions"]) {
            // Factions are known by the id they are given, not by their place in the list.
            mNames[faction["name"].asString()] = faction["id"].asInt();
        }
    }

    // Walks through what the description gives and looks for it in what was read, not the other
    // way round, so fields the description omits are not compared. The order of the branches
    // matters: the three special forms, a number for a flag, values by name and a name for a
    // number, must be caught before the general comparison by type, which would reject them.
    void expectSame(const Json::Value& got, const Json::Value& given, const std::string& where) {
        if (given.isIntegral() && got.isBool()) {
            // A flag given as a number is written as it is; the tests of that flag check its meaning.
            return;
        }
        if (given.isObject() && got.isArray()) {
            // Values by category name: the rest of the list is 0.
            Json::Value byIndex(Json::arrayValue);
            // Starts from zeros and fills in the named places. If four values were read and the
            // description gives 2 for a name with the number 1, byIndex becomes [0, 2, 0, 0].
            for (Json::ArrayIndex i = 0; i < got.size(); ++i) {
                byIndex.append(0.0);
            }
            for (const std::string& name : given.getMemberNames()) {
                // Looked up with count first, because operator[] on the map would add an unknown
                // name with the number 0 and hide the mistake.
                ASSERT_EQ(mNames.count(name), 1u) << where << ": unknown name " << name;
                // An index past the end would make the JSON array grow, and the failure would then
                // speak of sizes instead of the name.
                ASSERT_LT(mNames[name], static_cast<int>(got.size())) << where << "." << name;
                byIndex[static_cast<Json::ArrayIndex>(mNames[name])] = given[name];
            }
            // Both sides are arrays now, so this call goes on to the branch for arrays.
            expectSame(got, byIndex, where);
            return;
        }
        // The description wrote a name where the file holds a number, such as the key of a unit
        // type in a list of template ids.
        if (given.isString() && got.isNumeric()) {
            ASSERT_EQ(mNames.count(given.asString()), 1u) << where << ": unknown name " << given.asString();
            EXPECT_EQ(got.asInt(), mNames[given.asString()]) << where;
        } else if (given.isArray()) {
            ASSERT_TRUE(got.isArray()) << where;
            // Stops before the elements are compared, since got may have fewer than given. The
            // assertion leaves this call only; the fields beside it are still compared.
            ASSERT_EQ(got.size(), given.size()) << where;
            for (Json::ArrayIndex i = 0; i < given.size(); ++i) {
                expectSame(got[i], given[i], where + "[" + std::to_string(i) + "]");
            }
        } else if (given.isObject()) {
            ASSERT_TRUE(got.isObject()) << where;
            for (const std::string& key : given.getMemberNames()) {
                // A key without a table entry is a failure, so a field added to a fixture cannot
                // go unnoticed until its table has an entry for it.
                ASSERT_TRUE(got.isMember(key)) << where << "." << key << " is not checked";
                expectSame(got[key], given[key], where + "." + key);
            }
        } else if (given.isBool()) {
            EXPECT_EQ(got, given) << where;
        } else if (given.isNumeric()) {
            ASSERT_TRUE(got.isNumeric()) << where;
            // Both sides are compared as doubles, so a 3 in the description matches a float that
            // reads as 3.0.
            EXPECT_DOUBLE_EQ(got.asDouble(), given.asDouble()) << where;
        } else {
            EXPECT_EQ(got, given) << where;
        }
    }

    // Compares every field the description gives but those checked apart, and wants the descriptions
    // to give every field of the table at least once.
    template <typename Record>
    void expectRecord(const Record& record, const Json::Value& given, const Table<Record>& table,
                      const std::string& where, const std::set<std::string>& checkedApart = {}) {
        // Works on a copy, because removing the keys checked elsewhere must not change the
        // description: the counting below still needs them.
        Json::Value comparable = given;
        for (const std::string& key : checkedApart) {
            comparable.removeMember(key);
        }
        expectSame(toJson(record, table), comparable, where);
        // Notes which entries the table has and which of them this record was given. The original
        // given is asked, not the reduced copy, so a field set apart for one record still counts
        // as covered.
        for (const auto& field : table) {
            mGivenFields[&table].insert(field.first);
            if (given.isMember(field.first)) {
                mCoveredFields[&table].insert(field.first);
            }
        }
    }

    // GoogleTest makes a new fixture object for each test, so the counts belong to a single test.
    // Its own records have to cover every table that it passed to expectRecord; tables it did not
    // use are not asked for.
    void TearDown() override {
        for (const auto& [table, fields] : mGivenFields) {
            for (const std::string& field : fields) {
                // If no record gave any field of a table, operator[] adds an empty set here and
                // each of its fields is reported.
                EXPECT_EQ(mCoveredFields[table].count(field), 1u) << "no fixture gives " << field;
            }
        }
        LevelFileFixture::TearDown();
    }

    // A description lists components of different kinds in one array, while the unit type keeps a
    // list for each kind. seen counts how many of a kind have passed: for attack, movement, attack
    // the records are attacks[0], movements[0] and attacks[1].
    void expectComponent(const UnitTemplate& unit, const Json::Value& given,
                         std::map<std::string, size_t>& seen, const std::string& where) {
        // A kind that is missing or not a string becomes empty text, which matches no branch, so
        // such a component is not compared. The same happens to a kind without a branch below, so
        // a new kind needs one to be tested.
        const std::string kind = given["kind"].isString() ? given["kind"].asString() : std::string();
        const size_t index = seen[kind]++;
        const std::set<std::string> apart = {"kind"};
        if (kind == "attack") {
            // at() throws if the reader kept fewer attacks than the description has, which fails
            // the test at the missing one.
            expectRecord(unit.attacks.at(index), given, attackFields(), where, {"kind", "byCategory"});
        } else if (kind == "movement") {
            expectRecord(unit.movements.at(index), given, movementFields(), where, {"kind", "costs"});
        } else if (kind == "animation") {
            expectRecord(unit.animations.at(index), given, animationFields(), where, apart);
        } else if (kind == "transport") {
            expectRecord(unit.transports.at(index), given, transportFields(), where, apart);
        } else if (kind == "dealer") {
            // Pairs with other markers than 1 drop their ids: the unit template tests check them.
            expectRecord(unit.dealers.at(index), given, dealerFields(), where, {"kind", "dealerPairs"});
        } else if (kind == "supply") {
            expectRecord(unit.supplies.at(index), given, supplyFields(), where, apart);
        } else if (kind == "airplane") {
            expectRecord(unit.airplanes.at(index), given, airplaneFields(), where, apart);
        } else if (kind == "camouflage") {
            // A factor of 0 reads as 0.5: the unit template tests check it.
            const bool zeroFactor =
                given["camouflageFactor"].isNumeric() && given["camouflageFactor"].asDouble() == 0.0;
            // With a factor of 0 the field is left out of the comparison but still counts as
            // given. Any other factor must come back unchanged.
            expectRecord(unit.camouflages.at(index), given, camouflageFields(), where,
                         zeroFactor ? std::set<std::string>{"kind", "camouflageFactor"} : apart);
        } else if (kind == "builder") {
            expectRecord(unit.builders.at(index), given, builderFields(), where, apart);
        } else if (kind == "sonar") {
            expectRecord(unit.sonars.at(index), given, sonarFields(), where, apart);
        } else if (kind == "mine") {
            expectRecord(unit.mines.at(index), given, mineFields(), where, apart);
        } else if (kind == "minelayer") {
            expectRecord(unit.minelayers.at(index), given, minelayerFields(), where, apart);
        } else if (kind == "detectMine") {
            expectRecord(unit.mineDetectors.at(index), given, detectMineFields(), where, apart);
        } else if (kind == "disarmMine") {
            expectRecord(unit.mineClearers.at(index), given, disarmMineFields(), where, apart);
        } else if (kind == "transform") {
            expectRecord(unit.transforms.at(index), given, transformFields(), where, apart);
        } else if (kind == "spriteTile") {
            expectRecord(unit.spriteTiles.at(index), given, spriteTileFields(), where,
                         {"kind", "framesById"});
        }
    }

    std::map<std::string, Json::Value> mDescriptions;
    std::map<std::string, int> mNames;
    // Despite its name, this holds every field of the tables used so far, whether a fixture gives
    // it or not. The key is the table's address, as a void pointer because the tables have
    // different types.
    std::map<const void*, std::set<std::string>> mGivenFields;
    // The fields that at least one description gave, under the same keys. TearDown compares the
    // two maps.
    std::map<const void*, std::set<std::string>> mCoveredFields;
};

TEST_F(LevelRoundTripTest, TileTypesReadBackEveryField) {
    const Json::Value& tiles = mDescriptions["tiles"]["tiles"];
    // Must hold before the loop, which dereferences the result of getById for each index.
    ASSERT_EQ(TileTemplate::getCount(), static_cast<int>(tiles.size()));
    for (Json::ArrayIndex i = 0; i < tiles.size(); ++i) {
        // The key is a name for other parts of the descriptions to refer to and has no field in
        // the record.
        expectRecord(*TileTemplate::getById(static_cast<int>(i)), tiles[i], tileFields(),
                     "tiles[" + std::to_string(i) + "]", {"key"});
    }
}

TEST_F(LevelRoundTripTest, UnitTypesAndTheirComponentsReadBackEveryField) {
    const Json::Value& units = mDescriptions["units"]["units"];
    ASSERT_EQ(UnitTemplate::getCount(), static_cast<int>(units["types"].size()));
    for (Json::ArrayIndex i = 0; i < units["types"].size(); ++i) {
        const Json::Value& given = units["types"][i];
        const UnitTemplate& unit = *UnitTemplate::getById(static_cast<int>(i));
        const std::string where = "types[" + std::to_string(i) + "]";
        expectRecord(unit, given, unitFields(), where, {"key", "flags", "components"});
        // Starts empty for each unit type, since the component lists belong to one type and their
        // indexes begin at 0 again.
        std::map<std::string, size_t> seen;
        // A type without components gives a null value here, whose size is 0, so the loop does not
        // run.
        for (Json::ArrayIndex c = 0; c < given["components"].size(); ++c) {
            expectComponent(unit, given["components"][c], seen,
                            where + ".components[" + std::to_string(c) + "]");
        }
    }
    // The fields that fold repeated keys.
    const AttackRecord& attack = UnitTemplate::getById(0)->attacks.at(0);
    // Both maps hold one entry per category, which the table comparison cannot express. Distinct
    // texts and numbers in the four maps would show a mix-up between them.
    EXPECT_EQ(attack.textByKey1, (std::map<std::string, std::string>{{"UNIT_CAT_SHIP", "ship_one"},
                                                                     {"UNIT_CAT_SUBMARINE", "sub_one"}}));
    EXPECT_EQ(attack.textByKey2, (std::map<std::string, std::string>{{"UNIT_CAT_SHIP", "ship_two"},
                                                                     {"UNIT_CAT_SUBMARINE", "sub_two"}}));
    EXPECT_EQ(attack.valueByKey1,
              (std::map<std::string, int>{{"UNIT_CAT_SHIP", 7}, {"UNIT_CAT_SUBMARINE", 9}}));
    EXPECT_EQ(attack.valueByKey2,
              (std::map<std::string, int>{{"UNIT_CAT_SHIP", 8}, {"UNIT_CAT_SUBMARINE", 10}}));
    EXPECT_EQ(UnitTemplate::getById(0)->spriteTiles.at(0).framesById,
              (std::map<int, std::string>{{1, "one"}, {3, "three"}}));
    // These counts sit beside the lists they belong to and are not in the field tables, so they
    // are compared with plain numbers.
    EXPECT_EQ(UnitTemplate::getById(0)->mineDetectors.at(0).detectCount, 3);
    EXPECT_EQ(UnitTemplate::getById(0)->mineClearers.at(0).disarmCount, 1);
    EXPECT_EQ(UnitTemplate::getById(0)->pointCount, 2);
    EXPECT_EQ(UnitTemplate::getById(0)->animations.at(0).frameCount, 2);
}

TEST_F(LevelRoundTripTest, FactionsCampaignsAndLevelsReadBackEveryField) {
    const Json::Value& description = mDescriptions["level"];
    for (const Json::Value& faction : description["factions"]) {
        const FactionData* read = FactionData::getById(faction["id"].asInt());
        ASSERT_NE(read, nullptr);
        // If two factions share an id, the lookup gives one record for both. The faction whose
        // name does not match that record is passed over instead of being compared with the other
        // one's fields.
        if (read->name == faction["name"].asString()) {
            expectRecord(*read, faction, factionFields(), "faction " + read->name, {"displayNameKey"});
            EXPECT_EQ(read->displayName, faction["displayNameKey"].asString());
        }
    }
    const Json::Value& campaigns = description["campaigns"];
    ASSERT_EQ(CampaignData::getCount(), static_cast<int>(campaigns.size()));
    // Kept across campaigns, because a level id may come up again in a later one and the lookup by
    // id does not depend on the campaign.
    std::set<int> levelsSeen;
    for (const Json::Value& campaign : campaigns) {
        const CampaignData* read = CampaignData::getById(campaign["id"].asInt());
        ASSERT_NE(read, nullptr);
        const std::string where = "campaign " + std::to_string(read->id);
        expectRecord(*read, campaign, campaignFields(), where, {"levels"});
        // Compared before repeated levels are passed over below, so a campaign must list a
        // repeated id as well.
        ASSERT_EQ(read->levelIds.size(), campaign["levels"].size()) << where;
        for (const Json::Value& level : campaign["levels"]) {
            // A repeated level id is found as the first level of that id.
            if (!levelsSeen.insert(level["id"].asInt()).second) {
                continue;
            }
            const LevelData* readLevel = LevelData::getLevelById(level["id"].asInt());
            ASSERT_NE(readLevel, nullptr);
            expectRecord(LevelView{readLevel}, level, levelFields(),
                         "level " + std::to_string(readLevel->getId()), {"layers", "width", "height"});
        }
    }
    // The units of level 101 and its size, which the rows give.
    const LevelData* level101 = LevelData::getLevelById(101);
    EXPECT_EQ(level101->getWidth(), 4);
    EXPECT_EQ(level101->getHeight(), 3);
    // The third layer of the first level is the one that holds units.
    const Json::Value& units = description["campaigns"][0]["levels"][0]["layers"][2]["units"];
    const Json::Value readUnits = toJson(level101->getUnitPlacements(), placementFields());
    // Placements come column by column, as the grid is read.
    Json::Value inGridOrder(Json::arrayValue);
    // The array has exactly two entries, so the size check in expectSame also fails on an extra or
    // a missing placement.
    inGridOrder.append(units[0]);
    inGridOrder.append(units[1]);
    expectSame(readUnits, inGridOrder, "level 101 units");
    // The first unit has to give every placement field by itself, which stands in for the coverage
    // check of TearDown that this table does not get.
    for (const auto& field : placementFields()) {
        EXPECT_TRUE(units[0].isMember(field.first)) << "no fixture gives " << field.first;
    }
    // The fixture has 12 tile types, numbered 0 to 11, so 13 has no entry in the table. The level
    // must still give back the number as it was stored.
    EXPECT_EQ(level101->getTileType(2, 1), 13);
    // Column 3 and row 2 are the last cell of the 4 by 3 map, and (0, 0) below is the first.
    EXPECT_EQ(level101->getTileType(3, 2), 11);
    EXPECT_EQ(level101->getTileType(0, 0), 0);
}

} // namespace
