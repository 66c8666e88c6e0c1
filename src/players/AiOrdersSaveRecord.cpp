/*
 * Turns the record into the save's byte stream and back. The stream carries no field names, so
 * write and read must handle the same values in the same order and widths: order count, id
 * counter, the orders, then three key-value tables. Both take the version from the context, which
 * decides whether unit ids and the last flag bytes are present. Reading checks counts and tiles
 * while it fills the record.
 */
#include "src/players/AiOrdersSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kMostOrders = 1 << 16;
constexpr int32_t kMostClaimedValues = 1 << 20;
constexpr int32_t kMostPriorities = 1 << 20;
// The smallest order: ids, tile, radius, squad, 13 bytes of fields and the claimed-tile count.
constexpr int32_t kSmallestOrderBytes = 2 + 1 + 1 + 1 + 2 + 13 + 4;
constexpr int32_t kPriorityEntryBytes = 8;
// Record index 6 to 20 travel as bytes; 19 and 20 only from the version with all flags.
constexpr int32_t kFirstByteField = OrderRecord::kIndividual;
constexpr int32_t kLastOldByteField = 18;

// Last record index stored as a byte: with version 10 the loops run from 6 to 18 (13 bytes), from
// version 11 on to 20 (15 bytes).
int32_t lastByteField(int32_t version) {
    return version >= AiOrdersSaveRecord::kFirstVersionWithAllFlags ? OrderRecord::kFieldCount - 1
                                                                     : kLastOldByteField;
}

void writeTable(DataOutputStream* stream, const std::map<int32_t, int32_t>& table) {
    stream->writeInt(static_cast<int32_t>(table.size()));
    for (const auto& [key, value] : table) {
        stream->writeInt(key);
        stream->writeInt(value);
    }
}

bool readTable(DataInputStream* stream, std::map<int32_t, int32_t>* table) {
    const int32_t count = stream->readCount(kPriorityEntryBytes, kMostPriorities);
    table->clear();
    for (int32_t i = 0; i < count; ++i) {
        // The key needs its own statement: in a single assignment the right side, the value, would
        // be read before the subscript.
        const int32_t key = stream->readInt();
        (*table)[key] = stream->readInt();
    }
    // A negative count skips the loop and ends here as a failure. A repeated key keeps its last
    // value.
    return count >= 0 && !stream->hasFailed();
}

bool readOrder(const SaveReadContext& context, OrderRecord* order) {
    DataInputStream* stream = context.stream();
    const int32_t version = context.version();
    auto& fields = order->fields;
    fields[OrderRecord::kOrderId] = stream->readShort();
    fields[OrderRecord::kColumn] = stream->readByte();
    fields[OrderRecord::kRow] = stream->readByte();
    // Older saves hold no unit id, so the field keeps the value a new OrderRecord has.
    if (version >= AiOrdersSaveRecord::kFirstVersionWithUnitIds) {
        fields[OrderRecord::kUnitId] = stream->readShort();
    }
    fields[OrderRecord::kRadius] = stream->readByte();
    fields[OrderRecord::kSquadId] = stream->readShort();
    for (int32_t field = kFirstByteField; field <= lastByteField(version); ++field) {
        fields[static_cast<size_t>(field)] = stream->readByte();
    }
    const int32_t claimed = stream->readCount(4, kMostClaimedValues);
    // The count is of values, two per tile: three claimed tiles arrive as 6. An odd count would
    // make the pair loop below read one past the end.
    if (claimed < 0 || claimed % 2 != 0) {
        return false;
    }
    order->claimedTiles.resize(static_cast<size_t>(claimed));
    for (int32_t& value : order->claimedTiles) {
        value = stream->readInt();
    }
    if (stream->hasFailed()) {
        return false;
    }
    // The map checks wait until the stream is known to be good, so they judge values that were
    // really read.
    if (!context.isOnMapOrNone(fields[OrderRecord::kColumn], fields[OrderRecord::kRow])) {
        return false;
    }
    for (size_t i = 0; i < order->claimedTiles.size(); i += 2) {
        if (!context.isOnMap(order->claimedTiles[i], order->claimedTiles[i + 1])) {
            return false;
        }
    }
    return true;
}

} // namespace

void AiOrdersSaveRecord::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    const int32_t version = context.version();
    stream->writeInt(static_cast<int32_t>(orders.size()));
    stream->writeInt(orderIdCounter);
    for (const OrderRecord& order : orders) {
        const auto& fields = order.fields;
        stream->writeShort(fields[OrderRecord::kOrderId]);
        stream->writeByte(fields[OrderRecord::kColumn]);
        stream->writeByte(fields[OrderRecord::kRow]);
        if (version >= kFirstVersionWithUnitIds) {
            stream->writeShort(fields[OrderRecord::kUnitId]);
        }
        stream->writeByte(fields[OrderRecord::kRadius]);
        stream->writeShort(fields[OrderRecord::kSquadId]);
        for (int32_t field = kFirstByteField; field <= lastByteField(version); ++field) {
            stream->writeByte(fields[static_cast<size_t>(field)]);
        }
        stream->writeInt(static_cast<int32_t>(order.claimedTiles.size()));
        for (const int32_t value : order.claimedTiles) {
            stream->writeInt(value);
        }
    }
    writeTable(stream, templatePriorities);
    writeTable(stream, unitPriorities);
    writeTable(stream, defendPriorities);
}

bool AiOrdersSaveRecord::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    *this = AiOrdersSaveRecord();
    const int32_t count = stream->readCount(kSmallestOrderBytes, kMostOrders);
    orderIdCounter = stream->readInt();
    if (count < 0 || stream->hasFailed()) {
        return false;
    }
    orders.resize(static_cast<size_t>(count));
    for (OrderRecord& order : orders) {
        if (!readOrder(context, &order)) {
            // The orders read so far go too, so a bad order leaves no partial list.
            orders.clear();
            return false;
        }
    }
    // Same table order as in write. The chain stops at the first table that fails; orders and
    // earlier tables then stay filled, so the caller has to go by the result.
    return readTable(stream, &templatePriorities) && readTable(stream, &unitPriorities) &&
           readTable(stream, &defendPriorities);
}

} // namespace kestrelmoor
