#pragma once

#include "gannet/base/GNRetained.h"
#include "src/script/AbstractScriptTask.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

class HexMap;
class ScriptManager;
class Unit;

// A scripted removal of a unit: it fades out over 0.3 s with input blocked, then leaves the battle; a
// transporter's passengers are destroyed first. Main thread only.
class ScriptRemoveUnit : public AbstractScriptTask {
public:
    using Completion = void (ScriptManager::*)(int32_t unitId);

    // Null, nothing started, without such a unit.
    static ScriptRemoveUnit* create(int32_t unitId, ScriptManager* completionTarget, Completion completion,
                                    const std::string& callbackName, int waitId);

    // Takes the unit out of play at once and reports.
    void finishNow() override;
    std::string getCallbackName() const override { return mCallbackName; }
    int getWaitId() const override { return mWaitId; }

private:
    bool init(int32_t unitId);

    std::string mCallbackName;
    int mWaitId = 0;
    ScriptManager* mCompletionTarget = nullptr;
    Completion mCompletion = nullptr;
    int32_t mUnitId = 0;
    gannet::GNRetained<HexMap> mHexMap;
    gannet::GNRetained<Unit> mUnit;
};

} // namespace kestrelmoor
