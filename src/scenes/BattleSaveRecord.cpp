#include "src/scenes/BattleSaveRecord.h"

#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

namespace {

// What a save from another device may state at most.
constexpr int32_t kMostPlayers = 16;
constexpr int32_t kMostRegistryEntries = 1 << 20;
constexpr int32_t kMostRemains = 1 << 20;
constexpr float kLargestGoldPot = 1.0e7f;
// Bytes the smallest entry of each list takes in the file.
constexpr int32_t kParticipantEntryBytes = 8;
constexpr int32_t kPlayerEntryBytes = 1;

bool isKnownFaction(int32_t factionId) {
    return FactionData::getById(factionId) != nullptr;
}

template <class Record>
void writeRecords(DataOutputStream* stream, int32_t version, const std::vector<Record>& records) {
    stream->writeInt(static_cast<int32_t>(records.size()));
    for (const Record& record : records) {
        record.write(stream, version);
    }
}

// A count, then that many records; false when the count or a record does not check out.
template <class Record>
bool readRecords(DataInputStream* stream, int32_t version, int32_t smallestSize, int32_t maximum,
                 std::vector<Record>* records) {
    const int32_t count = stream->readCount(smallestSize, maximum);
    records->clear();
    for (int32_t i = 0; i < count; ++i) {
        records->emplace_back();
        if (!records->back().read(stream, version)) {
            return false;
        }
    }
    return count >= 0;
}

} // namespace

void BattleSaveRecord::write(DataOutputStream* stream) const {
    stream->writeInt(version);
    stream->writeInt(levelId);
    stream->writeByte(gameSetup.gameMode);
    stream->writeByte(gameSetup.matchMode);
    stream->writeInt(gameSetup.faction);
    stream->writeInt(gameSetup.startGold);
    stream->writeString(winnerParticipantId);
    if (gameSetup.gameMode == GameSetup::kOnlineMatch) {
        stream->writeInt(static_cast<int32_t>(participants.size()));
        for (const auto& [participantId, factionId] : participants) {
            stream->writeString(participantId);
            stream->writeInt(factionId);
        }
    }
    stream->writeFloat(goldPot);
    stream->writeShort(resultShown ? 1 : 0);
    writeRecords(stream, version, players);
    turns.write(stream, version);
    writeUnitSection(stream, version, unitIdCounter, units);
    if (hasComputerPlayer) {
        aiOrders.write(stream, version);
        aiSquads.write(stream, version);
    }
    missions.write(stream, version);
    triggers.write(stream, version);
    if (hasScript) {
        script.write(stream, version);
    }
    recorder.write(stream, version);
    writeRecords(stream, version, disabledComponents);
    if (version >= kFirstVersionWithRemains) {
        writeRecords(stream, version, remains);
    }
    stream->writeInt(xpTotal);
    stream->writeLong(randomSeed);
}

bool BattleSaveRecord::read(DataInputStream* stream) {
    *this = BattleSaveRecord();
    version = stream->readInt();
    levelId = stream->readInt();
    gameSetup.gameMode = stream->readByte();
    gameSetup.matchMode = stream->readByte();
    gameSetup.faction = stream->readInt();
    gameSetup.startGold = stream->readInt();
    winnerParticipantId = stream->readString();
    const LevelData* level = LevelData::getLevelById(levelId);
    if (stream->hasFailed() || !level || (gameSetup.faction != -1 && !isKnownFaction(gameSetup.faction)) ||
        gameSetup.gameMode < GameSetup::kSinglePlayer || gameSetup.gameMode > GameSetup::kOnlineMatch) {
        return false;
    }
    if (gameSetup.gameMode == GameSetup::kOnlineMatch) {
        const int32_t count = stream->readCount(kParticipantEntryBytes, kMostPlayers);
        for (int32_t i = 0; i < count; ++i) {
            std::string participantId = stream->readString();
            const int32_t factionId = stream->readInt();
            participants.emplace_back(std::move(participantId), factionId);
        }
    }
    goldPot = stream->readFloat();
    resultShown = stream->readShort() == 1;
    if (stream->hasFailed() || !std::isfinite(goldPot) || goldPot < 0.0f || goldPot > kLargestGoldPot) {
        return false;
    }

    if (!readRecords(stream, version, kPlayerEntryBytes, kMostPlayers, &players) ||
        std::any_of(players.begin(), players.end(),
                    [](const PlayerSaveRecord& player) { return !isKnownFaction(player.faction); })) {
        return false;
    }
    if (!turns.read(stream, version) || static_cast<size_t>(turns.activeIndex) >= players.size()) {
        return false;
    }

    // An owner the player list lacks leaves the unit neutral; an unknown type cannot be built.
    if (!readUnitSection(stream, version, level->getWidth(), level->getHeight(), &unitIdCounter, &units) ||
        std::any_of(units.begin(), units.end(), [](const UnitSaveData& unit) {
            return !unit.isGone() && !UnitTemplate::getById(unit.templateId);
        })) {
        return false;
    }

    hasComputerPlayer = gameSetup.gameMode == GameSetup::kSinglePlayer && players.size() > 1;
    if (hasComputerPlayer && (!aiOrders.read(stream, version, level->getWidth(), level->getHeight()) ||
                              !aiSquads.read(stream, version))) {
        return false;
    }
    if (!missions.read(stream, version) || !triggers.read(stream, version)) {
        return false;
    }
    hasScript = !level->getScriptName().empty();
    if ((hasScript && !script.read(stream, version)) || !recorder.read(stream, version) ||
        !readRecords(stream, version, DisabledComponentsSaveRecord::kSmallestSize, kMostRegistryEntries,
                     &disabledComponents)) {
        return false;
    }
    if (version >= kFirstVersionWithRemains &&
        !readRecords(stream, version, UnitRemains::kSmallestSize, kMostRemains, &remains)) {
        return false;
    }
    xpTotal = stream->readInt();
    randomSeed = stream->readLong();
    return !stream->hasFailed() && xpTotal >= 0;
}

} // namespace kestrelmoor
