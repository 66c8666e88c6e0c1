/*
 * Turns a battle record into bytes and back, field by field in one fixed order, so write and read
 * must change together. Several blocks depend on what comes before them: the game mode decides on
 * the participants, the mode and the number of players on the computer's blocks, the level on the
 * script's block and the version on the unit remains. Reading stops at the first section that
 * fails, leaves the reason in refusal and returns false; the battle itself is not touched here.
 */
#include "src/scenes/BattleSaveRecord.h"

#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"
#include "src/util/SaveRecordStream.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrelmoor {

namespace {

// What a save from another device may state at most.
constexpr int32_t kMostPlayers = 16;
constexpr int32_t kMostRegistryEntries = 1 << 20;
constexpr int32_t kMostRemains = 1 << 20;
// Together with the finiteness check in read, this bound keeps a freshly loaded pot convertible to
// int32_t, as the end of an online match does: 10,000,000 lies well below 2,147,483,647.
constexpr float kLargestGoldPot = 1.0e7f;
// Bytes the smallest entry of each list takes in the file.
constexpr int32_t kParticipantEntryBytes = 8;
constexpr int32_t kPlayerEntryBytes = 1;

// Asked for the setup's faction and for the faction of each player read.
bool isKnownFaction(int32_t factionId) {
    return FactionData::getById(factionId) != nullptr;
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
    // Tied to the mode written above, since read asks the same question before it expects a
    // participant count.
    if (gameSetup.gameMode == GameSetup::kOnlineMatch) {
        stream->writeInt(static_cast<int32_t>(participants.size()));
        for (const auto& [participantId, factionId] : participants) {
            stream->writeString(participantId);
            stream->writeInt(factionId);
        }
    }
    stream->writeFloat(goldPot);
    // Written as 1 or 0; read takes exactly 1 as true, so another value counts as false.
    stream->writeShort(resultShown ? 1 : 0);
    const SaveWriteContext context(stream, version);
    writeRecordList(context, players);
    turns.write(context);
    writeUnitSection(context, unitIdCounter, units);
    // The file holds no flag for these two blocks. read works it out from the mode and the number
    // of players, so hasComputerPlayer must follow the same rule here, or the blocks after it
    // would be read from the wrong place.
    if (hasComputerPlayer) {
        aiOrders.write(context);
        aiSquads.write(context);
    }
    missions.write(context);
    triggers.write(context);
    // Likewise without a flag in the file: read expects this block exactly when the level names a
    // script.
    if (hasScript) {
        script.write(context);
    }
    recorder.write(context);
    writeRecordList(context, disabledComponents);
    // A save written as version 9 goes from the disabled components straight to xpTotal.
    if (version >= kFirstVersionWithRemains) {
        writeRecordList(context, remains);
    }
    stream->writeInt(xpTotal);
    stream->writeLong(randomSeed);
}

bool BattleSaveRecord::read(DataInputStream* stream) {
    *this = BattleSaveRecord();
    // The section read last decides the reason: a stream that ran short, or a value that is wrong.
    auto refuse = [this, stream](const char* section) {
        // A failed stream is named as the reason first, because a value taken from it says nothing
        // about the file.
        refusal = std::string(section) + (stream->hasFailed() ? ": the file ends inside it or a size in it is too large"
                                                             : ": a value does not check out");
        return false;
    };
    version = stream->readInt();
    if (stream->hasFailed()) {
        return refuse("head");
    }
    // Checked before the next field, as the layout of what follows depends on the version.
    // Versions 1 to kSaveVersion pass.
    if (version > kSaveVersion || version < 1) {
        refusal = "head: format version " + std::to_string(version) +
                  (version > kSaveVersion ? " is newer than this game's " + std::to_string(kSaveVersion)
                                          : " is unknown");
        return false;
    }
    levelId = stream->readInt();
    gameSetup.gameMode = stream->readByte();
    gameSetup.matchMode = stream->readByte();
    gameSetup.faction = stream->readInt();
    gameSetup.startGold = stream->readInt();
    winnerParticipantId = stream->readString();
    const LevelData* level = LevelData::getLevelById(levelId);
    // The missing level gets its own message only when the id was really read. A failed stream
    // falls through to the next check, and past that one level cannot be null, which the map size
    // and script name below rely on.
    if (!stream->hasFailed() && !level) {
        refusal = "head: no level has the id " + std::to_string(levelId);
        return false;
    }
    // A faction of -1 passes without a lookup. The modes are tested as a range, so kSinglePlayer
    // must stay the smallest and kOnlineMatch the largest.
    if (stream->hasFailed() || (gameSetup.faction != -1 && !isKnownFaction(gameSetup.faction)) ||
        gameSetup.gameMode < GameSetup::kSinglePlayer || gameSetup.gameMode > GameSetup::kOnlineMatch) {
        return refuse("head");
    }
    if (gameSetup.gameMode == GameSetup::kOnlineMatch) {
        const int32_t count = stream->readCount(kParticipantEntryBytes, kMostPlayers);
        for (int32_t i = 0; i < count; ++i) {
            std::string participantId = stream->readString();
            const int32_t factionId = stream->readInt();
            participants.emplace_back(std::move(participantId), factionId);
        }
        if (stream->hasFailed()) {
            return refuse("participants");
        }
    }
    goldPot = stream->readFloat();
    resultShown = stream->readShort() == 1;
    // NaN compares false with everything and would slip through both bounds, hence the finiteness
    // test. 0 and the largest pot itself are accepted.
    if (stream->hasFailed() || !std::isfinite(goldPot) || goldPot < 0.0f || goldPot > kLargestGoldPot) {
        return refuse("gold pot");
    }

    // Every block from here on reads through the context, every tile it names checked against the level's map.
    const SaveReadContext context(stream, version, level->getWidth(), level->getHeight());
    if (!readRecordList(context, kPlayerEntryBytes, kMostPlayers, &players) ||
        std::any_of(players.begin(), players.end(),
                    [](const PlayerSaveRecord& player) { return !isKnownFaction(player.faction); })) {
        return refuse("players");
    }
    // The cast turns a negative index into a huge number, so one comparison covers both ends. With
    // two players 0 and 1 pass; with an empty list nothing does, so a record that was read has at
    // least one player.
    if (!turns.read(context) || static_cast<size_t>(turns.activeIndex) >= players.size()) {
        return refuse("turns");
    }

    // An owner the player list lacks leaves the unit neutral; an unknown type cannot be built.
    if (!readUnitSection(context, &unitIdCounter, &units) ||
        std::any_of(units.begin(), units.end(), [](const UnitSaveData& unit) {
            // A registry entry whose unit is gone needs no known type, since no unit is built from
            // it.
            return !unit.isGone() && !UnitTemplate::getById(unit.templateId);
        })) {
        return refuse("units");
    }

    // Worked out rather than read: a single-player battle with one player has no computer blocks
    // in its file.
    hasComputerPlayer = gameSetup.gameMode == GameSetup::kSinglePlayer && players.size() > 1;
    if (hasComputerPlayer && !aiOrders.read(context)) {
        return refuse("computer orders");
    }
    if (hasComputerPlayer && !aiSquads.read(context)) {
        return refuse("computer squads");
    }
    if (!missions.read(context)) {
        return refuse("missions");
    }
    if (!triggers.read(context)) {
        return refuse("triggers");
    }
    hasScript = !level->getScriptName().empty();
    if (hasScript && !script.read(context)) {
        return refuse("script values");
    }
    if (!recorder.read(context)) {
        return refuse("recorded actions");
    }
    if (!readRecordList(context, DisabledComponentsSaveRecord::kSmallestSize, kMostRegistryEntries,
                     &disabledComponents)) {
        return refuse("disabled components");
    }
    if (version >= kFirstVersionWithRemains &&
        !readRecordList(context, UnitRemains::kSmallestSize, kMostRemains, &remains)) {
        return refuse("unit remains");
    }
    xpTotal = stream->readInt();
    randomSeed = stream->readLong();
    if (stream->hasFailed() || xpTotal < 0) {
        return refuse("tail");
    }
    // Bytes left over mean that the fields and the file do not match, even though each value
    // passed its own check.
    if (const int64_t left = stream->bytesLeft(); left > 0) {
        refusal = "tail: " + std::to_string(left) + " bytes follow the end of the save";
        return false;
    }
    return true;
}

} // namespace kestrelmoor
