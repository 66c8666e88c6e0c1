#include "src/players/Player.h"

#include "gannet/base/GNArray.h"

#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Component.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/units/Unit.h"
#include "src/util/SaveRecordStream.h"

#include <algorithm>

namespace kestrelmoor {

gannet::GNObject* getPlayerObject(Player* player) { return player; }

Player::Player() = default;

Player::~Player() = default;

bool Player::init(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY, bool levelFlag) {
    if (!initWithContext(nullptr)) {
        return false;
    }
    mFaction = faction;
    mPlayerId = playerId;
    mGold = gold;
    mCamera = gannet::GNPoint(static_cast<float>(mapX), static_cast<float>(mapY));
    mLevelFlag = levelFlag;
    return true;
}

bool Player::initFromStream(DataInputStream* stream, int32_t version) {
    PlayerSaveRecord record;
    return record.read(stream, version) && initFromSaveData(record);
}

bool Player::initFromSaveData(const PlayerSaveRecord& record) {
    mPlayerId = record.playerId;
    mName = record.name;
    mGold = record.gold;
    mMatchGold = record.matchGold;
    mXp = record.xp;
    mUnitsKilled = record.unitsKilled;
    mFaction = record.faction;
    mCamera = gannet::GNPoint(record.cameraX, record.cameraY);
    mLevelFlag = record.levelFlag;
    mParticipantId = record.participantId;
    return initWithContext(nullptr);
}

void Player::save(DataOutputStream* stream, int32_t version) const {
    writeSaveRecord<PlayerSaveRecord>(*this, stream, version);
}

void Player::getSaveData(PlayerSaveRecord* record) const {
    record->playerId = mPlayerId;
    record->name = mName;
    record->gold = mGold;
    record->matchGold = mMatchGold;
    record->xp = mXp;
    record->unitsKilled = mUnitsKilled;
    record->faction = mFaction;
    record->cameraX = mCamera.x;
    record->cameraY = mCamera.y;
    record->levelFlag = mLevelFlag;
    record->participantId = mParticipantId;
}

void Player::setGold(int32_t gold) {
    mGold = gold;
    PlayerMessage set(kGoldSetEvent, gold, gold, this);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&set);
}

void Player::raiseXp(int32_t xp) {
    mXp = std::max(mXp, xp);
}

void Player::addUnit(Unit* unit) {
    if (unit && std::none_of(mUnits.begin(), mUnits.end(),
                             [unit](const gannet::GNRetained<Unit>& own) { return own.get() == unit; })) {
        mUnits.emplace_back(unit);
    }
}

void Player::removeUnit(Unit* unit) {
    const auto found = std::find_if(mUnits.begin(), mUnits.end(),
                                    [unit](const gannet::GNRetained<Unit>& own) { return own.get() == unit; });
    if (found != mUnits.end()) {
        mUnits.erase(found);
    }
}

std::vector<Unit*> Player::getUnits() const {
    std::vector<Unit*> units;
    for (const gannet::GNRetained<Unit>& unit : mUnits) {
        units.push_back(unit.get());
    }
    return units;
}

void Player::setHexMap(HexMap* map) {
    mHexMap = map;
}

HexMap* Player::getHexMap() const {
    return static_cast<HexMap*>(mHexMap.get());
}

Player* Player::getOpponent() const {
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    if (!players || (mPlayerId != 0 && mPlayerId != 1)) {
        return nullptr;
    }
    const uint32_t other = mPlayerId == 0 ? 1 : 0;
    return other < players->count() ? dynamic_cast<Player*>(players->objectAtIndex(other)) : nullptr;
}

bool Player::seesTile(int32_t column, int32_t row) const {
    return std::any_of(mSeenTiles.begin(), mSeenTiles.end(), [&](const HexTile* tile) {
        return tile->getMapPositionX() == column && tile->getMapPositionY() == row;
    });
}

bool Player::isTileInSight(const HexTile* tile) const {
    return std::find(mSeenTiles.begin(), mSeenTiles.end(), tile) != mSeenTiles.end();
}

void Player::addAircraftOutOfFuel(const Unit* aircraft) {
    if (aircraft && std::find(mAircraftOutOfFuel.begin(), mAircraftOutOfFuel.end(), aircraft->getId()) ==
                        mAircraftOutOfFuel.end()) {
        mAircraftOutOfFuel.push_back(aircraft->getId());
    }
}

void Player::removeAircraftOutOfFuel(const Unit* aircraft) {
    if (aircraft) {
        mAircraftOutOfFuel.erase(std::remove(mAircraftOutOfFuel.begin(), mAircraftOutOfFuel.end(), aircraft->getId()),
                                 mAircraftOutOfFuel.end());
    }
}

} // namespace kestrelmoor
