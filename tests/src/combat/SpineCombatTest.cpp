// Attacks and impacts played by skeletons: the unit's own skeleton plays the fire or the hit, its events put
// effect skeletons on its bones and time the combat, and area impacts are skeletons on the target's tiles.
#include "src/combat/BomberAttack.h"
#include "src/combat/SpineEffectNodes.h"
#include "src/combat/UnitAttack.h"
#include "src/combat/UnitAttackable.h"

#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/Animation.h"
#include "service/skeleton/AnimationState.h"
#include "service/skeleton/SkeletonData.h"
#include "service/skeleton/SkeletonFixture.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/UnitFactory.h"
#include "src/util/ResourceManager.h"
#include "support/CombatFixture.h"
#include "support/LogCapture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using kestrelmoor::SpineEffectNodes;
using kestrelmoor::Unit;
using kmtest::TestUnit;

// The units' skeleton: fire bones by target layer, fallback bones and impact bones; "fire" (bone 1 is
// attached when the fire starts, an "AttackBone" event for bone 2 at 0.1 s, "AttackFinished" at 0.5 s, 0.6 s
// long), "volley" (finished at 0.35 s), "hit" ("ImpactBone" for bones 2 and 3 at 0.2 s, "ImpactFinished" at
// 0.4 s, 0.8 s long), "boom" and "splash" (finished at 0.3 s and 0.45 s).
constexpr const char* kUnitSkeleton = R"({
  "skeleton": { "width": 64, "height": 64 },
  "bones": [ { "name": "root" }, { "name": "GW_1", "parent": "root" }, { "name": "UW_1", "parent": "root" },
             { "name": "DF_1", "parent": "root" }, { "name": "DF_2", "parent": "root" },
             { "name": "DF_5_1", "parent": "root" }, { "name": "AA_5_1", "parent": "root" },
             { "name": "IP_1", "parent": "root" }, { "name": "IP_2", "parent": "root" },
             { "name": "IP_3_1", "parent": "root" } ],
  "events": { "AttackBone": { "string": "AttackBone" }, "AttackFinished": { "string": "AttackFinished" },
              "ImpactBone": { "string": "ImpactBone" }, "ImpactFinished": { "string": "ImpactFinished" } },
  "animations": {
    "fire": {
      "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.6, "angle": 10 } ] } },
      "events": [ { "time": 0.1, "name": "AttackBone", "int": 2, "float": 1 },
                  { "time": 0.5, "name": "AttackFinished" } ]
    },
    "volley": {
      "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.6, "angle": 10 } ] } },
      "events": [ { "time": 0.35, "name": "AttackFinished" } ]
    },
    "hit": {
      "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.8, "angle": 10 } ] } },
      "events": [ { "time": 0.2, "name": "ImpactBone", "int": 2 }, { "time": 0.2, "name": "ImpactBone", "int": 3 },
                  { "time": 0.4, "name": "ImpactFinished" } ]
    },
    "boom": { "events": [ { "time": 0.3, "name": "AttackFinished" } ] },
    "splash": { "events": [ { "time": 0.45, "name": "AttackFinished" } ] }
  }
})";

// An effect skeleton of one bone whose animations are the names given, each 0.2 s long.
std::string effectSkeleton(const std::vector<std::string>& animations) {
    // The text is left open inside "animations", so the loop can append entries there and the
    // return line closes it. Each entry closes its own three braces.
    std::string json = R"({"skeleton": {"width": 8, "height": 8}, "bones": [{"name": "root"}], "animations": {)";
    for (size_t i = 0; i < animations.size(); ++i) {
        // The comma goes in front of the second and later names, so {"a", "b"} gives two entries
        // with one comma between them and none trailing, which JSON would reject.
        json += (i ? ", \"" : "\"") + animations[i] +
                R"(": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.2, "angle": 5}]}}})";
    }
    // Closes "animations" and then the whole document. An empty name list still gives valid JSON,
    // with an empty "animations" object.
    return json + "}}";
}

