#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/IGameEventReceiver.h"
#include "src/script/AbstractScriptTask.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class HexMap;
class ScriptManager;
class Unit;

// The common life of a script task that sends a unit its starting task and waits for a game message about
// its units: the units and the map are held from init to the destructor, the first completion (message or
// finishNow) clears the tile markers, runs the class's end steps and reports; later ones do nothing.
// Main thread only.
class ScriptUnitTask : public AbstractScriptTask, public IGameEventReceiver {
public:
    // The script manager's report of a task about one unit, or about two.
    using Completion = void (ScriptManager::*)(int32_t id);
    using PairCompletion = void (ScriptManager::*)(int32_t first, int32_t second);

    ~ScriptUnitTask() override;

    // Sends task 90 to each unit, stops listening and completes.
    void finishNow() override;
    std::string getCallbackName() const override { return mCallbackName; }
    int getWaitId() const override { return mWaitId; }
    void onGameEvent(Message* message) override;

protected:
    // Takes the map and the script's side of the task.
    void initTask(ScriptManager* completionTarget, const std::string& callbackName, int waitId);
    void setReport(Completion completion, int32_t id);
    void setReport(PairCompletion completion, int32_t first, int32_t second);
    // The unit of the id, held by the task; null when the registry has none.
    Unit* holdUnit(int32_t id);
    void listenFor(int32_t messageId);
    // Sends the task to the unit.
    static void sendTask(Unit* unit, int32_t taskId, int32_t param1 = 0, int32_t param2 = 0);
    // Sends the unit the interaction task naming it and the target.
    static void sendInteraction(int32_t taskId, Unit* unit, Unit* target);
    // Whether the message is an interaction of the unit with the target.
    static bool isInteraction(Message* message, const Unit* unit, const Unit* target);

    // Whether the message (one the task listens for) ends the task; asked only while it runs.
    virtual bool isCompletedBy(Message* message) = 0;
    virtual void runEndSteps() {}
    // The markers every task but the transform clears when it ends.
    virtual void clearTileMarkers();

    HexMap* getHexMap() const { return mHexMap.get(); }
    // The script started the task while a recorded turn is played back: what it starts is played again.
    bool scriptPlaysBack() const;

private:
    // Once finished is set: clears the markers, runs the end steps and reports; the task may be gone after.
    void complete();

    std::string mCallbackName;
    int mWaitId = 0;
    ScriptManager* mCompletionTarget = nullptr;
    Completion mCompletion = nullptr;
    PairCompletion mPairCompletion = nullptr;
    int32_t mFirstId = 0;
    int32_t mSecondId = 0;
    gannet::GNRetained<HexMap> mHexMap;
    std::vector<gannet::GNRetained<Unit>> mUnits;
};

} // namespace kestrelmoor
