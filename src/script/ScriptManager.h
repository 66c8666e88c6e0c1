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
    // Forgets the computer opponent's attack priorities that scripts set.
    static void clearAiAttackPriorities();

    void onGameEvent(Message* message) override;
    // The battle scene came on or left the screen.
    void onEnter();
    void onExit();
    GameScene* getScene() const { return mScene; }
    bool isRunning() const { return mRunning; }
    // The script fast-forwards its own moves and turns; the script engine does not yet ask for that.
    bool isScriptRunning() const { return false; }
    bool isRestoring() const { return mRestoring; }
    // Ends the running cut-scene; the script engine does not yet run cut-scenes.
    void skipCutscene() {}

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