// Extends the combat fixture with skeleton files, a lake tile and five attacking unit types, and
// keeps the finished type list for tests that need another map. A test normally takes units from
// skeletonUnit, sets the speed, starts an attack and then steps the clock with runFor, checking
// nodes between the steps. The expected times come from the events in kUnitSkeleton, so changing a
// time there means reworking the runFor steps.
class SpineCombatTest : public kmtest::CombatFixture {
protected:
    // After the combat types: a lake tile (alternate impacts) and the types below.
    static constexpr int32_t kSpineGunType = kCombatTypeCount;
    // These offsets follow the order in which SetUp appends the units to the type list: spineGun
    // first, then spineMortar, spineBomber, turretShip and brokenGun. Moving an entry there
    // without its constant would make the tests place the wrong unit.
    static constexpr int32_t kSpineMortarType = kCombatTypeCount + 1;
    static constexpr int32_t kSpineBomberType = kCombatTypeCount + 2;
    static constexpr int32_t kTurretShipType = kCombatTypeCount + 3;
    static constexpr int32_t kBrokenGunType = kCombatTypeCount + 4;

    void SetUp() override {
        CombatFixture::SetUp();
        kestrelmoor::ResourceManager::purgeSharedInstance();
        kmtest::writeSkeletonFixture(folders, "gfx");
        writeSkeleton("gunner", kUnitSkeleton);
        // The base name of an effect file pairs it with an animation in kUnitSkeleton: "fire.json"
        // goes with the unit's own "fire". The unit's animation supplies the events and the
        // length, the effect file what is shown at the bones.
        writeSkeleton("fire", effectSkeleton({"fire"}));
        // Six animations, one per facing and numbered from 1: facing 0 plays "volley1" and facing
        // 3 plays "volley4". The number of names is what sets this skeleton apart from the
        // single-animation "fire".
        writeSkeleton("volley", effectSkeleton({"volley1", "volley2", "volley3", "volley4", "volley5", "volley6"}));
        writeSkeleton("hit", effectSkeleton({"hit"}));
        // The area effects last 0.2 s in their own files, but the expected impact duration uses
        // the "AttackFinished" times that kUnitSkeleton gives "boom" and "splash", 0.3 s and 0.45
        // s.
        writeSkeleton("boom", effectSkeleton({"boom"}));
        writeSkeleton("splash", effectSkeleton({"splash"}));
        types = kCombatTypes;
        // This text has to occur in kCombatTypes. If it did not, find would return npos and
        // replace would throw std::out_of_range.
        const std::string rock = R"("blocksSight": true})";
        // The lake goes in right behind the rock entry, which makes it tile type 3, the number the
        // area test writes in its rows.
        types.replace(types.find(rock), rock.size(),
                      rock + R"(, {"key": "lake", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1,
                                  "hasAlternateImpact": true})");
        // The same factor 1 for land, ship and air targets, shared by the five units below.
        const std::string all = R"("damageFactors": {"UNIT_CAT_LAND": 1, "UNIT_CAT_SHIP": 1, "UNIT_CAT_AIR": 1})";
        // Replaces the last "]" of the list with a comma, the new units and a new "]", so whatever
        // followed the bracket stays in place. It relies on that last bracket being the one that
        // closes the unit types.
        types.replace(types.rfind(']'), 1, R"(,
          {"key": "spineGun", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 2, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 2, "attackAnimation": "fire.json", "attackText3": "hit.json",
                           "impactValue": 2, "attackValue10": 100, "attackValue11": 200, )" + all + R"(}]},
          {"key": "spineMortar", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 8, "maxRange": 3, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 1, "isAreaAttack": true, "isDirectFire": false, "splashFactor": 0.5,
                           "attackAnimation": "fire.json", "areaEffectText1": "boom.json",
                           "areaEffectText2": "splash.json", "attackText4": "blast1", "attackText5": "splash1",
                           )" + all + R"(}]},
          {"key": "spineBomber", "unitCategory": 2, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "attackType": 2, "baseDamage": 10, "maxRange": 9, "minRange": 1,
                           "attackValue2": 5, "attackValue3": 1, "attackAnimation": "fire.json", )" + all + R"(}]},
          {"key": "turretShip", "unitCategory": 1, "footprintSize": 3, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 2, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 1, "attackAnimation": "volley.json", )" + all + R"(}]},
          {"key": "brokenGun", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 2, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 1, "attackAnimation": "missing.json", "attackValue10": 100,
                           "attackValue11": 200, )" + all + R"(}]}])");
        // Eight rows of ten columns, all of tile type 0. The map is made last because it needs the
        // completed type list.
        makeCombatMap(std::vector<std::string>(8, "0 0 0 0 0 0 0 0 0 0"), types.c_str());
    }

    // Writes the skeleton and an atlas under the same base name. The atlas text is the same for
    // each skeleton, since the tests look at bones, events and timing and not at images.
    void writeSkeleton(const std::string& name, const std::string& json) {
        writeText("gfx/" + name + ".json", json);
        writeText("gfx/" + name + ".txt", kmtest::kSkeletonAtlas);
    }

    // The unit with the units' skeleton in its socket.
    static void giveSkeleton(Unit* unit) {
        // Reads the "gunner.json" that SetUp wrote, so it can be used only after SetUp.
        auto* socket = kestrelmoor::SpineSocketComponent::create(unit, 3, "spineSocket", "gunner.json");
        // A failed ASSERT leaves just this helper, which is why it returns void. The calling test
        // carries on with a unit that has no socket.
        ASSERT_NE(socket, nullptr);
        unit->addComponent(socket);
        unit->setSpineSocketComponent(socket);
    }
    // Armed, under the battle's context (its animation speed) and with the units' skeleton.
    TestUnit* skeletonUnit(int32_t type, kestrelmoor::Player* owner, int32_t column, int32_t row) {
        // The context's parent is set before the skeleton is given, so the socket is created for a
        // unit that can already look up values in the game context.
        TestUnit* unit = armedUnit(type, owner, column, row);
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        giveSkeleton(unit);
        return unit;
    }
    // Asks the same lookup that the combat code offers, so the tests watch the node the effects
    // are attached to and not one found in another way.
    static spine::GNSpineSkeletonNode* skeletonOf(const Unit* unit) {
        return SpineEffectNodes::socketSkeletonOf(unit);
    }
    // Stores the speed in the game context, where a unit finds it through its context's parent.
    // Calling it again replaces the value, as the duration checks do when they go from 1 to 2.
    static void setSpeed(float speed) {
        kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(speed));
    }
    // The name of the animation on track 0, or an empty string if there is no node or nothing is
    // playing. The area test relies on the empty string to tell that a node has not played yet.
    static std::string playing(spine::GNSpineSkeletonNode* node) {
        const mvskeleton::TrackEntry* entry = node ? node->getAnimationState()->getCurrent(0) : nullptr;
        return entry ? entry->animation->name : std::string();
    }
    // Searches the components by type and returns the first match.
    static kestrelmoor::UnitAttackable* attackableOf(Unit* unit) {
        for (kestrelmoor::Component* component : unit->getComponents()) {
            if (auto* attackable = dynamic_cast<kestrelmoor::UnitAttackable*>(component)) {
                return attackable;
            }
        }
        // Null means the unit has no such component, so a caller has to check before using the
        // result.
        return nullptr;
    }

    // Kept beyond SetUp so that a test can make a second map with other rows and the same types.
    std::string types;
};

