#include "src/units/DisabledComponentsSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kMostComponents = 4096;
// A type id and an id.
constexpr int32_t kComponentBytes = 4;

} // namespace

void DisabledComponentsSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeInt(unitId);
    stream->writeInt(static_cast<int32_t>(components.size()));
    for (const auto& [typeId, id] : components) {
        stream->writeShort(typeId);
        stream->writeShort(id);
    }
}

bool DisabledComponentsSaveRecord::read(DataInputStream* stream, int32_t version) {
    (void)version;
    unitId = stream->readInt();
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
