// The end of a single-player battle from profile values (cloud snapshots among them), missions and a
// medal reward of any size: computing the result must not overflow, and what it gives the profile must
// follow from its inputs within the 32-bit range.
#include "src/menus/EndResult.h"

#include "FuzzSupport.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNRetained.h"
#include "src/hud/MissionSaveRecord.h"
#include "src/hud/ScriptMission.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    // Highest byte first, with zeros once the input has run out: a last 01 02 reads as 0x01020000.
    // The value is built unsigned so that the shifts cannot overflow, then its bits are copied, so
    // FF FF FF FF becomes -1.
    int32_t readInt() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = (value << 8) | readByte();
        }
        int32_t result;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }
    uint8_t readByte() { return mOffset < mSize ? mData[mOffset++] : 0; }
    bool atEnd() const { return mOffset >= mSize; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mOffset = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrelmoor;
    gannet::GNPoolManager::sharedPoolManager()->push();
    ByteReader reader(data, size);
    EndResult::Inputs inputs;
    // The order of the reads is the input format: five integers (20 bytes), one flag byte, then 13
    // bytes for each mission. Reordering them changes the meaning of saved inputs.
    inputs.profileXp = reader.readInt();
    inputs.profileGold = reader.readInt();
    inputs.battleXp = reader.readInt();
    inputs.scriptMedalReward = reader.readInt();
    inputs.matchGold = reader.readInt();
    const uint8_t flags = reader.readByte();
    inputs.surrendered = (flags & 1) != 0;
    inputs.tutorial = (flags & 2) != 0;
    inputs.levelFinishedBefore = (flags & 4) != 0;
    inputs.medalRecorded = (flags & 8) != 0;

    std::vector<gannet::GNRetained<ScriptMission>> kept;
    std::map<int32_t, ScriptMission*> missions;
    for (int32_t id = 0; id < 16 && !reader.atEnd(); ++id) {
        ScriptMissionSaveRecord record;
        const uint8_t missionFlags = reader.readByte();
        record.id = id;
        record.primary = (missionFlags & 1) != 0;
        record.text = (missionFlags & 2) != 0 ? "Objective" : "";
        // Bits 2 and 3 give a status from 0 to 3. Flags 0x0D (binary 1101) make a primary mission
        // with an empty text and status 3.
        record.status = (missionFlags >> 2) & 3;
        record.progress = reader.readInt();
        record.maxProgress = reader.readInt();
        record.xp = reader.readInt();
        ScriptMission* mission = ScriptMission::create(id, record.primary, "", {});
        kmfuzz::require(mission != nullptr);
        mission->applySaveData(record);
        // The map holds plain pointers; this retained reference keeps the mission alive while
        // compute() reads it.
        kept.emplace_back(mission);
        missions[id] = mission;
    }

    const EndResult result = EndResult::compute(inputs, missions);

    // Summed in 64 bits, so profile gold near the 32-bit limit plus the rewards cannot overflow
    // before saturate() is applied.
    int64_t gold = inputs.profileGold;
    for (const int32_t reward : result.starRewards) {
        kmfuzz::require(reward > 0);
        gold += reward;
    }
    // Seven ranks of five stars at most.
    kmfuzz::require(result.starRewards.size() <= 35);
    kmfuzz::require(result.gold == EndResult::saturate(gold));
    // Match gold is added only here, on top of the already saturated total: 100 profile gold with
    // rewards 5 and 10 gives 115, and 50 earned makes 165 to save.
    kmfuzz::require(result.savedGold() == EndResult::saturate(int64_t{result.gold} + result.goldEarned));
    // A lost battle or the tutorial earns nothing; otherwise the match gold passes through
    // unchanged, even when it is negative.
    kmfuzz::require(result.goldEarned == (result.lost || inputs.tutorial ? 0 : inputs.matchGold));
    // Surrender implies a loss, but a battle may also be lost without one.
    kmfuzz::require(!inputs.surrendered || result.lost);
    if (result.replayedTutorial) {
        kmfuzz::require(result.missionXp == 0);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