// Checks the bone names without running an attack. A fire bone is looked up by the prefix of the
// target's layer, then by "DF_", and finally becomes "root". A long ship puts its facing plus 1
// before the bone number: facing 4 and bone 1 give "DF_5_1".
TEST_F(SpineCombatTest, FireAndImpactBonesFollowTheTargetsLayerTheFootprintAndTheirFallbacks) {
    TestUnit* gun = skeletonUnit(kSpineGunType, me, 2, 2);
    TestUnit* ship = placeUnit(kTurretShipType, me, 6, 2, kGroundLayer, 4);
    giveSkeleton(ship);
    TestUnit* turned = placeUnit(kTurretShipType, me, 6, 5, kGroundLayer, 2);
    giveSkeleton(turned);
    // Placed without giveSkeleton, so there is no skeleton to search and the answer has to be
    // "root".
    TestUnit* bare = placeUnit(kSpineGunType, me, 0, 0);
    // The layer numbers choose the prefix: 8 gives "GW", 6 gives "UW" and 12 gives "AA". Layer 10
    // has none and starts at "DF".
    TestUnit* onGround = placeUnit(kDepotType, enemy, 3, 3, 8);
    TestUnit* submerged = placeUnit(kDepotType, enemy, 4, 3, 6);
    TestUnit* flying = placeUnit(kDepotType, enemy, 5, 3, 12);
    TestUnit* onLayer10 = placeUnit(kDepotType, enemy, 3, 4, 10);
    const struct {
        const char* what;
        const Unit* unit;
        const Unit* target;
        int32_t bone;
        const char* expected;
    } fire[] = {
        {"ground target", gun, onGround, 1, "GW_1"},
        {"ground target, no GW_2", gun, onGround, 2, "DF_2"},
        {"submerged target", gun, submerged, 1, "UW_1"},
        {"flying target, no AA_1", gun, flying, 1, "DF_1"},
        {"another layer has no prefix", gun, onLayer10, 1, "DF_1"},
        {"no target and no bone 3 at all", gun, nullptr, 3, "root"},
        {"a long ship facing 4 at a flying target", ship, flying, 1, "AA_5_1"},
        {"a long ship facing 4 at a ground target", ship, onGround, 1, "DF_5_1"},
        {"a unit without skeleton", bare, onGround, 1, "root"},
    };
    // For the gun and the ground target, bone 2 shows the fallback: "GW_2" does not exist, so
    // "DF_2" is taken. Without a target, bone 3 finds no "DF_3" either and ends at "root".
    for (const auto& c : fire) {
        EXPECT_EQ(SpineEffectNodes::fireBone(c.unit, c.target, c.bone), c.expected) << c.what;
    }
    // Impact bones have no second prefix to fall back on. The ship facing 2 finds "IP_3_1" for
    // bone 1, but for bone 2 there is no "IP_3_2" and the result is "root", although the skeleton
    // does have a plain "IP_2".
    const struct {
        const char* what;
        const Unit* unit;
        int32_t bone;
        const char* expected;
    } impact[] = {
        {"bone 1", gun, 1, "IP_1"},
        {"bone 2", gun, 2, "IP_2"},
        {"no IP_3", gun, 3, "root"},
        {"a long ship facing 2", turned, 1, "IP_3_1"},
        {"a long ship facing 2 without that bone", turned, 2, "root"},
        {"a long ship facing 4", ship, 1, "root"},
    };
    for (const auto& c : impact) {
        EXPECT_EQ(SpineEffectNodes::impactBone(c.unit, c.bone), c.expected) << c.what;
    }
}

