#pragma once

// The unit types: one UnitTemplate per template id with its component records, from which the unit
// factory builds a unit. Filled only by the level file reader; nothing changes a record afterwards.
// Names in the records (sprites, skeletons, sounds) are data from the file: whoever opens a file by one
// goes through GNFileUtils::fullPathForDataFilename. Main thread only.

#include "gannet/base/GNGeometry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrelmoor {

class LevelFileParser;

struct AttackRecord {
    int attackId = 0;
    std::string attackSound;
    // The unit's first attack of type 2 makes it a bomber.
    int attackType = 0;
    int attackValue2 = 0;
    int attackValue3 = 0;
    int attackValue4 = 0;
    int attackValue5 = 0;
    int baseDamage = 0;
    int attackValue7 = 0;
    int attackValue8 = 0;
    // By unit category; above 0 means the attack can hit that category. Read through getDamageFactor.
    std::vector<float> damageFactors;
    // The fire range is the ring minRange < distance <= maxRange.
    int maxRange = 0;
    int minRange = 0;
    bool isDirectFire = false;
    bool counterAttackFlag = false;
    // A Spine skeleton name, or else the name of an engine animation.
    std::string attackAnimation;
    std::string areaEffectText1;
    std::string areaEffectText2;
    int fireAnimationX = 0;
    int fireAnimationY = 0;
    int fireAnimationRotation = 0;
    bool fireAnimationBehind = false;
    float attackFloat1 = 0.0f;
    bool attackHudFlag = false;
    bool isAreaAttack = false;
    float splashFactor = 0.0f;
    int impactValue = 0;
    // Keyed by a unit-category name.
    std::map<std::string, std::string> textByKey2;
    std::map<std::string, std::string> textByKey1;
    std::map<std::string, int> valueByKey1;
    std::map<std::string, int> valueByKey2;
    std::string attackText3;
    std::string attackText4;
    std::string attackText5;
    int attackValue9 = 0;
    int attackValue10 = 0;
    int attackValue11 = 0;
    int attackValue12 = 0;

    // 0 for a category the file gave no factor for.
    float getDamageFactor(int category) const;
};

struct SupplyRecord {
    bool isAirfield = false;
    int maxSupplyLoad = 0;
    int supplySteps = 0;
    int supplyRange = 0;
    bool givesAmmo = false;
    bool givesFuel = false;
    bool repairs = false;
    bool givesSupplyLoad = false;
    std::vector<int> suppliedTemplateIds;
};

struct TransportRecord {
    int capacity = 0;
    bool removeAfterUnload = false;
    bool isCarrier = false;
    std::vector<int> transportableTemplateIds;
    std::vector<int> unloadTileTypes;
    std::vector<int> unloadFromTileTypes;
    std::string cargoSpriteName;
};

struct TransformRecord {
    int transformValue1 = 0;
    int transformValue2 = 0;
    int transformValue3 = 0;
    bool needsTargetTile = false;
    std::string transformText1;
    std::string transformText2;
    bool transformFlag2 = false;
    std::string transformText3;
    std::vector<int> transformTemplateIds;
};

struct DealerRecord {
    int dealerValue = 0;
    bool dealerFlag1 = false;
    bool dealerFlag2 = false;
    bool dealerFlag3 = false;
    std::vector<int> dealerTemplateIds;
};

struct MovementRecord {
    std::string movementSound;
    std::string movementEndSound;
    int movementValue1 = 0;
    int maxFuel = 0;
    float movementFloat = 0.0f;
    // One step cost per tile type loaded when the record was read; negative: the unit cannot enter.
    std::vector<int> costTable;
    bool usesFuel = false;
    int fuelStep = 0;
    int movementValue2 = 0;
};

struct AnimationRecord {
    std::string animationName;
    // The number of frames read; every frame array below is this long.
    int frameCount = 0;
    std::vector<std::string> frameNames;
    std::vector<int> frameValues1;
    std::vector<int> frameValues2;
    int animationValue1 = 0;
    int animationValue2 = 0;
};

struct AirplaneRecord {
    std::string airplaneText1;
    std::string airplaneText2;
    // The category used while the aircraft is landed.
    int landedUnitCategory = 0;
    int airplaneValue1 = 0;
    int airplaneValue2 = 0;
};

struct CamouflageRecord {
    int camouflageType = 0;
    int camouflageMode = 0;
    float camouflageFactor = 0.0f;
    bool camouflageFlag = false;
};

struct BuildOption {
    int optionValue1 = 0;
    int optionValue2 = 0;
    std::vector<int> optionTemplateIds;
};

