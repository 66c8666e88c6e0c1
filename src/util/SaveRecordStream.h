#pragma once

// The stream form of a saved class's pair: a class that fills its save record with getSaveData and takes
// it back with applySaveData writes and reads its block of a save through the record, so that the block's
// layout lives only in the record's write and read.

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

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

} // namespace kestrelmoor