// Follows one shot on a single clock that starts at attack(). The fire starts at 0.1 s, its second
// bone comes at 0.2 s, the damage at 0.8 s, and the impacts after that. The steps stop shortly
// before or after these moments, so a changed step shifts the checks behind it.
TEST_F(SpineCombatTest, ASkeletonFireRunsFromItsEventsAndTheHitAttachesImpactsWhileTheCombatEndsOnce) {
    setSpeed(1.0f);
    TestUnit* gun = skeletonUnit(kSpineGunType, me, 2, 2);
    TestUnit* depot = skeletonUnit(kDepotType, enemy, 3, 2);
    auto* weapon = static_cast<kestrelmoor::UnitAttack*>(attackOf(gun, 0));
    kestrelmoor::UnitAttackable* attackable = attackableOf(depot);
    ASSERT_NE(attackable, nullptr);
    EXPECT_FALSE(weapon->isFirePerDirection());
    // Pre-delay 0.1 s, "AttackFinished" at 0.5 s of the unit's animation, post-delay 0.2 s.
    EXPECT_NEAR(weapon->getAttackDuration(gun, depot, true), 0.8f, 1e-4f);
    // Alive: 0.25 s, then the hit's "ImpactFinished" at 0.4 s, not scaled by the speed.
    EXPECT_NEAR(attackable->computeImpactDuration(gun, depot, true, false, true), 0.65f, 1e-4f);
    // Doubling the speed must leave the impact duration at 0.25 + 0.4 = 0.65 s. The speed goes
    // back to 1 before the attack, since the steps below count on it.
    setSpeed(2.0f);
    EXPECT_NEAR(attackable->computeImpactDuration(gun, depot, true, false, true), 0.65f, 1e-4f);
    setSpeed(1.0f);

    // Listens from before the attack, so that an end reported too early or twice would also be
    // counted.
    kmtest::UnitEventLog log({38});
    attack(gun, depot);
    EXPECT_EQ(playing(skeletonOf(gun)), "fire");
    EXPECT_EQ(skeletonOf(gun)->getTimeScale(), 0.0f) << "held still through the pre-delay";
    // At 0.05 s the pre-delay of 0.1 s is still running, so no effect may be attached yet.
    runFor(0.05f);
    EXPECT_TRUE(weapon->getFireNodes().isEmpty());
    // At 0.15 s the fire has run for 0.05 s. That is past its start, which attaches bone 1, but
    // before the "AttackBone" event at 0.1 s of the animation.
    runFor(0.1f);
    EXPECT_EQ(skeletonOf(gun)->getTimeScale(), 1.0f);
    ASSERT_EQ(weapon->getFireNodes().getNodes().size(), 1u) << "bone 1 as the fire starts";
    EXPECT_EQ(playing(weapon->getFireNodes().getNodes()[0]), "fire");
    EXPECT_FLOAT_EQ(weapon->getFireNodes().getNodes()[0]->getTimeScale(), 0.5f);
    EXPECT_NE(weapon->getFireNodes().getNodes()[0]->getParent(), nullptr) << "attached to the skeleton";
    // At 0.25 s the fire has run for 0.15 s and has passed the event, so the node of bone 2 joins
    // the first one.
    runFor(0.1f);
    EXPECT_EQ(weapon->getFireNodes().getNodes().size(), 2u) << "the event's bone 2";

    // The damage at 0.8 s starts the hit on the depot's own skeleton: bone 1 at once, bone 2 from the
    // event (bone 3 is above the impact count).
    runFor(0.6f);
    // About 0.85 s after the attack began, so the hit has just started and its first event is
    // still ahead.
    EXPECT_EQ(playing(skeletonOf(depot)), "hit");
    EXPECT_FLOAT_EQ(skeletonOf(depot)->getTimeScale(), 0.5f);
    EXPECT_EQ(attackable->getImpactNodes().getNodes().size(), 1u);
    // At 1.25 s the hit has run for about 0.45 s. At time scale 0.5 that is 0.225 s of animation,
    // just past the two "ImpactBone" events at 0.2 s, of which only bone 2 adds a node.
    runFor(0.4f);
    EXPECT_EQ(attackable->getImpactNodes().getNodes().size(), 2u);
    EXPECT_TRUE(weapon->getFireNodes().isEmpty()) << "the fire's end and post-delay took the fire effects off";

    // Long enough for the hit to finish and for the combat to clean up: both sides must have
    // dropped their effects and let go of the attacker.
    runFor(2.0f);
    EXPECT_EQ(log.count('M', 38), 1u) << "the combat ends once";
    EXPECT_TRUE(attackable->getImpactNodes().isEmpty());
    EXPECT_EQ(weapon->getAttacker(), nullptr);
    EXPECT_EQ(attackable->getAttacker(), nullptr);
    EXPECT_LT(depot->getHealth(), 100);
}

