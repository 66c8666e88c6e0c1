#pragma once

#include "src/script/AbstractScriptTask.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNNode;
}

namespace kestrelmoor {

class ScriptManager;

// A script task that waits some seconds: a delay run on a node (the script manager), then the report of
// its task number. Main thread only.
class ScriptSleep : public AbstractScriptTask {
public:
    // The member function of the target that takes the report.
    using Completion = void (ScriptManager::*)(int32_t taskNumber);

    // Autoreleased; never null.
    static ScriptSleep* create(float seconds, ScriptManager* completionTarget, Completion completionFunction,
                               const std::string& callbackName, int waitId, int32_t taskNumber);

    // Runs the delay on the node.
    void start(gannet::GNNode* node);
    void finishNow() override;
    std::string getCallbackName() const override { return mCallbackName; }
    int getWaitId() const override { return mWaitId; }

private:
    void complete();

    std::string mCallbackName;
    int mWaitId = 0;
    ScriptManager* mCompletionTarget = nullptr;
    Completion mCompletionFunction = nullptr;
    int32_t mTaskNumber = 0;
    float mSeconds = 0.0f;
    // Not retained: the script manager, which outlives its tasks.
    gannet::GNNode* mNode = nullptr;
};

} // namespace kestrelmoor
