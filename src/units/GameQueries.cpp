/*
 * Answers questions about the battle by looking them up at each call in the shared context, the
 * current map and the static tables; the functions keep no state of their own. A failed lookup
 * ends in a fallback such as null, -1 or the neutral name, so callers test the result. The tile
 * functions build on one another, from a single step to a neighbour up to the walk along a long
 * unit's footprint.
 */
#include "src/units/GameQueries.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/util/Random.h"
#include "src/level/CampaignData.h"
#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/rules/HexGrid.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <cstdlib>

namespace kestrelmoor {

namespace {

constexpr const char* kNeutral = "Neutral";

HexTile* neighborOn(const HexMap* map, const HexTile* tile, int32_t direction) {
    int32_t column = 0;
    int32_t row = 0;
    if (!map || !tile ||
        !getHexNeighborPosition(tile->getMapPositionX(), tile->getMapPositionY(), direction, &column, &row)) {
        return nullptr;
    }
    return map->getTileAt(column, row);
}

Player* onlineLocalPlayer(gannet::GNArray* players) {
    const std::string localId = PlayerProfile::sharedInstance()->getLocalPlayerId();
    if (localId.empty()) {
        gannet::gnReportAssert("Player not logged in!?");
    }
    const std::string matchId = getGameContext()->getString("game.tbmp.match.id");
    if (matchId.empty()) {
        gannet::gnReportAssert("No TBMP match?");
    }
    mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
    for (uint32_t i = 0; i < players->count(); ++i) {
        auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
        if (!player) {
            continue;
        }
        // The player id is read from the match's participant, so a side is first looked up by its
        // participant id. A side without a participant in this match is passed over.
        const mvutil::MultiplayerParticipant* participant =
            multiplayer->getParticipant(matchId, player->getParticipantId());
        if (participant && participant->getPlayerId() == localId) {
            return player;
        }
    }
    return nullptr;
}

} // namespace

Player* getLocalPlayer() {
    Context* context = getGameContext();
    auto* players = dynamic_cast<gannet::GNArray*>(context->getObject("player.list"));
    if (!players) {
        return nullptr;
    }
    switch (context->getInt("game.mode")) {
    case kSinglePlayer:
        return players->count() > 0 ? dynamic_cast<Player*>(players->objectAtIndex(0)) : nullptr;
    case kOnlineMatch:
        return onlineLocalPlayer(players);
    default:
        gannet::gnReportAssert("Unknown/Invalid GameMode!");
        return nullptr;
    }
}

bool isUnitVisible(const Unit* unit) {
    HexMap* map = HexMap::currentMap;
    const HexTile* tile = unit && map ? map->getTileAt(unit->getColumn(), unit->getRow()) : nullptr;
    // The tile's answer comes first, so ownership by the active player does not help a unit whose
    // tile counts as unseen. A null unit or a missing current map leaves the tile null and ends
    // here too.
    if (!tile || tile->isUnseen(unit)) {
        return false;
    }
    return !unit->isInvisible() || unit->isOwnedByActivePlayer();
}

std::string getFactionName(int32_t factionId) {
    const FactionData* faction = FactionData::getById(factionId);
    return faction ? faction->name : kNeutral;
}

std::string getFactionDisplayName(int32_t factionId) {
    const FactionData* faction = FactionData::getById(factionId);
    return faction ? faction->displayName : kNeutral;
}

std::string getFactionNameOfPlayer(const Player* player) {
    return getFactionName(player ? player->getFaction() : -1);
}

std::string getFactionDisplayNameOfPlayer(const Player* player) {
    return getFactionDisplayName(player ? player->getFaction() : -1);
}

std::string getPlayerFactionTitle(const Player* player) {
    const FactionData* faction = player ? FactionData::getById(player->getFaction()) : nullptr;
    return faction ? faction->displayName : std::string();
}

int32_t getFactionIdByName(const std::string& name) {
    for (const auto& [id, faction] : FactionData::getAll()) {
        if (faction.name == name) {
            return id;
        }
    }
    return -1;
}

int32_t getNextLevelId(int32_t levelId) {
    const LevelData* level = LevelData::getLevelById(levelId);
    if (!level) {
        return -1;
    }
    const CampaignData* campaign = CampaignData::getById(level->getCampaignId());
    if (!campaign) {
        return -1;
    }
    const std::vector<int>& levels = campaign->levelIds;
    // With levels 4, 7 and 9, level 7 gives 9, while 9 as the last goes on to the next campaign. A
    // level that its campaign does not list goes there too.
    const auto found = std::find(levels.begin(), levels.end(), levelId);
    if (found != levels.end() && found + 1 != levels.end()) {
        return *(found + 1);
    }
    const CampaignData* following = CampaignData::getById(CampaignData::getNextCampaignId(campaign->id));
    return following && !following->levelIds.empty() ? following->levelIds.front() : -1;
}

std::vector<HexTile*> getNeighbourTiles(const HexTile* tile, const HexMap* map) {
    std::vector<HexTile*> tiles;
    if (!tile || !map) {
        return tiles;
    }
    // Missing neighbours leave no gap, so an index in the result is not a direction; a tile at the
    // map's edge gives a shorter list.
    for (const int32_t direction : kHexUpperRowFirst) {
        if (HexTile* neighbour = neighborOn(map, tile, direction)) {
            tiles.push_back(neighbour);
        }
    }
    return tiles;
}

// Walks from the unit's tile, one step per unit of radius, and stops early at the last tile that
// exists. Radius 1 gives the direct neighbour, radius 0 the unit's own tile. Null also when the
// unit has no tile.
HexTile* getFootprintEnd(const Unit* unit, int32_t direction) {
    if (!unit || unit->getFootprintSize() < 2 || unit->getFootprintRadius() < 0) {
        return nullptr;
    }
    HexTile* end = unit->getTile();
    for (int32_t step = 0; end && step < unit->getFootprintRadius(); ++step) {
        HexTile* next = end->getNeighbor(direction);
        if (!next) {
            break;
        }
        end = next;
    }
    return end;
}

std::vector<HexTile*> getSurroundingTiles(const Unit* unit, const HexMap* map) {
    std::vector<HexTile*> tiles;
    if (!unit) {
        return tiles;
    }
    if (unit->getFootprintSize() < 2) {
        return getNeighbourTiles(unit->getTile(), map);
    }
    // The footprint's line: (first, second) directions by the unit's facing.
    constexpr int32_t kLineDirections[6][2] = {{4, 1}, {3, 0}, {2, 5}, {1, 4}, {0, 3}, {5, 2}};
    // Each pair holds opposite directions, three apart. Facing 0 gives first 4 and second 1, so
    // the walk starts at the far end in direction 1 and runs in direction 4. A facing outside 0 to
    // 5 falls back to 0 and 3.
    const int32_t facing = unit->getFacing();
    const int32_t first = facing >= 0 && facing < 6 ? kLineDirections[facing][0] : 0;
    const int32_t second = facing >= 0 && facing < 6 ? kLineDirections[facing][1] : 3;
    HexTile* start = getFootprintEnd(unit, second);
    HexTile* end = getFootprintEnd(unit, first);
    const auto add = [&tiles](HexTile* tile) {
        if (tile) {
            tiles.push_back(tile);
        }
    };
    // Each footprint tile adds its four side neighbours and the two ends add one more beyond the
    // line, so three tiles give up to 3 * 4 + 2 = 14 entries. The end tile is still handled before
    // the walk stops. A null start, for a unit without a tile, gives an empty list.
    for (HexTile* tile = start; tile; tile = tile == end ? nullptr : neighborOn(map, tile, first)) {
        if (tile == start) {
            add(neighborOn(map, tile, second));
        }
        for (int32_t direction = 0; direction < 6; ++direction) {
            if (direction != first && direction != second) {
                add(neighborOn(map, tile, direction));
            }
        }
        if (tile == end) {
            add(neighborOn(map, tile, first));
        }
    }
    return tiles;
}

bool isJsonFileName(const std::string& name) {
    // Looks for the text anywhere and minds case: "a.json.bak" counts, "a.JSON" does not.
    return name.find(".json") != std::string::npos;
}

int32_t positiveModulo(int32_t a, int32_t b) {
    if (b == 0) {
        return a;
    }
    if (b == -1) {
        return 0;
    }
    // C++ gives the remainder the sign of a, so a negative one is raised by |b|: for a = -7 and b
    // = 3, -1 becomes 2. 64 bits are needed because |b| of the smallest int32_t does not fit in
    // 32.
    const int64_t remainder = static_cast<int64_t>(a) % b;
    return static_cast<int32_t>(remainder < 0 ? remainder + std::llabs(static_cast<int64_t>(b)) : remainder);
}

uint64_t getRandomSeed() {
    return mvutil::getRandomSeed(mvutil::defaultRandom());
}

void setRandomSeed(uint64_t seed) {
    mvutil::setRandomSeed(mvutil::defaultRandom(), seed);
}

} // namespace kestrelmoor
