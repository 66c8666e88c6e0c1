/*
 * Decodes one unit type from the level stream into a UnitTemplate. The fixed fields come first,
 * then a run of components, each opening with a kind code that selects the reader for its body.
 * The stream has one shared position and the readers do not seek, so every field must be consumed
 * in file order, including those that are dropped. Component readers append to the template's
 * lists, so the template passed in should be a fresh one.
 */
#include "src/level/UnitTemplateReader.h"

#include "gannet/support/GNLog.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using gannet::GNLog;

namespace kestrelmoor {

namespace {

// The resupply amounts and the maxima they fill (health, fuel, ammunition, supply load) are multiplied and
// added when a unit is resupplied: held far below what an int can take there, far above any real unit.
constexpr int32_t kMostAmount = 1000000;
// A tighter limit than kMostAmount, used for the step count of a supply component.
constexpr int32_t kMostSupplySteps = 1000;

// Clamps on both sides, so a negative amount keeps its sign: 5000000 becomes 1000000 and -5000000
// becomes -1000000. The whole int is consumed whether or not it is clamped.
int32_t readAmount(LevelFileStream& in, int32_t most = kMostAmount) {
    return std::clamp(in.readBigEndianInt(), -most, most);
}

// The values are the kind codes stored in the file, so they must not be renumbered. Codes 0 to 16
// also index the log lines in announcement. Codes 18 to 21 have no name here but still have
// bodies, which skipBody steps over.
enum ComponentKind {
    kAttack = 0,
    kMovement = 1,
    kAnimation = 2,
    kTransport = 3,
    kDealer = 4,
    kSupply = 5,
    kAirplane = 6,
    kCamouflage = 7,
    kBuilder = 8,
    kSonar = 9,
    kMine = 10,
    kMinelayer = 11,
    kDetectMine = 12,
    kDisarmMine = 13,
    kBridgeHandler = 14,
    kTransform = 15,
    kSmokeMortar = 16,
    kSpriteTile = 17,
    kLeaderUnit = 22,
};

// The log line each kind announces itself with; kinds 17 to 21 announce nothing.
const char* announcement(int kind) {
    // Position equals kind code, so a line added or moved here must match ComponentKind.
    static const char* const lines[] = {
        "Load Attack Component",     "Load Movement Component",    "Load Animation Component",
        "Load Transport Component",  "Load Dealer Component",      "Load Supply Component",
        "Load Airplane Component",   "Load Camouflage Component",  "Load Builder Component",
        "Load Sonar Component",      "Load Mine Component",        "Load Minelayer Component",
        "Load DetectMine Component", "Load DisarmMine Component",  "Load BridgeHandler Component",
        "Load Transform Component",  "Load Smoke Mortar Component"};
    // The lower bound matters because the kind comes straight from the file and may be negative.
    if (kind >= 0 && kind <= kSmokeMortar) {
        return lines[kind];
    }
    return kind == kLeaderUnit ? "Load LeaderUnit Component" : nullptr;
}

// Turns on the flag whose name matches the text exactly, including case and spaces. An unknown
// name changes nothing, and a flag is never cleared here, so repeated names do no harm.
void setAbilityFlag(UnitTemplate& unit, std::string_view name) {
    struct Ability {
        const char* name;
        bool UnitTemplate::*flag;
    };
    // Pairs each file text with a pointer to the member it sets, so a new ability needs only a new
    // row.
    static const Ability abilities[] = {
        {"Unit can Fortify", &UnitTemplate::canFortify},
        {"Capturable", &UnitTemplate::isCapturable},
        {"Occupyable", &UnitTemplate::isOccupyable},
        {"Can Capture", &UnitTemplate::canCapture},
        {"Can Occupy", &UnitTemplate::canOccupy},
        {"is AT-Infantry", &UnitTemplate::isAntiTankInfantry},
        {"IgnoreSightBlocking", &UnitTemplate::ignoresSightBlocking},
    };
    for (const Ability& ability : abilities) {
        if (name == ability.name) {
            unit.*ability.flag = true;
            return;
        }
    }
}

// Reads in file order, which differs from the order of the members in AttackRecord; the statements
// cannot be rearranged to match the struct. attackValue7 and attackValue8 are not read and keep
// their 0.
void readAttack(LevelFileStream& in, AttackRecord& attack) {
    attack.attackId = in.readBigEndianInt();
    in.readLengthStringInto(attack.attackSound);
    attack.attackType = in.readBigEndianInt();
    attack.attackValue2 = readAmount(in);
    attack.attackValue3 = in.readBigEndianInt();
    attack.attackValue4 = readAmount(in);
    attack.attackValue5 = in.readBigEndianInt();
    attack.baseDamage = in.readBigEndianInt();
    attack.maxRange = in.readBigEndianInt();
    attack.minRange = in.readBigEndianInt();
    // Uses the opposite flag reader from the line below, so the two are not interchangeable.
    attack.isDirectFire = in.readFlagIsZero();
    attack.counterAttackFlag = in.readFlagIsOne();
    in.readLengthStringInto(attack.attackAnimation);
    in.readLengthStringInto(attack.areaEffectText1);
    in.readLengthStringInto(attack.areaEffectText2);
    attack.fireAnimationX = in.readBigEndianInt();
    attack.fireAnimationY = in.readBigEndianInt();
    attack.fireAnimationRotation = in.readBigEndianInt();
    attack.fireAnimationBehind = in.readFlagNotZero();
    attack.attackFloat1 = in.readBigEndianFloat();
    attack.attackHudFlag = in.readFlagIsOne();
    attack.isAreaAttack = in.readFlagIsOne();
    attack.splashFactor = in.readBigEndianFloat();
    // The position in the list is the unit category that getDamageFactor looks up. With factors
    // 1.0 and 0.5, category 1 gives 0.5 and category 2 gives 0.
    in.readListInto(attack.damageFactors, 4, [&](int) { attack.damageFactors.push_back(in.readBigEndianFloat()); });
    in.readList([&](int) {
        // The key is read once and shared by the four maps, which therefore hold the same keys. If
        // a key comes twice, its later values replace the earlier ones.
        const std::string key = in.readLengthString();
        in.readLengthStringInto(attack.textByKey1[key]);
        in.readLengthStringInto(attack.textByKey2[key]);
        attack.valueByKey1[key] = in.readBigEndianInt();
        attack.valueByKey2[key] = in.readBigEndianInt();
    });
    in.readLengthStringInto(attack.attackText3);
    in.readLengthStringInto(attack.attackText4);
    in.readLengthStringInto(attack.attackText5);
    attack.impactValue = in.readBigEndianInt();
    attack.attackValue9 = in.readBigEndianInt();
    // attackValue12 comes before 10 and 11 in the file.
    attack.attackValue12 = in.readBigEndianInt();
    attack.attackValue10 = in.readBigEndianInt();
    attack.attackValue11 = in.readBigEndianInt();
    // Consumes the last int of the body; without it the next component's kind would be read from
    // the wrong place.
    in.skipInt();
}

// Builds the unit's cost table from the base costs of the tile types, then applies the exceptions
// listed in the file. With base costs 1, 2, 3 and the pair (1, -1), the table becomes 1, -1, 3,
// which makes tile type 1 impassable.
void readMovement(LevelFileStream& in, const std::vector<int>& baseCosts, MovementRecord& movement) {
    movement.movementValue1 = in.readBigEndianInt();
    in.readLengthStringInto(movement.movementSound);
    in.readLengthStringInto(movement.movementEndSound);
    movement.maxFuel = readAmount(in);
    movement.fuelStep = readAmount(in);
    movement.movementFloat = in.readBigEndianFloat();
    movement.usesFuel = in.readFlagIsOne();
    movement.costTable = baseCosts;
    in.readList([&](int) {
        // Both ints are read before the type is checked, so a pair that is ignored still moves the
        // stream on. When a type is listed twice, the later cost wins.
        const int tileType = in.readBigEndianInt();
        const int cost = in.readBigEndianInt();
        // A terrain the table does not have has no entry to set.
        if (tileType >= 0 && static_cast<size_t>(tileType) < movement.costTable.size()) {
            movement.costTable[static_cast<size_t>(tileType)] = cost;
        }
    });
    movement.movementValue2 = in.readBigEndianInt();
}

void readAnimation(LevelFileStream& in, AnimationRecord& animation) {
    in.readLengthStringInto(animation.animationName);
    animation.animationValue1 = in.readBigEndianInt();
    animation.animationValue2 = in.readBigEndianInt();
    // Each entry adds one element to all three arrays, which keeps them the same length.
    in.readList([&](int) {
        animation.frameNames.push_back(in.readLengthString());
        animation.frameValues1.push_back(in.readBigEndianInt());
        animation.frameValues2.push_back(in.readBigEndianInt());
    });
    // Callers walk the frame arrays by this count.
    animation.frameCount = static_cast<int>(animation.frameNames.size());
}

// Reads the three id lists in a fixed order: what can be carried, then the two lists of tile
// types. The skipped ints sit between fields that are kept and hold their place in the stream.
void readTransport(LevelFileStream& in, TransportRecord& transport) {
    transport.capacity = in.readBigEndianInt();
    transport.removeAfterUnload = in.readFlagIsOne();
    in.skipInt();
    transport.isCarrier = in.readFlagIsOne();
    in.skipInt();
    in.readLengthStringInto(transport.cargoSpriteName);
    transport.transportableTemplateIds = in.readIntList();
    transport.unloadTileTypes = in.readIntList();
    transport.unloadFromTileTypes = in.readIntList();
}

void readDealer(LevelFileStream& in, DealerRecord& dealer) {
    dealer.dealerFlag1 = in.readFlagIsOne();
    dealer.dealerFlag2 = in.readFlagIsOne();
    dealer.dealerFlag3 = in.readFlagIsOne();
    in.readList([&](int) {
        const int marker = in.readBigEndianInt();
        const int templateId = in.readBigEndianInt();
        // Only entries marked 1 are kept, though the id is read either way. The pairs (1, 4), (0,
        // 7), (1, 9) leave the ids 4 and 9.
        if (marker == 1) {
            dealer.dealerTemplateIds.push_back(templateId);
        }
    });
    dealer.dealerValue = in.readBigEndianInt();
}

void readSupply(LevelFileStream& in, SupplyRecord& supply) {
    supply.isAirfield = in.readFlagIsOne();
    supply.maxSupplyLoad = readAmount(in);
    // Held to 1000 either way, while maxSupplyLoad above uses the wider default limit.
    supply.supplySteps = readAmount(in, kMostSupplySteps);
    supply.supplyRange = in.readBigEndianInt();
    supply.givesAmmo = in.readFlagIsOne();
    supply.givesFuel = in.readFlagIsOne();
    supply.repairs = in.readFlagIsOne();
    supply.givesSupplyLoad = in.readFlagIsOne();
    in.skipInt();
    supply.suppliedTemplateIds = in.readIntList();
}

void readAirplane(LevelFileStream& in, AirplaneRecord& airplane) {
    airplane.airplaneValue1 = in.readBigEndianInt();
    airplane.airplaneValue2 = in.readBigEndianInt();
    in.skipInt();
    in.readLengthStringInto(airplane.airplaneText1);
    in.readLengthStringInto(airplane.airplaneText2);
    airplane.landedUnitCategory = in.readBigEndianInt();
}

void readCamouflage(LevelFileStream& in, CamouflageRecord& camouflage) {
    camouflage.camouflageType = in.readBigEndianInt();
    camouflage.camouflageMode = in.readBigEndianInt();
    camouflage.camouflageFactor = in.readBigEndianFloat();
    // A stored factor of zero stands for the default of one half, so a template cannot ask for a
    // factor of exactly 0.
    if (camouflage.camouflageFactor == 0.0f) {
        camouflage.camouflageFactor = 0.5f;
    }
    camouflage.camouflageFlag = in.readFlagIsOne();
}

void readBuilder(LevelFileStream& in, BuilderRecord& builder) {
    in.readList([&](int) {
        // A new option for each entry, so no ids carry over from the one before. It is moved into
        // the list only once it is complete.
        BuildOption option;
        // The second value precedes the first in the file.
        option.optionValue2 = in.readBigEndianInt();
        option.optionValue1 = in.readBigEndianInt();
        // Two strings and an int lie between the values and the id list and have to be passed over
        // to reach it.
        in.skipLengthString();
        in.skipLengthString();
        in.skipInt();
        option.optionTemplateIds = in.readIntList();
        builder.buildOptions.push_back(std::move(option));
    });
}

void readSonar(LevelFileStream& in, SonarRecord& sonar) {
    sonar.sonarValue1 = in.readBigEndianInt();
    sonar.sonarValue2 = in.readBigEndianInt();
    sonar.sonarValue3 = in.readBigEndianInt();
    in.readLengthStringInto(sonar.sonarText);
}

void readMine(LevelFileStream& in, MineRecord& mine) {
    mine.mineFlag = in.readFlagIsZero();
    in.readLengthStringInto(mine.mineText1);
    in.readLengthStringInto(mine.mineText2);
    mine.mineTemplateIds = in.readIntList();
}

void readMinelayer(LevelFileStream& in, MinelayerRecord& minelayer) {
    minelayer.minelayerValue = in.readBigEndianInt();
    minelayer.minelayerFlag = in.readFlagIsOne();
    in.readLengthStringInto(minelayer.minelayerText1);
    in.readLengthStringInto(minelayer.minelayerText2);
}

void readDetectMine(LevelFileStream& in, DetectMineRecord& detector) {
    detector.detectValue1 = in.readBigEndianInt();
    detector.detectValue2 = in.readBigEndianInt();
    in.readLengthStringInto(detector.detectText1);
    in.readLengthStringInto(detector.detectText2);
    in.readLengthStringInto(detector.detectText3);
    detector.detectTemplateIds = in.readIntList();
    // Taken from the list just read, so the count and the ids always agree.
    detector.detectCount = static_cast<int>(detector.detectTemplateIds.size());
}

void readDisarmMine(LevelFileStream& in, DisarmMineRecord& clearer) {
    clearer.disarmValue = in.readBigEndianInt();
    in.skipInt();
    in.readLengthStringInto(clearer.disarmText1);
    in.readLengthStringInto(clearer.disarmText2);
    clearer.disarmTemplateIds = in.readIntList();
    clearer.disarmCount = static_cast<int>(clearer.disarmTemplateIds.size());
}

void readTransform(LevelFileStream& in, TransformRecord& transform) {
    transform.transformValue1 = in.readBigEndianInt();
    transform.transformValue2 = in.readBigEndianInt();
    transform.transformValue3 = in.readBigEndianInt();
    transform.needsTargetTile = in.readFlagIsOne();
    in.readLengthStringInto(transform.transformText1);
    in.readLengthStringInto(transform.transformText2);
    transform.transformFlag2 = in.readFlagIsOne();
    in.readLengthStringInto(transform.transformText3);
    transform.transformTemplateIds = in.readIntList();
}

// Fills the frame map from key and name pairs, then reads the two flags that follow the list. A
// repeated key keeps the last name.
void readSpriteTile(LevelFileStream& in, SpriteTileRecord& spriteTile) {
    in.readList([&](int) {
        // Read in its own statement, so the key is certain to leave the stream before the name.
        const int key = in.readBigEndianInt();
        in.readLengthStringInto(spriteTile.framesById[key]);
    });
    spriteTile.spriteTileFlag1 = in.readFlagIsOne();
    spriteTile.spriteTileFlag2 = in.readFlagIsOne();
}

// Kinds that leave nothing in the template: their bodies are read and dropped.
void skipBody(LevelFileStream& in, int kind) {
    // Each case has to consume exactly the body of its kind, because the next component starts
    // right after it. Kind 16, for example, takes seven ints and then one string.
    switch (kind) {
    case kBridgeHandler:
        in.skipInts(7);
        break;
    case kSmokeMortar:
        in.skipInts(7);
        in.skipLengthString();
        break;
    case 18:
    case kLeaderUnit:
        in.skipInts(2);
        break;
    case 19:
    case 20:
        in.skipInts(3);
        break;
    case 21:
        in.skipInt();
        for (int i = 0; i < 4; ++i) {
            in.skipLengthString();
        }
        in.skipInt();
        break;
    // Negative kinds also end up here and consume nothing beyond the kind code itself.
    default:
        // Kinds above 22 carry no body.
        break;
    }
}

// Reads a kind code and passes the stream to the reader for it. Each stored kind first appends an
// empty record and then fills it in place, so records keep file order; that order matters because
// the lookups in UnitTemplate use the first record of a kind.
void readComponent(LevelFileStream& in, UnitTemplate& unit, const std::vector<int>& baseCosts) {
    const int kind = in.readBigEndianInt();
    // A null line means the kind is handled without a log entry.
    if (const char* line = announcement(kind)) {
        GNLog("%s", line);
    }
    switch (kind) {
    case kAttack:
        readAttack(in, unit.attacks.emplace_back());
        break;
    case kMovement:
        // The only component that needs data from outside its own body, which is why baseCosts is
        // passed all the way down.
        readMovement(in, baseCosts, unit.movements.emplace_back());
        break;
    case kAnimation:
        readAnimation(in, unit.animations.emplace_back());
        break;
    case kTransport:
        readTransport(in, unit.transports.emplace_back());
        break;
    case kDealer:
        readDealer(in, unit.dealers.emplace_back());
        break;
    case kSupply:
        readSupply(in, unit.supplies.emplace_back());
        break;
    case kAirplane:
        readAirplane(in, unit.airplanes.emplace_back());
        break;
    case kCamouflage:
        readCamouflage(in, unit.camouflages.emplace_back());
        break;
    case kBuilder:
        readBuilder(in, unit.builders.emplace_back());
        break;
    case kSonar:
        readSonar(in, unit.sonars.emplace_back());
        break;
    case kMine:
        readMine(in, unit.mines.emplace_back());
        break;
    case kMinelayer:
        readMinelayer(in, unit.minelayers.emplace_back());
        break;
    case kDetectMine:
        readDetectMine(in, unit.mineDetectors.emplace_back());
        break;
    case kDisarmMine:
        readDisarmMine(in, unit.mineClearers.emplace_back());
        break;
    case kTransform:
        readTransform(in, unit.transforms.emplace_back());
        break;
    case kSpriteTile:
        readSpriteTile(in, unit.spriteTiles.emplace_back());
        break;
    default:
        // Kinds without a record must still be stepped over, or every later component would be
        // misread.
        skipBody(in, kind);
        break;
    }
}

} // namespace

// Reads the fixed fields, then the components. baseCosts should hold one cost per tile type
// already loaded, since its length becomes the length of each movement cost table. Skipped values
// keep the following reads aligned.
void UnitTemplateReader::read(LevelFileStream& in, const std::vector<int>& baseCosts, UnitTemplate& unit) {
    in.readLengthStringInto(unit.defaultName);
    in.readLengthStringInto(unit.displayNameKey);
    in.readLengthStringInto(unit.analyticsName);
    in.readLengthStringInto(unit.spriteName);
    in.skipInt();
    in.readLengthStringInto(unit.spineSkeletonName);
    unit.price = in.readBigEndianInt();
    unit.healStep = readAmount(in);
    unit.supplyStep = readAmount(in);
    unit.actionPoints = in.readBigEndianInt();
    unit.maxHealth = readAmount(in);
    unit.healthLossWeight = in.readBigEndianInt();
    unit.sightRange = in.readBigEndianInt();
    unit.layoutValue14 = in.readBigEndianInt();
    unit.templateFlag2 = in.readFlagIsOne();
    in.skipInt();
    // Kept until the end, because the count comes well before the components themselves.
    const int componentCount = in.readBigEndianInt();
    // Ability names are matched at once and not stored; only the resulting flags remain in the
    // template.
    in.readList([&](int) { setAbilityFlag(unit, in.readLengthText()); });
    in.readLengthStringInto(unit.selectionName);
    in.readList([&](int) { unit.nameList.push_back(in.readLengthString()); });
    unit.templateFlag1 = in.readFlagIsOne();
    in.readLengthStringInto(unit.unloadSpriteName);
    unit.templateValue = in.readBigEndianInt();
    unit.unitCategory = in.readBigEndianInt();
    unit.layoutValue26 = in.readBigEndianInt();
    unit.layoutValue27 = in.readBigEndianInt();
    in.readLengthStringInto(unit.deathSound);
    unit.fortifyValue1 = in.readBigEndianInt();
    unit.fortifyValue2 = in.readBigEndianInt();
    in.skipInts(4);
    in.skipLengthString();
    in.readLengthStringInto(unit.groundSpriteName);
    unit.groundSpriteOffsetX = in.readBigEndianInt();
    unit.groundSpriteOffsetY = in.readBigEndianInt();
    unit.groundSpriteOnDeath = in.readFlagNotZero();
    unit.footprintSize = in.readBigEndianInt();
    in.skipInt();
    in.readLengthStringInto(unit.rotationSkeletonName);
    in.readLengthStringInto(unit.secondSpriteName);
    in.skipLengthString();
    in.readList([&](int) {
        // Separate variables fix the order of the reads. As arguments of one call the two reads
        // could run in either order and swap x and y.
        const int x = in.readBigEndianInt();
        const int y = in.readBigEndianInt();
        unit.points.emplace_back(static_cast<float>(x), static_cast<float>(y));
    });
    unit.pointCount = static_cast<int>(unit.points.size());
    // Stops early when the stream runs out, so a count larger than the data cannot keep adding
    // empty components. A zero or negative count reads none.
    for (int i = 0; i < componentCount && !in.isExhausted(); ++i) {
        readComponent(in, unit, baseCosts);
    }
}

} // namespace kestrelmoor