// Attaches fire effects directly, without an attack, to see which animation the facing selects.
TEST_F(SpineCombatTest, AFireSkeletonWithOneAnimationPerFacingPlaysTheUnitsFacing) {
    setSpeed(1.0f);
    TestUnit* ship = skeletonUnit(kTurretShipType, me, 2, 2);
    auto* weapon = static_cast<kestrelmoor::UnitAttack*>(attackOf(ship, 0));
    // True because "volley.json" holds a numbered set of animations. The duration below is the
    // bare 0.35 s, as this type sets no pre-delay or post-delay.
    EXPECT_TRUE(weapon->isFirePerDirection());
    // The unit's own "volley" animation gives the length, whatever the fire skeleton's names.
    EXPECT_NEAR(weapon->getAttackDurationAtTile(ship, nullptr, true), 0.35f, 1e-4f);
    weapon->attachFireAnimation(1, 0);
    ASSERT_EQ(weapon->getFireNodes().getNodes().size(), 1u);
    EXPECT_EQ(playing(weapon->getFireNodes().getNodes()[0]), "volley1");
    ship->setFacing(3);
    // The second node is added behind the first, so index 1 is the one made after the turn. The
    // first keeps the animation of the old facing.
    weapon->attachFireAnimation(2, 0);
    ASSERT_EQ(weapon->getFireNodes().getNodes().size(), 2u);
    EXPECT_EQ(playing(weapon->getFireNodes().getNodes()[1]), "volley4");
}

