/*
 * Writes and reads one record as the unit id, a component count and two shorts per component. Both
 * methods must keep the same order and widths, as the data carries no field names.
 */
#include "src/units/DisabledComponentsSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kMostComponents = 4096;
// A type id and an id.
constexpr int32_t kComponentBytes = 4;

} // namespace

void DisabledComponentsSaveRecord::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    stream->writeInt(unitId);
    stream->writeInt(static_cast<int32_t>(components.size()));
    for (const auto& [typeId, id] : components) {
        stream->writeShort(typeId);
        stream->writeShort(id);
    }
}

bool DisabledComponentsSaveRecord::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    unitId = stream->readInt();
    // The count is read with the size of an entry and an upper limit, so a damaged number cannot
    // drive the loop on its own.
    const int32_t count = stream->readCount(kComponentBytes, kMostComponents);
    components.clear();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t typeId = stream->readShort();
        const int32_t id = stream->readShort();
        components.emplace_back(typeId, id);
    }
    return !stream->hasFailed();
}

} // namespace kestrelmoor
