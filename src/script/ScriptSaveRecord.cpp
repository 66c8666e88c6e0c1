#include "src/script/ScriptSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

void ScriptSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeString(storedState);
}

bool ScriptSaveRecord::read(DataInputStream* stream, int32_t version) {
    (void)version;
    storedState = stream->readString();
    return !stream->hasFailed();
}

} // namespace kestrelmoor