// The type names a file that was not written. The attack must still take time, deal with the
// absent effect and end.
TEST_F(SpineCombatTest, AFireSkeletonThatCannotBeReadCountsItsDefaultLengthAndAttachesNothing) {
    setSpeed(1.0f);
    // Opened before the unit is made, so that a message logged while the attack is being set up is
    // captured as well.
    kmtest::LogCapture captured;
    TestUnit* gun = skeletonUnit(kBrokenGunType, me, 2, 2);
    TestUnit* depot = skeletonUnit(kDepotType, enemy, 3, 2);
    auto* weapon = static_cast<kestrelmoor::UnitAttack*>(attackOf(gun, 0));
    // Pre-delay, default length and post-delay: 1.7 s. The 1.4 s stands where the time of
    // "AttackFinished" would otherwise go.
    EXPECT_NEAR(weapon->getAttackDuration(gun, depot, true), 0.1f + 1.4f + 0.2f, 1e-4f);
    kmtest::UnitEventLog log({38});
    attack(gun, depot);
    // Past the pre-delay of 0.1 s, when a readable skeleton would have attached its first effect.
    runFor(0.3f);
    EXPECT_TRUE(weapon->getFireNodes().isEmpty());
    // At 3.3 s the 1.7 s are well over, and the combat must have ended exactly once despite the
    // failed load.
    runFor(3.0f);
    EXPECT_EQ(log.count('M', 38), 1u);
    const std::string text = captured.take();
    EXPECT_NE(text.find("Failed to load Spine Fire Animation Skeleton Data!"), std::string::npos);
    EXPECT_NE(text.find("fireAnimationNode must not be NULL here!"), std::string::npos);
}

