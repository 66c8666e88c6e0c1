#pragma once

// Reads the chunks of one level file from memory into the global tables: sprite-sheet frame ids (kept
// only while the file is read), animations, tile types, unit types, factions and campaigns with their
// levels. Main thread only: it fills engine caches and main-thread tables.

#include "src/level/FileShortGrid.h"
#include "src/level/FrameNameTable.h"
#include "src/level/LevelData.h"
#include "src/level/LevelFileStream.h"
#include "src/level/LevelLayer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrelmoor {

class CampaignData;

class LevelFileParser {
public:
    // The levels read keep their grids in place in bytes.
    LevelFileParser(std::shared_ptr<const unsigned char[]> bytes, size_t length)
        : mBytes(std::move(bytes)), mStream(mBytes.get(), length) {}

    // Fills the tables with what the file holds. What was wrong with it when it is damaged (cut, chunks out
    // of order), or "": the tables keep what was read up to there. A level that cannot be read logs its
    // own line.
    std::string parse();

    // Every table the level files fill, the faction, category and campaign tables too.
    static void resetAllTables();

private:
    // The frames of one "SSHT" entry by id, and their names for grid layers, made when a grid layer first
    // names the sheet.
    struct Sheet {
        std::map<int, std::string> frames;
        std::shared_ptr<const FrameNameTable> gridNames;
    };

    bool canRead() const { return !mStopped && !mStream.isExhausted(); }

    void readSprites();
    void readAnimations();
    void readTiles();
    void readUnits();
    void readFactions();
    void readCampaigns();
    // Null when the level ends the reading.
    std::unique_ptr<LevelData> readLevel(const CampaignData& campaign, bool isFirstLevel);
    void readLayer(LevelData& level, int layerPosition);
    void readSpriteLayer(LevelData& level, const std::string& sheetName);
    void readTileTypeLayer(LevelData& level, int layerPosition);
    void readUnitLayer(LevelData& level);
    void readPlacements(const LevelData& level);
    void readTileFrameLayer(LevelData& level, const std::string& sheetName);
    void readLevelLists(LevelData& level);

    // "" for an id the sheet (or a missing sheet) lacks.
    const std::string& frameName(const std::string& sheetName, int frameId) const;
    // The names a grid layer of that name shows; none but "0" for negative ids when no sheet has the name.
    std::shared_ptr<const FrameNameTable> gridNamesOf(const std::string& sheetName);

    // A grid of count cells read in place at the stream's position.
    FileShortGrid takeGrid(size_t count);

    std::shared_ptr<const unsigned char[]> mBytes;
    LevelFileStream mStream;
    std::map<std::string, Sheet> mSheets;
    std::vector<UnitPlacement> mPlacements;
    // Set by a level that cannot be read: every list and chunk ends.
    bool mStopped = false;
};

} // namespace kestrelmoor
