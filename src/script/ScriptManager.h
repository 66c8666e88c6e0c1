#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/IGameEventReceiver.h"
#include "src/script/ScriptSaveRecord.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;
class GameScene;

// Runs the level's mission script; holds only what its callers need so far: its life cycle with the
// battle scene, its block of the battle save (the script's stored state, kept as text and never run), and
// the controller-cursor tiles it hears of (messages 116 and 117). Main thread only.
class ScriptManager : public gannet::GNObject, public IGameEventReceiver {
public:

    ~ScriptManager() override;

    // Null while the battle has no script.
    static ScriptManager* sharedInstance();
    // Makes the script manager of the scene's battle; nothing when one exists. restoring: the battle comes
    // from a save, whose script block follows.
    static void start(GameScene* scene, bool restoring);
    // Stops and destroys it.
    static void purge();
    // Forgets the computer opponent's attack priorities that scripts set; those the defend orders gave stay.
    static void clearAiAttackPriorities();
    // The computer opponent's target priority of a unit template (byTemplate) or of one unit; -100 or less
    // keeps it from ever being attacked.
    static void setAiAttackPriority(int32_t id, int32_t priority, bool byTemplate);
    static int32_t getAiAttackPriorityUnitId(int32_t unitId);
    static int32_t getAiAttackPriorityTemplateId(int32_t templateId);

    // The computer opponent's squads and orders as scripts steer them; each does nothing (or answers -1)
    // without a computer player or with an unknown squad. A tile needs a non-zero column and row; a radius
    // beyond the map counts as the map's size. The new order's id, or -1.
    static int32_t addOrder(int32_t squadId, int32_t column, int32_t row, int32_t unitId, int32_t radius,
                            int32_t type);
    static void enableOrderFlag(int32_t orderId, int32_t flag);
    static void disableOrderFlag(int32_t orderId, int32_t flag);
    static void removeOrder(int32_t squadId, int32_t orderId);
    static void removeAllOrders(int32_t squadId);
    static int32_t getSquadOrderCount(int32_t squadId);
    // The unit id of the receiving squad's leader, or -1.
    static int32_t mergeSquads(int32_t fromSquad, int32_t intoSquad);
    static void setSquadCamouCount(int32_t squadId, int32_t count);
    static void setSquadFortifyCount(int32_t squadId, int32_t count);

    void onGameEvent(Message* message) override;
    // The battle scene came on or left the screen.
    void onEnter();
    void onExit();
    GameScene* getScene() const { return mScene; }
    bool isRunning() const { return mRunning; }
    // The script fast-forwards its own moves and turns; the script engine does not yet ask for that.
    bool isScriptRunning() const { return false; }
    bool isRestoring() const { return mRestoring; }

    void save(DataOutputStream* stream) const;
    // False, the state unchanged, when the stream fails.
    bool load(DataInputStream* stream);
    void getSaveData(ScriptSaveRecord* record) const;
    void applySaveData(const ScriptSaveRecord& record);

    // What the script keeps between saves.
    const std::string& getStoredState() const { return mStoredState; }
    void setStoredState(const std::string& state) { mStoredState = state; }
    // (message id, column, row) of the controller-cursor messages, oldest first.
    const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>>& getCursorEvents() const {
        return mCursorEvents;
    }

private:
    ScriptManager() = default;

    GameScene* mScene = nullptr;
    bool mRestoring = false;
    bool mRunning = false;
    std::string mStoredState;
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> mCursorEvents;
};

} // namespace kestrelmoor