// Watches the prepared area nodes frame by frame. Nodes 0 to 6 are the normal impacts of seven
// tiles and nodes 7 to 13 the alternates of the same tiles, so tile i uses either i or i + 7.
TEST_F(SpineCombatTest, SkeletonAreaImpactsAppearInTheirOrderWithTheAlternateOnEmptyLakeTiles) {
    // Lake (alternate impacts) all round the aim at (3, 3), except grass at (4, 3).
    std::vector<std::string> rows(8, "3 3 3 3 3 3 3 3 3 3");
    // The level's rows run from the top, the map's from the bottom.
    rows[4] = "3 3 3 3 0 3 3 3 3 3";
    // Replaces the map from SetUp and therefore comes before the units are placed. With eight
    // rows, rows[4] becomes map row 7 - 4 = 3, the row of the aim, and its fifth entry is column
    // 4.
    makeCombatMap(rows, types.c_str());
    ASSERT_FALSE(tile(4, 3)->hasAlternateImpact());
    ASSERT_TRUE(tile(2, 3)->hasAlternateImpact());
    setSpeed(1.0f);
    TestUnit* mortar = skeletonUnit(kSpineMortarType, me, 1, 3);
    TestUnit* tank = skeletonUnit(kTankType, enemy, 3, 3);
    auto* weapon = static_cast<kestrelmoor::UnitAttack*>(attackOf(mortar, 0));
    ASSERT_NE(weapon->getAreaImpactContainer(), nullptr);
    // The nodes exist before the attack and are merely hidden, so the loop below can query them
    // from the first frame on.
    for (int32_t i = 0; i < 14; ++i) {
        ASSERT_NE(weapon->getAreaImpactNode(i), nullptr) << i;
        EXPECT_FALSE(weapon->getAreaImpactNode(i)->isVisible()) << i;
    }
    // The longer of "boom" (0.3 s) and "splash" (0.45 s) at the impact time scale 0.5, and a second more.
    EXPECT_NEAR(weapon->getImpactDuration(mortar, tile(3, 3), true), 0.9f + 1.0f, 1e-4f);
    // With the last argument false, no time is counted for the impact.
    EXPECT_EQ(weapon->getImpactDuration(mortar, tile(3, 3), false), 0.0f);

    kmtest::UnitEventLog log({40});
    attack(mortar, nullptr, 3, 3);
    std::vector<int32_t> shown;
    std::vector<std::string> played(14);
    // 120 frames of 1/60 s cover the first 2 s. Checking after each frame is what reveals the
    // order, since one long step would show the nodes together.
    for (int32_t frame = 0; frame < 120; ++frame) {
        runFor(1.0f / 60.0f);
        for (int32_t i = 0; i < 14; ++i) {
            spine::GNSpineSkeletonNode* node = weapon->getAreaImpactNode(i);
            // Records a node at its first appearance only, so "shown" holds the order of
            // appearance. Nodes that appear within the same frame are listed by index.
            if (node->isVisible() && std::find(shown.begin(), shown.end(), i) == shown.end()) {
                shown.push_back(i);
            }
            // Keeps the first name seen for each node, because an animation may be gone again by
            // the end of the loop.
            if (played[i].empty()) {
                played[i] = playing(node);
            }
        }
    }
    // The tank's tile and the grass tile take the normal impact, the empty lake tiles the alternate one
    // (i + 7); the middle starts at 0.5 s, the others spread around it.
    const gannet::GNPoint toGrass = map->getTilePosition(4, 3) - map->getTilePosition(3, 3);
    // Which index belongs to the grass tile is found by position: a node's position is its offset
    // from the middle, compared with the distance between the two tiles, with 2 points of
    // tolerance. It stays -1 if nothing matches, and the ASSERT below then stops the test before
    // it is used as an index.
    int32_t onGrass = -1;
    for (int32_t i = 1; i < 7; ++i) {
        const gannet::GNPoint offset = weapon->getAreaImpactNode(i)->getPosition();
        onGrass = std::abs(offset.x - toGrass.x) < 2.0f && std::abs(offset.y - toGrass.y) < 2.0f ? i : onGrass;
    }
    ASSERT_GT(onGrass, 0);
    std::vector<int32_t> expected;
    // The list is the order in which the tiles are hit, with the middle in fourth place. If the
    // grass were tile 2, for example, the expected nodes would be 12, 10, 8, 0, 2, 11 and 13.
    for (int32_t i : {5, 3, 1, 0, 2, 4, 6}) {
        expected.push_back(i == 0 || i == onGrass ? i : i + 7);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(weapon->getAreaImpactContainer()->getParent(), map.get());
    EXPECT_EQ(played[0], "boom");
    EXPECT_EQ(played[onGrass], "boom");
    EXPECT_EQ(played[onGrass + 7], "") << "the alternate of the grass tile stays unplayed";
    EXPECT_EQ(played[7], "") << "and so does that of the tank's tile";
    // Any outer tile that is not the grass one will do as an example of an empty lake tile.
    const int32_t onLake = onGrass == 1 ? 2 : 1;
    EXPECT_EQ(played[onLake + 7], "splash");
    EXPECT_EQ(played[onLake], "");
    EXPECT_FLOAT_EQ(weapon->getAreaImpactNode(onLake + 7)->getTimeScale(), 0.5f);

    // After the impacts, the container must be off the map and "aoe.combat" back at -1, besides
    // the single end message.
    runFor(3.0f);
    EXPECT_EQ(log.count('M', 40), 1u) << "the area combat ends once";
    EXPECT_LT(tank->getHealth(), 100);
    EXPECT_EQ(weapon->getAreaImpactContainer()->getParent(), nullptr);
    EXPECT_EQ(kestrelmoor::getGameContext()->getInt("aoe.combat"), -1);
}

// Runs the attack animation directly on the bomber, once with a skeleton and once without. Both
// runs fly 1.5 s to the target and 1.5 s back. With a skeleton, the bomber waits above the target
// until 3 s so that the fire can play.
TEST_F(SpineCombatTest, ABomberFiresItsSkeletonAboveTheTargetAndIsLoweredWhenTheFireEnds) {
    setSpeed(1.0f);
    TestUnit* target = armedUnit(kTankType, enemy, 3, 4);
    struct Case {
        const char* what;
        bool socket;
    };
    for (const Case& c : {Case{"with the skeleton", true}, Case{"without a skeleton socket", false}}) {
        SCOPED_TRACE(c.what);
        Unit* bomber = kestrelmoor::UnitFactory::sharedInstance()->spawnUnit(Unit::nextUnitId(), kSpineBomberType,
                                                                              0, 5, 4, 0, nullptr);
        ASSERT_NE(bomber, nullptr);
        // The factory makes this bomber, not skeletonUnit, so the context has to be linked here
        // for "animation.speed" to be found.
        bomber->getContext()->setParent(kestrelmoor::getGameContext());
        // Starts 120 to the right of the target. The run covers 108 of that, so the bomber waits
        // 12 short of the target's position.
        bomber->setPosition(target->getPosition().x + 120.0f, target->getPosition().y);
        if (c.socket) {
            giveSkeleton(bomber);
        }
        auto* bombing = dynamic_cast<kestrelmoor::BomberAttack*>(attackOf(bomber, 0));
        ASSERT_NE(bombing, nullptr);
        const gannet::GNPoint home = bomber->getPosition();
        bombing->startAttackAnimation(bomber, target, true, true);
        // Just before the arrival at 1.5 s: the bomber is on its run layer and its skeleton, if it
        // has one, is still held.
        runFor(1.4f);
        EXPECT_EQ(bomber->getLayer(), kestrelmoor::BomberAttack::kRunLayer);
        EXPECT_TRUE(bombing->getFireNodes().isEmpty()) << "no fire on the way there";
        if (c.socket) {
            EXPECT_EQ(skeletonOf(bomber)->getTimeScale(), 0.0f);
            // Above the target after 1.5 s: the fire runs at 1.5 - speed, the skeleton below its effects.
            runFor(0.2f);
            EXPECT_FLOAT_EQ(skeletonOf(bomber)->getTimeScale(), 0.5f);
            EXPECT_EQ(skeletonOf(bomber)->getZOrder(), -1);
            ASSERT_EQ(bombing->getFireNodes().getNodes().size(), 1u);
            EXPECT_FLOAT_EQ(bombing->getFireNodes().getNodes()[0]->getTimeScale(), 0.5f);
            // At 1.9 s the fire has run for 0.4 s, which is 0.2 s of animation at half speed. The
            // "AttackBone" event at 0.1 s has passed.
            runFor(0.3f);
            EXPECT_EQ(bombing->getFireNodes().getNodes().size(), 2u) << "the event's bone";
            // The 0.6 s animation at half speed ends at 2.7 s.
            runFor(1.0f);
            // At 2.9 s, between the end of the fire at 2.7 s and the start of the way back at 3 s.
            // The layer and the z-order are restored here, while the position is still the one
            // above the target.
            EXPECT_EQ(bomber->getLayer(), kestrelmoor::BomberAttack::kFlyingLayer);
            EXPECT_TRUE(bombing->getFireNodes().isEmpty());
            EXPECT_EQ(skeletonOf(bomber)->getZOrder(), 1);
            EXPECT_NEAR(bomber->getPosition().x, home.x - 108.0f, 0.5f) << "it waits above the target";
            // Then back, 1.5 s from 3 s.
            runFor(1.7f);
        } else {
            // At 3.1 s both flights are over, since without a fire there is no wait between them.
            runFor(1.7f);
            EXPECT_EQ(bomber->getLayer(), kestrelmoor::BomberAttack::kFlyingLayer)
                << "the return flight ends the run";
        }
        EXPECT_NEAR(bomber->getPosition().x, home.x, 0.5f);
        EXPECT_NEAR(bomber->getPosition().y, home.y, 0.5f);
    }
}

} // namespace
