#pragma once

#include "src/script/ScriptUnitTask.h"

namespace kestrelmoor {

// A scripted sonar sweep of a unit. Ends on message 121. Main thread only.
class ScriptSonar : public ScriptUnitTask {
public:
    // Null, nothing sent, without such a unit or a sonar on it.
    static ScriptSonar* create(int32_t unitId, ScriptManager* completionTarget, Completion completion,
                               const std::string& callbackName, int waitId);

protected:
    bool isCompletedBy(Message* message) override;

private:
    bool init(int32_t unitId);

    Unit* mUnit = nullptr;
};

} // namespace kestrelmoor
