#include "src/players/AiOrdersSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kMostOrders = 1 << 16;

} // namespace

void AiOrdersSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeIntList(orders);
}

bool AiOrdersSaveRecord::read(DataInputStream* stream, int32_t version) {
    (void)version;
    return stream->readIntList(kMostOrders, &orders);
}

} // namespace kestrelmoor
