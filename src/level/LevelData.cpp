/*
 * Reads level files into the global tables and answers questions about single levels. The file
 * loaders and loadData both hand a shared byte buffer to LevelFileParser, which fills the tables;
 * the levels' grids go on reading from that buffer. Lookups by id scan the level list in the order
 * read.
 */
#include "src/level/LevelData.h"

#include "gannet/support/GNLog.h"
#include "service/util/ReadFileData.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelFileParser.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitTemplate.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kestrelmoor {

LevelData::~LevelData() = default;

std::vector<std::unique_ptr<LevelData>>& LevelData::levels() {
    static std::vector<std::unique_ptr<LevelData>> levelList;
    return levelList;
}

void LevelData::loadFile(const std::string& path) {
    int64_t size = 0;
    std::string problem;
    // Quiet: a missing level file simply loads nothing.
    std::unique_ptr<unsigned char[]> bytes = mvutil::readFileData(path, &size, true, kMaxFileSize, &problem);
    // No bytes and no problem text means there was nothing to load; only a real read failure is
    // logged.
    if (!bytes) {
        if (!problem.empty()) {
            gannet::gnLogError("Level data: cannot read %s: %s", path.c_str(), problem.c_str());
        }
        return;
    }
    // The levels keep their grids in these bytes.
    problem = LevelFileParser(std::shared_ptr<const unsigned char[]>(std::move(bytes)), static_cast<size_t>(size))
                  .parse();
    if (!problem.empty()) {
        gannet::gnLogError("Level data: %s is damaged: %s", path.c_str(), problem.c_str());
    }
}

std::string LevelData::loadData(const unsigned char* bytes, size_t length) {
    // The grids outlive this call, so they need a buffer they can share rather than the caller's
    // bytes. Length 0 still allocates one byte and skips the copy.
    std::shared_ptr<unsigned char[]> copy(new unsigned char[length > 0 ? length : 1]);
    if (length > 0) {
        std::memcpy(copy.get(), bytes, length);
    }
    return LevelFileParser(std::move(copy), length).parse();
}

void LevelData::loadLevelFile() {
    loadFile("data/level.dat");
}

void LevelData::loadAnimationFile() {
    loadFile("data/level_animations.dat");
}

void LevelData::loadUnitFile() {
    loadFile("data/level_units.dat");
}

void LevelData::loadTileFile() {
    loadFile("data/level_tiles.dat");
}

const LevelData* LevelData::getLevelById(int id) {
    for (const auto& level : levels()) {
        if (level->mId == id) {
            return level.get();
        }
    }
    return nullptr;
}

int LevelData::getLevelCount() {
    return static_cast<int>(levels().size());
}

// Destroys the levels and frees the list's storage, so every pointer from getLevelById must be
// dropped first.
void LevelData::unloadAll() {
    std::vector<std::unique_ptr<LevelData>>().swap(levels());
    UnitTemplate::purgeAll();
    TileTemplate::purgeAll();
}

void LevelData::resetAllTablesForTesting() {
    LevelFileParser::resetAllTables();
}

void LevelData::dropScriptForTesting(int id) {
    // Goes through the whole list, since an id may have been read more than once.
    for (const auto& level : levels()) {
        if (level->mId == id) {
            level->mScriptName.clear();
        }
    }
}

bool LevelData::isInside(int column, int row) const {
    return column >= 0 && column < mWidth && row >= 0 && row < mHeight;
}

int LevelData::getTileType(int column, int row) const {
    if (!isInside(column, row) || mTileTypes.empty()) {
        return 0;
    }
    // Cells are unsigned 16-bit values, so the result runs from 0 to 65535 and is never negative.
    // In a map 10 high, column 2, row 3 is cell 23.
    return mTileTypes[cellIndex(column, row)];
}

int LevelData::getOverlayLayer(int column, int row) const {
    // The grid stays empty until some tile is marked, so this check must come before the indexing.
    if (!isInside(column, row) || mOverlayGrid.empty()) {
        return -1;
    }
    return mOverlayGrid[cellIndex(column, row)];
}

bool LevelData::isTutorial() const {
    return std::any_of(mTags.begin(), mTags.end(), [](int tag) { return tag == 0 || tag == 1; });
}

// False as well when the campaign is unknown or has no levels; back() needs the emptiness check
// before it.
bool LevelData::isLastLevelOfCampaign() const {
    const CampaignData* campaign = CampaignData::getById(mCampaignId);
    return campaign && !campaign->levelIds.empty() && campaign->levelIds.back() == mId;
}

} // namespace kestrelmoor
