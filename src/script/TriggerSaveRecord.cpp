/*
 * Stores the battle's trigger list in a save and restores it. Each record goes out as type, six
 * parameters, two names and a stop flag behind a leading count, and reading consumes the same
 * fields in the same order, so the two methods must change together. A read ends with either the
 * complete list or an empty one.
 */
#include "src/script/TriggerSaveRecord.h"

#include "src/util/ScriptSaveLimits.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <utility>

namespace kestrelmoor {

namespace {

// Type, six parameters, two empty names and the stop flag.
constexpr int32_t kSmallestTriggerBytes = 4 * 10;
// Far above what a script adds (an area trigger of radius 100 is some 30,000 records).
constexpr int32_t kMostTriggers = 200000;

} // namespace

void TriggerSaveRecord::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    stream->writeInt(static_cast<int32_t>(triggers.size()));
    for (const TriggerData& trigger : triggers) {
        stream->writeInt(trigger.type);
        for (const int param : trigger.params) {
            stream->writeInt(param);
        }
        stream->writeString(trigger.callbackName);
        stream->writeString(trigger.triggerName);
        stream->writeInt(trigger.stopsUnit ? 1 : 0);
    }
}

bool TriggerSaveRecord::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    triggers.clear();
    const int32_t count = stream->readCount(kSmallestTriggerBytes, kMostTriggers);
    for (int32_t i = 0; i < count && !stream->hasFailed(); ++i) {
        const int32_t type = stream->readInt();
        int32_t params[6];
        for (int32_t& param : params) {
            param = stream->readInt();
        }
        std::string callbackName = stream->readString(static_cast<int32_t>(kMostFunctionNameBytes));
        std::string triggerName = stream->readString(kMostScriptTextBytes);
        // Only 1 sets the flag; any other number reads as false.
        const bool stopsUnit = stream->readInt() == 1;
        // A bad record ends the loop with fewer records than count, which the comparison below
        // turns into a failure. Type 40 still passes, 41 does not.
        if (type < 0 || type > kLastTriggerType || !isSavedFunctionName(callbackName)) {
            break;
        }
        triggers.emplace_back(type, params[0], params[1], params[2], params[3], params[4], params[5],
                              std::move(callbackName), std::move(triggerName), stopsUnit);
    }
    // The loop tests the stream before a record, not after it, so a failure inside the last one
    // shows up only here.
    if (stream->hasFailed() || static_cast<int32_t>(triggers.size()) != count) {
        triggers.clear();
        return false;
    }
    return true;
}

} // namespace kestrelmoor
