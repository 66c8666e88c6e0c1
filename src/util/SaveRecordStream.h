#pragma once

// The stream form of a saved class's pair: a class that fills its save record with getSaveData and takes
// it back with applySaveData writes and reads its block of a save through the record, so that the block's
// layout lives only in the record's write and read.

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

template <class Record, class Saved>
void writeSaveRecord(const Saved& saved, const SaveWriteContext& context) {
    Record record;
    saved.getSaveData(&record);
    record.write(context);
}

// The record is applied also when the read fails, as the record's read leaves it (a list cut short reads
// as empty); false then.
template <class Record, class Saved>
bool readSaveRecord(Saved& saved, const SaveReadContext& context) {
    Record record;
    const bool read = record.read(context);
    saved.applySaveData(record);
    return read;
}

// The record is applied only when it reads whole; false, nothing changed, otherwise.
template <class Record, class Saved>
bool loadSaveRecord(Saved& saved, const SaveReadContext& context) {
    Record record;
    if (!record.read(context)) {
        return false;
    }
    saved.applySaveData(record);
    return true;
}

// A list of records as a save holds it: the count, then each record.
template <class Record>
void writeRecordList(const SaveWriteContext& context, const std::vector<Record>& records) {
    context.stream()->writeInt(static_cast<int32_t>(records.size()));
    for (const Record& record : records) {
        record.write(context);
    }
}

// False when the count or a record does not check out. A stated count sizes nothing before the bytes for
// it (smallestSize a record) are known to be there.
template <class Record>
bool readRecordList(const SaveReadContext& context, int32_t smallestSize, int32_t maximum,
                    std::vector<Record>* records) {
    records->clear();
    const int32_t count = context.stream()->readCount(smallestSize, maximum);
    for (int32_t i = 0; i < count; ++i) {
        records->emplace_back();
        if (!records->back().read(context)) {
            return false;
        }
    }
    return count >= 0 && !context.stream()->hasFailed();
}

} // namespace kestrelmoor
