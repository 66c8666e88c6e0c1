/*
 * Turns the tagged chunks of a level file into global tables in one forward pass over a single
 * stream. parse() reads a tag and hands over to the matching reader, which has to stop exactly
 * where its chunk ends, since the next tag is read from wherever it left off. Earlier chunks feed
 * later ones: sprite sheets supply the frame names for level layers, and tile costs go into the
 * reading of unit types. Campaigns read their levels, and a level reads its layers and then its
 * lists. Running out of data marks the stream as cut, while a bad campaign count or map size sets
 * mStopped.
 */
#include "src/level/LevelFileParser.h"

#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNLog.h"
#include "service/l10n/Language.h"
#include "src/level/CampaignData.h"
#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "src/level/SpriteLayer.h"
#include "src/level/TileLayer.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "src/level/UnitTemplateReader.h"

#include <algorithm>
#include <utility>

using namespace gannet;

namespace kestrelmoor {

namespace {

// Larger maps than this are taken for a broken file: their grids would only waste memory.
constexpr int kLargestMapSide = 1024;
// The value of a later "Tiles" layer that marks a tile in the level's overlay grid.
constexpr uint16_t kOverlayMark = 13;
// Five ints, three string lengths and the level count.
constexpr size_t kSmallestCampaignEntry = 36;
// Twenty ints, one string length.
constexpr size_t kSmallestTileRecord = 84;
// The ints and string lengths before the components.
constexpr size_t kSmallestUnitRecord = 160;
} // namespace

std::string LevelFileParser::parse() {
    struct Chunk {
        const char* tag;
        void (LevelFileParser::*read)();
    };
    // The order chunks must come in; each is optional.
    static const Chunk chunks[] = {
        {"SPRT", &LevelFileParser::readSprites},  {"ANIM", &LevelFileParser::readAnimations},
        {"TILE", &LevelFileParser::readTiles},    {"UNIT", &LevelFileParser::readUnits},
        {"FACT", &LevelFileParser::readFactions},
    };
    // An empty file gives an empty tag without marking the stream cut, so it passes through the
    // whole of parse() and counts as undamaged. One to three stray bytes also give an empty tag,
    // but do mark it cut.
    std::string tag = mStream.readTag();
    for (const Chunk& chunk : chunks) {
        // A different first letter means this chunk is absent, so the same tag is tried on the
        // next row. This works because the five tags start with different letters; a new chunk
        // sharing a letter would be rejected at the earlier row.
        if (tag.empty() || tag[0] != chunk.tag[0]) {
            continue;
        }
        // The first letter fits but the rest does not: "TILX" is reported here, at the TILE row.
        if (tag != chunk.tag) {
            return "the chunk " + gnQuotedExcerpt(tag) + " is not expected there";
        }
        (this->*chunk.read)();
        // The loop only moves forward, so a chunk that comes too late finds no row. With TILE
        // before SPRT, the tag "SPRT" is compared with UNIT and FACT, matches neither and is
        // reported after the loop.
        tag = mStream.readTag();
    }
    if (tag == "CAMP") {
        readCampaigns();
        if (!mStopped) {
            // The tag after the last campaign closes the file; what it says does not matter.
            mStream.readTag();
        }
    } else if (!tag.empty()) {
        return "the chunk " + gnQuotedExcerpt(tag) + " is not expected there";
    }
    // A level that stopped the reading has said so itself.
    return !mStopped && mStream.wasCut() ? "it ends in the middle of a record" : std::string();
}

// Needed before a fresh load because parse() does not start from empty tables: levels and unit
// categories are appended to, and factions already present win over new ones with the same id.
void LevelFileParser::resetAllTables() {
    LevelData::levels().clear();
    UnitTemplate::purgeAll();
    TileTemplate::purgeAll();
    FactionData::table().clear();
    UnitCategories::tables() = UnitCategories::Tables();
    CampaignData::purgeTable();
}

// Sheets go into mSheets, not into a global table, and are looked up by name when the layers of
// the levels are read.
void LevelFileParser::readSprites() {
    mStream.readList([&](int) {
        if (mStream.readTag() != "SSHT") {
            return;
        }
        std::string sheetName = mStream.readLengthString();
        Sheet sheet;
        mStream.readList([&](int) {
            std::string name = mStream.readLengthString();
            // The name precedes the id in the file, so it waits in a local. An id repeated within
            // a sheet keeps the last name.
            sheet.frames[mStream.readBigEndianInt()] = std::move(name);
        });
        // A repeated sheet name replaces the earlier sheet as a whole; the frames of the two are
        // not merged.
        mSheets[sheetName] = std::move(sheet);
    });
}

// The sprite frames named here must already be in the engine's frame cache when the file is
// parsed, because they are looked up at once.
void LevelFileParser::readAnimations() {
    GNSpriteFrameCache* frameCache = GNSpriteFrameCache::sharedSpriteFrameCache();
    mStream.readList([&](int) {
        const std::string name = mStream.readLengthString();
        mStream.skipInts(3);
        const int framesPerSecond = mStream.readBigEndianInt();
        std::vector<std::string> frameNames;
        // All names are read before any check can leave the entry. Returning earlier would leave
        // the stream inside this entry, and the next one would start from the wrong bytes.
        mStream.readList([&](int) { frameNames.push_back(mStream.readLengthString()); });
        // Also keeps the division below from dividing by zero.
        if (framesPerSecond <= 0) {
            gnLogWarning("Level data: animation '%s' skipped: %d frames per second", name.c_str(),
                         framesPerSecond);
            return;
        }
        std::vector<GNSpriteFrame*> frames;
        // Every frame is found before the animation is created, so one missing frame drops the
        // whole animation instead of leaving a gap in it.
        for (const std::string& frameName : frameNames) {
            GNSpriteFrame* frame = frameCache->spriteFrameByName(frameName.c_str());
            if (!frame) {
                gnLogWarning("Level data: animation '%s' skipped: frame '%s' is not loaded", name.c_str(),
                             frameName.c_str());
                return;
            }
            frames.push_back(frame);
        }
        GNAnimation* animation = GNAnimation::create();
        // The file gives a rate, the engine wants the time per frame: 8 frames per second become
        // 0.125 seconds.
        animation->setDelayPerUnit(1.0f / static_cast<float>(framesPerSecond));
        for (GNSpriteFrame* frame : frames) {
            animation->addSpriteFrame(frame);
        }
        GNAnimationCache::sharedAnimationCache()->addAnimation(animation, name.c_str());
    });
}

void LevelFileParser::readTiles() {
    std::vector<TileTemplate> tileTypes;
    // The record size only limits the room reserved: a count of 1,000,000 with 840 bytes left
    // reserves 10 entries. The order of the reads below is the file's layout, so skipped values
    // must stay in their places.
    mStream.readListInto(tileTypes, kSmallestTileRecord, [&](int) {
        TileTemplate tile;
        tile.baseCost = mStream.readBigEndianInt();
        tile.attackModifier = mStream.readBigEndianFloat();
        tile.defenseModifier = mStream.readBigEndianFloat();
        tile.sightBonus = mStream.readBigEndianInt();
        tile.blocksFire = mStream.readFlagNotZero();
        tile.blocksSight = mStream.readFlagNotZero();
        tile.isElevated = mStream.readFlagNotZero();
        mStream.readLengthStringInto(tile.name);
        tile.canCamouflage = mStream.readFlagNotZero();
        tile.canFortify = mStream.readFlagNotZero();
        tile.isAirfield = mStream.readFlagNotZero();
        tile.hidesFromAircraft = mStream.readFlagNotZero();
        tile.hasAlternateImpact = mStream.readFlagNotZero();
        tile.acceptsPlacement = mStream.readFlagNotZero();
        mStream.skipInts(4);
        mStream.skipLengthString();
        mStream.skipInt();
        tile.blocksHumanUnits = mStream.readFlagNotZero();
        mStream.skipInt();
        tileTypes.push_back(std::move(tile));
    });
    // The finished list replaces the old table in one step, and it has to be in place before
    // readUnits() collects the base costs from it.
    TileTemplate::table() = std::move(tileTypes);
}

void LevelFileParser::readUnits() {
    UnitCategories::Tables& categories = UnitCategories::tables();
    mStream.readList([&](int) { categories.names.push_back(mStream.readLengthString()); });
    // A square of flags is not enforced: each row has its own count, so rows may differ in length.
    // A flag is true for exactly 1.
    mStream.readList([&](int) {
        std::vector<bool> row;
        mStream.readList([&](int) { row.push_back(mStream.readFlagIsOne()); });
        categories.stacking.push_back(std::move(row));
    });
    categories.randomBonusLower = mStream.readBigEndianInt();
    categories.randomBonusUpper = mStream.readBigEndianInt();
    mStream.skipLengthString();
    mStream.skipInt();
    // One cost per tile type, in table order. They come from the global table, so without a TILE
    // chunk in this file the costs are those of whatever the table already holds.
    std::vector<int> baseCosts;
    baseCosts.reserve(TileTemplate::table().size());
    for (const TileTemplate& tile : TileTemplate::table()) {
        baseCosts.push_back(tile.baseCost);
    }
    std::vector<UnitTemplate> unitTypes;
    // Each unit type is filled in place at the end of the list, so even a record cut by the end of
    // the data stays in it.
    mStream.readListInto(unitTypes, kSmallestUnitRecord,
                         [&](int) { UnitTemplateReader::read(mStream, baseCosts, unitTypes.emplace_back()); });
    UnitTemplate::table() = std::move(unitTypes);
}

void LevelFileParser::readFactions() {
    mStream.readList([&](int) {
        FactionData faction;
        faction.id = mStream.readBigEndianInt();
        mStream.readLengthStringInto(faction.name);
        // The text read here is a key for the language lookup, so the display name is fixed in the
        // language in force at parse time.
        faction.displayName = mvutil::Language::getString(mStream.readLengthString());
        faction.templateIds = mStream.readIntList();
        // A repeated id keeps the faction read first.
        FactionData::table().emplace(faction.id, std::move(faction));
    });
}

void LevelFileParser::readCampaigns() {
    std::vector<CampaignData>& campaigns = CampaignData::table();
    // Campaigns of an earlier file are dropped, while the levels read below are added to those
    // already in the level table.
    campaigns.clear();
    const int campaignCount = mStream.readBigEndianInt();
    if (campaignCount < 0) {
        gnLogError("Level data: the campaign count %d is negative; reading ends", campaignCount);
        mStopped = true;
        return;
    }
    // The table is sized by the count only as far as the bytes left can hold its entries.
    campaigns.reserve(std::min(static_cast<size_t>(campaignCount), mStream.remaining() / kSmallestCampaignEntry));
    for (int i = 0; i < campaignCount && canRead(); ++i) {
        CampaignData campaign;
        campaign.id = mStream.readBigEndianInt();
        campaign.unlocksCampaignId = mStream.readBigEndianInt();
        // The flags differ in sense: here and for listed, 0 means true, while multiplayer needs
        // exactly 1. A value of 2 makes all three false.
        campaign.openFromStart = mStream.readFlagIsZero();
        campaign.multiplayer = mStream.readFlagIsOne();
        mStream.readLengthStringInto(campaign.nameKey);
        mStream.readLengthStringInto(campaign.descriptionKey);
        mStream.readLengthStringInto(campaign.imageFrame);
        campaign.listed = mStream.readFlagIsZero();
        // Added before its levels are read, so a level that ends the reading leaves the campaign
        // in the table with the levels read so far.
        campaigns.push_back(std::move(campaign));
        // The reference holds because nothing is added to campaigns until this campaign's levels
        // are done.
        CampaignData& current = campaigns.back();
        const int levelCount = mStream.readBigEndianInt();
        // A zero or negative level count simply gives a campaign without levels.
        for (int levelIndex = 0; levelIndex < levelCount && canRead(); ++levelIndex) {
            std::unique_ptr<LevelData> level = readLevel(current, levelIndex == 0);
            // readLevel() has already logged the reason and set mStopped, which also keeps parse()
            // from reading a closing tag.
            if (!level) {
                return;
            }
            // The id has to be taken before the next line moves the level away and leaves the
            // pointer null.
            current.levelIds.push_back(level->getId());
            LevelData::levels().push_back(std::move(level));
        }
    }
}

std::unique_ptr<LevelData> LevelFileParser::readLevel(const CampaignData& campaign, bool isFirstLevel) {
    std::unique_ptr<LevelData> level(new LevelData());
    level->mId = mStream.readBigEndianInt();
    level->mCampaignId = campaign.id;
    // In a multiplayer campaign all levels start unlocked; in another one just the first level
    // does, and only if the campaign is open from the start.
    level->mIsUnlockedFromStart = campaign.multiplayer || (isFirstLevel && campaign.openFromStart);
    mStream.readLengthStringInto(level->mAnalyticsName);
    const int width = mStream.readBigEndianInt();
    const int height = mStream.readBigEndianInt();
    // The sides set how many shorts each grid takes from the stream, so with wrong sides the start
    // of the next level cannot be found and the whole reading ends. The limit also keeps a grid to
    // 1024 x 1024 = 1,048,576 cells, and a negative side from turning into a huge size_t.
    if (width < 1 || width > kLargestMapSide || height < 1 || height > kLargestMapSide) {
        gnLogError("Level data: level %d has a map of %d x %d tiles, outside 1 to %d; reading ends",
                   level->mId, width, height, kLargestMapSide);
        mStopped = true;
        return nullptr;
    }
    level->mWidth = width;
    level->mHeight = height;
    mStream.skipInt();
    mStream.readLengthStringInto(level->mTitleKey);
    mStream.readLengthStringInto(level->mDescriptionKey);
    mStream.readLengthStringInto(level->mPictureFrame);
    // The layer readers compute their cell counts from mWidth and mHeight, so both must be set by
    // now. The position counts layers of all kinds, not just "Tiles" layers.
    mStream.readList([&](int layerPosition) { readLayer(*level, layerPosition); });
    readLevelLists(*level);
    return level;
}

void LevelFileParser::readLayer(LevelData& level, int layerPosition) {
    const std::string name = mStream.readLengthString();
    const int kind = mStream.readBigEndianInt();
    mStream.skipInt();
    // The kind is tested before the name, so a layer of kind 0 named "Tiles" is still read as
    // sprites. For sprite and tile-frame layers the name is also the name of their sprite sheet.
    if (kind == 0) {
        readSpriteLayer(level, name);
    } else if (name == "Tiles") {
        readTileTypeLayer(level, layerPosition);
    } else if (name == "Units") {
        readUnitLayer(level);
    } else {
        readTileFrameLayer(level, name);
    }
}

void LevelFileParser::readSpriteLayer(LevelData& level, const std::string& sheetName) {
    auto layer = std::make_unique<SpriteLayer>();
    mStream.readList([&](int) {
        LayerSprite sprite;
        // Ids are turned into names now because the sheets last no longer than the parser. An
        // unknown id gives an empty name, and the sprite is kept.
        sprite.frameName = frameName(sheetName, mStream.readBigEndianInt());
        sprite.offsetX = mStream.readBigEndianInt();
        sprite.offsetY = mStream.readBigEndianInt();
        sprite.rotation = mStream.readBigEndianInt();
        mStream.skipInts(3);
        sprite.x = mStream.readBigEndianInt();
        sprite.y = mStream.readBigEndianInt();
        layer->sprites.push_back(std::move(sprite));
    });
    level.mLayers.push_back(std::move(layer));
}

void LevelFileParser::readTileTypeLayer(LevelData& level, int layerPosition) {
    const size_t cellCount = static_cast<size_t>(level.mWidth) * static_cast<size_t>(level.mHeight);
    // The first "Tiles" layer supplies the tile types and uses up its cells in takeGrid().
    if (level.mTileTypes.empty()) {
        level.mTileTypes = takeGrid(cellCount);
        return;
    }
    // Later "Tiles" layers only mark tiles in the overlay grid.
    mStream.readShorts(cellCount, [&](size_t cell, uint16_t value) {
        if (value == kOverlayMark) {
            // Created at the first mark, so a level without marks keeps an empty overlay grid.
            // Cells without a mark hold -1.
            if (level.mOverlayGrid.empty()) {
                level.mOverlayGrid.assign(cellCount, -1);
            }
            // Stores which layer made the mark, and a later one wins: if the layers at positions 2
            // and 4 both mark a cell, it holds 4.
            level.mOverlayGrid[cell] = layerPosition;
        }
    });
}

void LevelFileParser::readUnitLayer(LevelData& level) {
    // Gathered in the parser's list, which keeps its room from level to level, then copied at their number.
    mPlacements.clear();
    readPlacements(level);
    // Appending lets several "Units" layers of one level add up.
    level.mUnitPlacements.insert(level.mUnitPlacements.end(), mPlacements.begin(), mPlacements.end());
}

// Cells vary in size: an empty one is a single short of 2 bytes, a filled one takes at least 28
// bytes plus its text. The layer therefore has to be walked from the start and cannot be indexed
// like the other grids.
void LevelFileParser::readPlacements(const LevelData& level) {
    const size_t cellCount = static_cast<size_t>(level.mWidth) * static_cast<size_t>(level.mHeight);
    size_t cell = 0;
    while (cell < cellCount && !mStream.isExhausted()) {
        // Most cells are empty: a negative template id and nothing more.
        cell += mStream.skipNegativeShorts(cellCount - cell);
        // The skip may have used up the last cells or the last bytes; going on would add a
        // placement that the file does not hold.
        if (cell >= cellCount || mStream.isExhausted()) {
            return;
        }
        // Filled where it stays: a record built aside and copied in stalls on the copy.
        UnitPlacement& placement = mPlacements.emplace_back();
        // Cells run down one column after another: with a height of 20, cell 45 is column 2, row
        // 5.
        placement.column = static_cast<int>(cell / static_cast<size_t>(level.mHeight));
        placement.row = static_cast<int>(cell % static_cast<size_t>(level.mHeight));
        // This short is the cell's own value, at which the skip stopped because it is not
        // negative. For the shorts -1, -1, 5 the skip passes two cells and 5 becomes the template
        // id of cell 2.
        placement.templateId = mStream.readSignedShort();
        placement.ownerIndex = mStream.readSignedShort();
        placement.placementValue = mStream.readSignedShort();
        placement.unitId = mStream.readSignedShort();
        mStream.skipLengthString();
        placement.squadId = mStream.readSignedShort();
        placement.rotationPlusOne = mStream.readSignedShort();
        placement.drawingValue1 = mStream.readBigEndianInt();
        placement.drawingValue2 = mStream.readBigEndianInt();
        placement.drawingValue3 = mStream.readBigEndianInt();
        ++cell;
    }
}

void LevelFileParser::readTileFrameLayer(LevelData& level, const std::string& sheetName) {
    const size_t cellCount = static_cast<size_t>(level.mWidth) * static_cast<size_t>(level.mHeight);
    // The grid is taken even if no sheet has this name, since the stream must move past its cells.
    // The arguments may be evaluated in any order, as takeGrid() is the only one that touches the
    // stream.
    level.mLayers.push_back(std::make_unique<TileLayer>(
        TileNameGrid(level.mWidth, level.mHeight, gridNamesOf(sheetName), takeGrid(cellCount))));
}

// Copies no cells: the grid gets the shared file bytes along with a pointer into them, which is
// why the parser holds the bytes by shared pointer.
FileShortGrid LevelFileParser::takeGrid(size_t count) {
    size_t present = 0;
    // Fewer shorts than asked for may be left: for 100 cells with 150 bytes remaining, present is
    // 75 while count stays 100.
    const unsigned char* first = mStream.takeShorts(count, &present);
    return FileShortGrid(mBytes, first, present, count);
}

// The lists carry no tags, so their order here is the layout of the file, and a value read too
// much or too little would shift everything after it.
void LevelFileParser::readLevelLists(LevelData& level) {
    mStream.readList([&](int) {
        PlayerSetup player;
        player.factionId = mStream.readBigEndianInt();
        player.playerValue1 = mStream.readBigEndianInt();
        player.playerValue2 = mStream.readBigEndianInt();
        player.playerFlag = mStream.readFlagIsOne();
        level.mPlayers.push_back(player);
    });
    mStream.readList([&](int) {
        LevelEntry entry;
        entry.entryId = mStream.readBigEndianInt();
        mStream.readLengthStringInto(entry.entryName);
        entry.entryValue1 = mStream.readBigEndianInt();
        entry.entryFlag = mStream.readFlagIsOne();
        entry.entryValue2 = mStream.readBigEndianInt();
        entry.entryValue3 = mStream.readBigEndianInt();
        entry.entryList = mStream.readIntList();
        level.mEntries.push_back(std::move(entry));
    });
    mStream.readList([&](int) {
        SixIntRecord record;
        for (int& value : record) {
            value = mStream.readBigEndianInt();
        }
        level.mSixIntRecords.push_back(record);
    });
    mStream.readLengthStringInto(level.mScriptName);
    mStream.readList([&](int) {
        const int type = mStream.readBigEndianInt();
        std::string callbackName = mStream.readLengthString();
        // Read in a loop before the call because C++ leaves the evaluation order of function
        // arguments open; reads placed in the argument list could mix up the parameters.
        int params[6];
        for (int& param : params) {
            param = mStream.readBigEndianInt();
        }
        level.mTriggers.emplace_back(type, params[0], params[1], params[2], params[3], params[4], params[5],
                                     std::move(callbackName), std::string(), false);
    });
    level.mPurchasableTemplateIds = mStream.readIntList();
    level.mTags = mStream.readIntList();
    level.mStartGoldMin = mStream.readBigEndianInt();
    level.mStartGoldMax = mStream.readBigEndianInt();
    level.mStartGoldDefault = mStream.readBigEndianInt();
    level.mMapTheme = mStream.readBigEndianInt();
}

const std::string& LevelFileParser::frameName(const std::string& sheetName, int frameId) const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    const auto sheet = mSheets.find(sheetName);
    if (sheet == mSheets.end()) {
        return none;
    }
    const auto frame = sheet->second.frames.find(frameId);
    return frame == sheet->second.frames.end() ? none : frame->second;
}

std::shared_ptr<const FrameNameTable> LevelFileParser::gridNamesOf(const std::string& sheetName) {
    const auto found = mSheets.find(sheetName);
    if (found == mSheets.end()) {
        // One empty table is shared by all grid layers without a sheet, instead of a new one for
        // each layer.
        static const auto noSheet =
            std::make_shared<const FrameNameTable>(std::vector<std::pair<int, std::string>>());
        return noSheet;
    }
    Sheet& sheet = found->second;
    // Built at the first request and then shared by later layers of the sheet. This relies on the
    // sheet's frames being complete, which holds because SPRT is read before CAMP.
    if (!sheet.gridNames) {
        // Grid cells are shorts, and negative ones show no frame: only ids 0 to 32767 can be asked for.
        std::vector<std::pair<int, std::string>> frames(sheet.frames.lower_bound(0),
                                                        sheet.frames.upper_bound(INT16_MAX));
        sheet.gridNames = std::make_shared<const FrameNameTable>(frames);
    }
    return sheet.gridNames;
}

} // namespace kestrelmoor
