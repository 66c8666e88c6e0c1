/*
 * Turns the plain mission records into the bytes of the battle save and back. The block is the
 * medal reward, a mission count, then the missions one after another, and each read takes the
 * fields in the order and width its write gave them. No field carries a marker, so a change to one
 * side must be matched on the other.
 */
#include "src/hud/MissionSaveRecord.h"

#include "src/util/ScriptSaveLimits.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <algorithm>
#include <limits>

namespace kestrelmoor {

namespace {

// Id, status, progress, maximum, xp, rank, an empty key and no parameters.
constexpr int32_t kSmallestMissionBytes = 4 + 1 + 2 + 2 + 4 + 1 + 4 + 1;
constexpr int32_t kMostMissions = 100000;

// Holds a value at the ends of the 16-bit range instead of letting it wrap: 40000 becomes 32767,
// where a plain cut to 16 bits would read back as -25536.
int clampTo16(int32_t value) {
    return std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

} // namespace

void ScriptMissionSaveRecord::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    stream->writeInt(id);
    stream->writeByte(std::clamp<int32_t>(status, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()));
    stream->writeShort(clampTo16(progress));
    stream->writeShort(clampTo16(maxProgress));
    stream->writeInt(xp);
    stream->writeByte(primary ? 1 : 0);
    stream->writeString(textKey);
    const size_t count = std::min(textParameters.size(), kMostTextParameters);
    stream->writeByte(static_cast<int>(count));
    auto parameter = textParameters.begin();
    for (size_t i = 0; i < count; ++i, ++parameter) {
        stream->writeString(parameter->first);
        stream->writeString(parameter->second);
    }
    // The plain text follows only an empty key. The reader makes the same test on the key it has
    // read, since no flag says whether the text is there.
    if (textKey.empty()) {
        stream->writeString(text);
    }
}

bool ScriptMissionSaveRecord::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    id = stream->readInt();
    status = stream->readByte();
    progress = stream->readShort();
    maxProgress = stream->readShort();
    xp = stream->readInt();
    primary = stream->readByte() != 0;
    textKey = stream->readString(kMostScriptTextBytes);
    const int count = stream->readByte();
    textParameters.clear();
    for (int i = 0; i < count && !stream->hasFailed(); ++i) {
        // Key and value are read in separate statements because the order in which call arguments
        // are evaluated is not fixed, and the key comes first in the stream.
        std::string key = stream->readString(kMostScriptTextBytes);
        std::string value = stream->readString(kMostScriptTextBytes);
        textParameters.emplace(std::move(key), std::move(value));
    }
    text = textKey.empty() ? stream->readString(kMostScriptTextBytes) : std::string();
    return count >= 0 && !stream->hasFailed();
}

void MissionSaveRecord::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    stream->writeInt(medalReward);
    stream->writeInt(static_cast<int32_t>(missions.size()));
    for (const ScriptMissionSaveRecord& mission : missions) {
        mission.write(context);
    }
}

bool MissionSaveRecord::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    missions.clear();
    medalReward = stream->readInt();
    const int32_t count = stream->readCount(kSmallestMissionBytes, kMostMissions);
    bool checksOut = count >= 0;
    for (int32_t i = 0; i < count && checksOut; ++i) {
        missions.emplace_back();
        checksOut = missions.back().read(context);
    }
    // One bad mission also discards those read before it, so a caller sees the whole block or none
    // of it.
    if (!checksOut || stream->hasFailed()) {
        medalReward = -1;
        missions.clear();
        return false;
    }
    return true;
}

} // namespace kestrelmoor
