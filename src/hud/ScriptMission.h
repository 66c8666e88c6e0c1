#pragma once

#include "gannet/base/GNObject.h"
#include "src/hud/MissionSaveRecord.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <map>
#include <string>

namespace kestrelmoor {

// One objective of the battle's mission script: its localised text, primary or secondary rank, status,
// progress towards a maximum and experience reward. Main thread only.
class ScriptMission : public gannet::GNObject {
public:
    static constexpr int32_t kHidden = 0;
    static constexpr int32_t kOpen = 1;
    static constexpr int32_t kFailed = 2;
    static constexpr int32_t kCompleted = 3;

    // Autoreleased; the text is the key's localised text with the parameters filled in.
    static ScriptMission* create(int32_t id, bool primary, const std::string& textKey,
                                 const std::map<std::string, std::string>& parameters);
    bool init(int32_t id, bool primary, const std::string& textKey,
              const std::map<std::string, std::string>& parameters);

    virtual std::string getText() const { return mState.text; }
    virtual void save(const SaveWriteContext& context) const;
    // False when the stream does not check out.
    virtual bool load(const SaveReadContext& context);
    void getSaveData(ScriptMissionSaveRecord* record) const;
    void applySaveData(const ScriptMissionSaveRecord& record);

    int32_t getId() const { return mState.id; }
    void setId(int32_t id) { mState.id = id; }
    int32_t getStatus() const { return mState.status; }
    // Any status but 0 is announced (message 32); a primary mission's end may play the end music.
    void setStatus(int32_t status);
    int32_t getProgress() const { return mState.progress; }
    void setProgress(int32_t progress) { mState.progress = progress; }
    // Negative: the mission has no progress measure.
    int32_t getMaxProgress() const { return mState.maxProgress; }
    void setMaxProgress(int32_t maxProgress) { mState.maxProgress = maxProgress; }
    int32_t getXp() const { return mState.xp; }
    void setXp(int32_t xp) { mState.xp = xp; }
    bool isPrimary() const { return mState.primary; }
    const std::string& getTextKey() const { return mState.textKey; }
    const std::map<std::string, std::string>& getTextParameters() const { return mState.textParameters; }
    // The share of the xp that the progress earns; the whole xp without a measure (or a maximum of 0).
    int32_t getEarnedXp() const;

private:
    // The mission is what the save holds of it; the text is kept localised.
    ScriptMissionSaveRecord mState;
};

} // namespace kestrelmoor
