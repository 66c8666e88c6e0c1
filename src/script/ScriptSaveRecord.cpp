/*
 * Writes and reads the script's part of a save: a count with text and number pairs, then, for
 * versions below kFirstVersionWithoutDeferredCalls, a second such list of deferred calls. The two
 * methods must keep the same field order and version test, or reading drifts out of step. A read
 * that fails leaves the record empty and returns false.
 */
#include "src/script/ScriptSaveRecord.h"

#include "src/util/ScriptSaveLimits.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

namespace kestrelmoor {

namespace {

// An empty text and an int.
constexpr int32_t kSmallestEntryBytes = 8;
constexpr int32_t kMostStoredValues = 1000000;
constexpr int32_t kMostDeferredCalls = 100000;

} // namespace

void ScriptSaveRecord::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    const int32_t version = context.version();
    stream->writeInt(static_cast<int32_t>(storedValues.size()));
    for (const auto& [key, value] : storedValues) {
        stream->writeString(key);
        stream->writeInt(value);
    }
    if (version < kFirstVersionWithoutDeferredCalls) {
        stream->writeInt(static_cast<int32_t>(deferredCalls.size()));
        for (const auto& [name, playerIndex] : deferredCalls) {
            stream->writeString(name);
            stream->writeInt(playerIndex);
        }
    }
}

bool ScriptSaveRecord::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    const int32_t version = context.version();
    storedValues.clear();
    deferredCalls.clear();
    const int32_t values = stream->readCount(kSmallestEntryBytes, kMostStoredValues);
    for (int32_t i = 0; i < values && !stream->hasFailed(); ++i) {
        // Read into a local first, so the text comes off the stream before the number; as
        // arguments of one call their order would be unspecified.
        std::string key = stream->readString(kMostScriptTextBytes);
        const int32_t value = stream->readInt();
        storedValues.emplace(std::move(key), value);
    }
    bool namesCheckOut = true;
    if (!stream->hasFailed() && version < kFirstVersionWithoutDeferredCalls) {
        const int32_t calls = stream->readCount(kSmallestEntryBytes, kMostDeferredCalls);
        for (int32_t i = 0; i < calls && !stream->hasFailed() && namesCheckOut; ++i) {
            std::string name = stream->readString(static_cast<int32_t>(kMostFunctionNameBytes));
            const int32_t playerIndex = stream->readInt();
            // Checked before the move below takes the name's text. A rejected name is still
            // appended, but it ends the loop and the final clearing removes it.
            namesCheckOut = isSavedFunctionName(name);
            deferredCalls.emplace_back(std::move(name), playerIndex);
        }
    }
    // Also catches a failure in the last entry, which the loops store before testing the stream
    // again.
    if (stream->hasFailed() || !namesCheckOut) {
        storedValues.clear();
        deferredCalls.clear();
        return false;
    }
    return true;
}

} // namespace kestrelmoor
