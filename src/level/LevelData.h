#pragma once

// One mission: map size, tile type grid, drawing layers, the units placed at the start, the sides, the
// triggers and the texts of the level popup; and the global level list that the level files fill. The
// script name and frame names are data from the file: whoever opens a file by one goes through
// GNFileUtils::fullPathForDataFilename. Main thread only.

#include "src/level/FileShortGrid.h"
#include "src/level/GridCell.h"
#include "src/level/LevelLayer.h"
#include "src/level/TriggerData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrelmoor {

class LevelFileParser;

struct UnitPlacement {
    int column = 0;
    int row = 0;
    int templateId = 0;
    // Index into the battle's player list; -1: no owner.
    int ownerIndex = 0;
    int unitId = 0;
    // Template id of a unit that starts loaded in this one; -1: none.
    int placementValue = 0;
    int squadId = 0;
    // 0 keeps the unit's default rotation; n > 0 sets rotation n - 1.
    int rotationPlusOne = 0;
    int drawingValue1 = 0;
    int drawingValue2 = 0;
    int drawingValue3 = 0;
};

struct PlayerSetup {
    // The side's start position on the map.
    int playerValue1 = 0;
    int playerValue2 = 0;
    int factionId = 0;
    bool playerFlag = false;
};

struct LevelEntry {
    int entryId = 0;
    std::string entryName;
    int entryValue1 = 0;
    bool entryFlag = false;
    int entryValue2 = 0;
    int entryValue3 = 0;
    std::vector<int> entryList;
};

using SixIntRecord = std::array<int, 6>;

class LevelData {
public:
    // Levels are only made by the level file reader.
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;
    virtual ~LevelData();

    // A level file longer than this is refused unread.
    static constexpr uint64_t kMaxFileSize = 64u * 1024u * 1024u;

    // Reads the chunks of a level file found through the file lookup into the tables. A missing or empty
    // file loads nothing; one that cannot be read (not a regular file, longer than kMaxFileSize) or is
    // damaged gets one error line with the file and the reason.
    static void loadFile(const std::string& path);
    // The same over bytes already in memory; what is wrong with them (see LevelFileParser::parse), or "".
    static std::string loadData(const unsigned char* bytes, size_t length);
    static void loadLevelFile();
    static void loadAnimationFile();
    static void loadUnitFile();
    static void loadTileFile();

    // The first level read with the id, or null.
    static const LevelData* getLevelById(int id);
    static int getLevelCount();
    // Destroys every level, unit template and tile type; factions, categories and campaigns stay.
    static void unloadAll();
    // Empties every table the level files fill, the faction, category and campaign tables too, so that
    // tests and fuzzing start each case alike.
    static void resetAllTablesForTesting();
    // The loaded levels of the id run without their mission script, as tests of the battle alone want.
    static void dropScriptForTesting(int id);

    bool isUnlockedFromStart() const { return mIsUnlockedFromStart; }
    int getId() const { return mId; }
    int getCampaignId() const { return mCampaignId; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    int getStartGoldMin() const { return mStartGoldMin; }
    int getStartGoldMax() const { return mStartGoldMax; }
    int getStartGoldDefault() const { return mStartGoldDefault; }
    // 1: land map; anything else: sea map.
    int getMapTheme() const { return mMapTheme; }
    const std::vector<UnitPlacement>& getUnitPlacements() const { return mUnitPlacements; }
    const std::vector<PlayerSetup>& getPlayers() const { return mPlayers; }
    const std::vector<TriggerData>& getTriggers() const { return mTriggers; }
    const std::vector<LevelEntry>& getEntries() const { return mEntries; }
    const std::vector<SixIntRecord>& getSixIntRecords() const { return mSixIntRecords; }
    int getPurchasableUnitCount() const { return static_cast<int>(mPurchasableTemplateIds.size()); }
    const std::vector<int>& getPurchasableUnitIds() const { return mPurchasableTemplateIds; }
    const std::vector<int>& getTags() const { return mTags; }
    const std::string& getAnalyticsName() const { return mAnalyticsName; }
    // The title key.
    const std::string& getTextKey() const { return mTitleKey; }
    const std::string& getDescriptionKey() const { return mDescriptionKey; }
    const std::string& getPictureFrame() const { return mPictureFrame; }
    const std::string& getScriptName() const { return mScriptName; }
    const std::vector<std::unique_ptr<LevelLayer>>& getLayers() const { return mLayers; }
    // The tile type index; 0 outside the map or when the level has no "Tiles" layer.
    int getTileType(int column, int row) const;
    // The position of the later "Tiles" layer that marked the tile, or -1.
    int getOverlayLayer(int column, int row) const;

    bool isTutorial() const;
    bool isLastLevelOfCampaign() const;

private:
    friend class LevelFileParser;
    LevelData() = default;

    static std::vector<std::unique_ptr<LevelData>>& levels();
    bool isInside(int column, int row) const;
    size_t cellIndex(int column, int row) const { return getGridCellIndex(column, row, mHeight); }

    std::vector<PlayerSetup> mPlayers;
    std::vector<std::unique_ptr<LevelLayer>> mLayers;
    std::vector<LevelEntry> mEntries;
    std::vector<SixIntRecord> mSixIntRecords;
    std::vector<TriggerData> mTriggers;
    bool mIsUnlockedFromStart = false;
    int mId = -1;
    int mCampaignId = -1;
    int mWidth = 0;
    int mHeight = 0;
    int mStartGoldMin = 0;
    int mStartGoldMax = 0;
    int mStartGoldDefault = 0;
    int mMapTheme = 0;
    std::vector<UnitPlacement> mUnitPlacements;
    // Column by column; empty until a "Tiles" layer is read.
    FileShortGrid mTileTypes;
    // Column by column; empty while no tile is marked (every entry -1).
    std::vector<int> mOverlayGrid;
    std::vector<int> mPurchasableTemplateIds;
    std::vector<int> mTags;
    std::string mAnalyticsName;
    std::string mTitleKey;
    std::string mDescriptionKey;
    std::string mPictureFrame;
    std::string mScriptName;
};

} // namespace kestrelmoor
