#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

class ScriptManager;

// A game action a mission script started and may wait for (a unit's action, a camera move, a sleep), kept
// by the script manager under its name while it runs. It reports to the manager once, by its own
// completion or by finishNow, and may be released during that report. Main thread only.
class AbstractScriptTask : public gannet::GNObject {
public:
    // The member function of the manager that takes the report, with the id the task was given.
    using Completion = void (ScriptManager::*)(int32_t id);

    // Forces the end state of the action and reports.
    virtual void finishNow() = 0;
    // The Lua function called when the task is over; "" when the script waits by id.
    virtual std::string getCallbackName() const { return mCallbackName; }
    // The id a script coroutine waits on; 0 when none.
    virtual int getWaitId() const { return mWaitId; }

protected:
    // The script's side of the task and the report its end makes.
    void initReport(ScriptManager* target, Completion completion, int32_t id, const std::string& callbackName,
                    int waitId);
    // Calls the report, if any; the task may be released during the call.
    void report() const;

    bool mFinished = false;

private:
    std::string mCallbackName;
    int mWaitId = 0;
    ScriptManager* mCompletionTarget = nullptr;
    Completion mCompletion = nullptr;
    int32_t mReportId = 0;
};

} // namespace kestrelmoor