struct BuilderRecord {
    std::vector<BuildOption> buildOptions;
};

struct SonarRecord {
    int sonarValue1 = 0;
    int sonarValue2 = 0;
    int sonarValue3 = 0;
    std::string sonarText;
};

struct MineRecord {
    bool mineFlag = false;
    std::string mineText1;
    std::vector<int> mineTemplateIds;
    std::string mineText2;
};

struct MinelayerRecord {
    int minelayerValue = 0;
    bool minelayerFlag = false;
    std::string minelayerText1;
    std::string minelayerText2;
};

struct DetectMineRecord {
    int detectValue1 = 0;
    int detectValue2 = 0;
    // The number of ids read.
    int detectCount = 0;
    std::vector<int> detectTemplateIds;
    std::string detectText1;
    std::string detectText2;
    std::string detectText3;
};

struct DisarmMineRecord {
    int disarmValue = 0;
    // The number of ids read.
    int disarmCount = 0;
    std::vector<int> disarmTemplateIds;
    std::string disarmText1;
    std::string disarmText2;
};

struct SpriteTileRecord {
    std::map<int, std::string> framesById;
    bool spriteTileFlag1 = false;
    bool spriteTileFlag2 = false;
};

class UnitTemplate {
public:
    std::vector<AttackRecord> attacks;
    std::vector<SupplyRecord> supplies;
    std::vector<TransportRecord> transports;
    std::vector<TransformRecord> transforms;
    std::vector<DealerRecord> dealers;
    // A template without one cannot move.
    std::vector<MovementRecord> movements;
    std::vector<AnimationRecord> animations;
    std::vector<AirplaneRecord> airplanes;
    std::vector<std::string> nameList;
    std::vector<CamouflageRecord> camouflages;
    std::vector<BuilderRecord> builders;
    std::vector<SonarRecord> sonars;
    std::vector<MineRecord> mines;
    std::vector<MinelayerRecord> minelayers;
    std::vector<DetectMineRecord> mineDetectors;
    std::vector<DisarmMineRecord> mineClearers;
    std::vector<SpriteTileRecord> spriteTiles;
    int templateValue = 0;
    std::string defaultName;
    std::string displayNameKey;
    std::string analyticsName;
    std::string spriteName;
    std::string spineSkeletonName;
    std::string unloadSpriteName;
    std::string secondSpriteName;
    std::string selectionName;
    std::string groundSpriteName;
    // Not in the file's layout: empty until a level sets them.
    std::string iconFrameName;
    std::string typeGroup;
    int layoutValue26 = 0;
    int zeroValue = 0;
    int layoutValue27 = 0;
    std::string deathSound;
    int actionPoints = 0;
    int maxHealth = 0;
    int healthLossWeight = 0;
    int unitCategory = 0;
    int footprintSize = 0;
    std::string rotationSkeletonName;
    int sightRange = 0;
    bool canFortify = false;
    bool canOccupy = false;
    bool canCapture = false;
    bool isOccupyable = false;
    bool isCapturable = false;
    bool isAntiTankInfantry = false;
    bool ignoresSightBlocking = false;
    bool templateFlag1 = false;
    bool templateFlag2 = false;
    int fortifyValue1 = 0;
    int fortifyValue2 = 0;
    // The number of points read.
    int pointCount = 0;
    std::vector<gannet::GNPoint> points;
    int layoutValue14 = 0;
    int price = 0;
    int healStep = 0;
    int supplyStep = 0;
    int groundSpriteOffsetX = 0;
    int groundSpriteOffsetY = 0;
    bool groundSpriteOnDeath = false;

    // The unit-side lookups: the first record of a kind decides, and a template without one answers 0, false
    // or -1 (a movement cost: impassable).
    int footprintRadius() const;
    int flagPositionX() const;
    int flagPositionY() const;
    bool canCamouflage() const;
    bool isCarrier() const;
    float moveSpeed() const;
    int firstAttackType() const;
    float damageModifier() const;
    bool usesFuel() const;
    int maxFuel() const;
    int fuelStep() const;
    // Also -1 for a type outside the tile table; a table read before more tile types were loaded knows fewer.
    int movementCost(int tileType) const;

    static int getCount();
    // The record of a template id (0 .. count-1), or null outside the table.
    static const UnitTemplate* getById(int templateId);
    // Destroys every record (count 0).
    static void purgeAll();

private:
    friend class LevelFileParser;
    // The records side by side in one block, filled once by the reader.
    static std::vector<UnitTemplate>& table();
};

} // namespace kestrelmoor
