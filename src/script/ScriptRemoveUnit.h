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
    // Null, nothing started, without such a unit.
    static ScriptRemoveUnit* create(int32_t unitId, ScriptManager* completionTarget, Completion completion,
                                    const std::string& callbackName, int waitId);

    // Takes the unit out of play at once and reports.
    void finishNow() override;

private:
    bool init(int32_t unitId);

    gannet::GNRetained<HexMap> mHexMap;
    gannet::GNRetained<Unit> mUnit;
};

} // namespace kestrelmoor
