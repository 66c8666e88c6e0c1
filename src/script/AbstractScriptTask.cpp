/*
 * Holds what a script task needs to announce its completion: initReport stores the target and its
 * member function, and report calls that function with the stored id.
 */
#include "src/script/AbstractScriptTask.h"

#include "src/script/ScriptManager.h"

namespace kestrelmoor {

void AbstractScriptTask::initReport(ScriptManager* target, Completion completion, int32_t id,
                                    const std::string& callbackName, int waitId) {
    mCompletionTarget = target;
    mCompletion = completion;
    mReportId = id;
    mCallbackName = callbackName;
    mWaitId = waitId;
}

void AbstractScriptTask::report() const {
    // Without both target and completion, nothing is reported.
    if (mCompletionTarget && mCompletion) {
        (mCompletionTarget->*mCompletion)(mReportId);
    }
}

} // namespace kestrelmoor
