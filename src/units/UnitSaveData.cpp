/*
 * Turns unit records into a flat byte stream and back. Fields carry no tags or lengths of their
 * own, so writer and reader must name the same fields with the same widths in the same order. A
 * section puts the entry count and the id counter in front of its records. Reading a section
 * checks each record as it arrives and gives up at the first one that is cut short, repeats an id
 * or names a tile off the map.
 */
#include "src/units/UnitSaveData.h"

#include "gannet/support/GNLog.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <algorithm>
#include <set>

namespace kestrelmoor {

namespace {

// More entries than any battle holds; a stated count above it is a broken file.
constexpr int32_t kMostRegistryEntries = 1 << 20;

// The count and each value take one byte, so both must fit in one: the list 1, 3 becomes the bytes
// 2, 1, 3.
void writeByteList(DataOutputStream* stream, const std::vector<int32_t>& values) {
    stream->writeByte(static_cast<int32_t>(values.size()));
    for (const int32_t value : values) {
        stream->writeByte(value);
    }
}

// The list is cleared even when reading then fails. A count of one byte keeps the loop short, so
// the stream is asked for failure once at the end and not at each value.
bool readByteList(DataInputStream* stream, std::vector<int32_t>* values) {
    const int count = stream->readByte();
    values->clear();
    if (count < 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        values->push_back(stream->readByte());
    }
    return !stream->hasFailed();
}

} // namespace

// The order of the tests matters: a gone or loaded unit may hold any column and row, so these are
// looked at only for a living unit with transporterId -1.
bool UnitSaveData::standsOnMap(const SaveReadContext& context) const {
    return isGone() || transporterId != -1 || context.isOnMap(column, row);
}

// A gone unit passes whatever its tiles say. A loaded one passes the place test but still has its
// sonar and reinforcement tiles checked.
bool UnitSaveData::namesTilesOnMap(const SaveReadContext& context) const {
    if (isGone()) {
        return true;
    }
    if (!standsOnMap(context)) {
        return false;
    }
    // Goes through the list in pairs; a pair that names no tile is accepted, as write stores one
    // for an empty contact.
    for (size_t i = 0; i + 1 < sonarPingTiles.size(); i += 2) {
        if (!context.isOnMapOrNone(sonarPingTiles[i], sonarPingTiles[i + 1])) {
            return false;
        }
    }
    return context.isOnMapOrNone(reinforcementStartColumn, reinforcementStartRow) &&
           context.isOnMapOrNone(reinforcementTargetColumn, reinforcementTargetRow);
}

// The order of these calls is the file format. Up to the reinforcement tiles a record with empty
// lists takes 54 bytes, the value of kSmallestSize; version 9 adds 12 bytes and version 10 one
// more, which makes 66 and 67. A field added without a version test would make older saves
// unreadable and change that size.
void writeUnitSaveData(const SaveWriteContext& context, const UnitSaveData& record) {
    DataOutputStream* stream = context.stream();
    const int32_t version = context.version();
    stream->writeInt(record.unitId);
    stream->writeByte(record.templateId);
    stream->writeByte(record.playerId);
    stream->writeInt(record.health);
    stream->writeByte(record.fuel);
    stream->writeByte(record.ammo);
    stream->writeByte(record.supplyLoad);
    stream->writeInt(record.transporterId);
    stream->writeByte(record.fortified);
    stream->writeByte(record.camouflaged);
    stream->writeShort(record.kills);
    stream->writeByte(record.column);
    stream->writeByte(record.row);
    stream->writeByte(record.rotation);
    stream->writeByte(record.actionPoints);
    stream->writeByte(record.attacksLeft);
    stream->writeByte(record.planeTurns);
    stream->writeByte(record.unloadsThisTurn);
    stream->writeInt(record.savedValue);
    stream->writeShort(record.squadId);
    stream->writeByte(record.reserved1);
    stream->writeByte(record.reserved2);
    writeByteList(stream, record.discoveredByPlayerIds);
    writeByteList(stream, record.excludedReinforcements);
    stream->writeByte(record.reserved3);
    stream->writeByte(record.reserved4);
    stream->writeByte(record.reserved5);
    stream->writeByte(record.sonarContactTurnsLeft);
    // Counts single values, not tiles: three contact tiles are stated as 6 and followed by 12
    // bytes.
    stream->writeShort(static_cast<int32_t>(record.sonarPingTiles.size()));
    for (const int32_t value : record.sonarPingTiles) {
        stream->writeShort(value);
    }
    stream->writeByte(record.mineRevealed);
    stream->writeInt(record.ownerIndex);
    stream->writeByte(record.landed);
    stream->writeByte(record.reinforcementStartColumn);
    stream->writeByte(record.reinforcementStartRow);
    stream->writeByte(record.reinforcementTargetColumn);
    stream->writeByte(record.reinforcementTargetRow);
    // The reader makes the same test on the version of the save, so both must use the same
    // constant.
    if (version >= UnitSaveData::kFirstVersionWithDrawable) {
        stream->writeFloat(record.drawableValue);
        stream->writeInt(record.drawableInt1);
        stream->writeInt(record.drawableInt2);
    }
    if (version >= UnitSaveData::kFirstVersionWithAttackedThisTurn) {
        stream->writeByte(record.attackedThisTurn ? 1 : 0);
    }
}

// The record is reset first, so nothing of its former content survives and fields that an older
// version lacks keep their defaults. After a false result the fields are only partly filled and
// must not be used.
bool readUnitSaveData(const SaveReadContext& context, UnitSaveData* record) {
    DataInputStream* stream = context.stream();
    const int32_t version = context.version();
    *record = UnitSaveData();
    record->unitId = stream->readInt();
    record->templateId = stream->readByte();
    record->playerId = stream->readByte();
    record->health = stream->readInt();
    record->fuel = stream->readByte();
    record->ammo = stream->readByte();
    record->supplyLoad = stream->readByte();
    record->transporterId = stream->readInt();
    record->fortified = stream->readByte();
    record->camouflaged = stream->readByte();
    record->kills = stream->readShort();
    record->column = stream->readByte();
    record->row = stream->readByte();
    record->rotation = stream->readByte();
    record->actionPoints = stream->readByte();
    record->attacksLeft = stream->readByte();
    record->planeTurns = stream->readByte();
    record->unloadsThisTurn = stream->readByte();
    record->savedValue = stream->readInt();
    record->squadId = stream->readShort();
    record->reserved1 = stream->readByte();
    record->reserved2 = stream->readByte();
    // The first list has to be read before the second because they follow each other in the
    // stream. A bad count leaves the start of everything behind it unknown, so reading stops here.
    if (!readByteList(stream, &record->discoveredByPlayerIds) ||
        !readByteList(stream, &record->excludedReinforcements)) {
        return false;
    }
    record->reserved3 = stream->readByte();
    record->reserved4 = stream->readByte();
    record->reserved5 = stream->readByte();
    record->sonarContactTurnsLeft = stream->readByte();
    const int pingCount = stream->readShort();
    if (pingCount < 0) {
        return false;
    }
    // A short can state up to 32767 values, so this loop also ends as soon as the stream fails and
    // does not fill the list with values that were never there.
    for (int i = 0; i < pingCount && !stream->hasFailed(); ++i) {
        record->sonarPingTiles.push_back(stream->readShort());
    }
    // Tiles come in pairs; a lone column names none.
    if (record->sonarPingTiles.size() % 2 != 0) {
        record->sonarPingTiles.pop_back();
    }
    record->mineRevealed = stream->readByte();
    record->ownerIndex = stream->readInt();
    record->landed = stream->readByte();
    record->reinforcementStartColumn = stream->readByte();
    record->reinforcementStartRow = stream->readByte();
    record->reinforcementTargetColumn = stream->readByte();
    record->reinforcementTargetRow = stream->readByte();
    // A version 8 save goes past both blocks and leaves the drawable values at 0 and
    // attackedThisTurn false.
    if (version >= UnitSaveData::kFirstVersionWithDrawable) {
        record->drawableValue = stream->readFloat();
        record->drawableInt1 = stream->readInt();
        record->drawableInt2 = stream->readInt();
    }
    if (version >= UnitSaveData::kFirstVersionWithAttackedThisTurn) {
        // Only a stored 1 counts as true; another value reads as false.
        record->attackedThisTurn = stream->readByte() == 1;
    }
    // The plain fields above are not checked one by one, so this relies on the stream still
    // reporting an earlier failure.
    return !stream->hasFailed();
}

// The records are written in the order given, without sorting or checking. The reader needs each
// id to be unique but does not test for ascending order.
void writeUnitSection(const SaveWriteContext& context, int32_t unitIdCounter,
                      const std::vector<UnitSaveData>& records) {
    context.stream()->writeInt(static_cast<int32_t>(records.size()));
    context.stream()->writeInt(unitIdCounter);
    for (const UnitSaveData& record : records) {
        writeUnitSaveData(context, record);
    }
}

// On failure unitIdCounter stays untouched, while records may hold the entries read so far, so a
// caller should drop them. A count of 0 is valid and gives an empty list with the stored counter.
bool readUnitSection(const SaveReadContext& context, int32_t* unitIdCounter, std::vector<UnitSaveData>* records) {
    DataInputStream* stream = context.stream();
    records->clear();
    // The smallest record size and the upper limit go into readCount so that a false count is
    // refused before the list is resized to it.
    const int32_t count = stream->readCount(UnitSaveData::kSmallestSize, kMostRegistryEntries);
    // The stored counter is only a lower bound: with 40 in the file and records 12 and 57, the
    // caller gets 57.
    int32_t counter = stream->readInt();
    if (count < 0 || stream->hasFailed()) {
        gannet::gnLogError("UnitSaveData: the unit section states no readable entry count");
        return false;
    }
    std::set<int32_t> ids;
    records->resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        UnitSaveData& record = (*records)[static_cast<size_t>(i)];
        if (!readUnitSaveData(context, &record)) {
            gannet::gnLogError("UnitSaveData: record %d of %d does not read", i, count);
            return false;
        }
        // The insertion reports false when the id is already in the set, so the later of two equal
        // ids is the one named in the log.
        if (!ids.insert(record.unitId).second) {
            gannet::gnLogError("UnitSaveData: record %d repeats unit id %d", i, record.unitId);
            return false;
        }
        // namesTilesOnMap repeats this test. Asking first gives a wrong unit position its own log
        // line, so a failure further down can only come from a sonar or reinforcement tile.
        if (!record.standsOnMap(context)) {
            gannet::gnLogError("UnitSaveData: record %d (unit %d) stands off the map at (%d, %d)", i,
                               record.unitId, record.column, record.row);
            return false;
        }
        if (!record.namesTilesOnMap(context)) {
            gannet::gnLogError("UnitSaveData: record %d (unit %d) names a sonar or reinforcement tile off the map",
                               i, record.unitId);
            return false;
        }
        // A new unit must not take an id that a record holds.
        counter = std::max(counter, record.unitId);
    }
    *unitIdCounter = counter;
    return true;
}

} // namespace kestrelmoor
