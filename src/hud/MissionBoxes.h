#pragma once

// The mission boxes the HUD pops in under its menu button when a mission changes: at most two on screen,
// the others queued, and those of a computer turn held back for the human's next turn. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/hud/MissionLog.h"
#include "src/hud/ScriptMission.h"

#include <deque>
#include <functional>
#include <vector>

namespace kestrelmoor {

class MissionMessage;

class MissionBoxes : public gannet::GNObject {
public:
    static constexpr int kMostOnScreen = 2;

    // Where the boxes hang: the y of the menu button's centre and its height.
    using Anchor = std::function<std::pair<float, float>()>;

    // The owner (the HUD, not retained) takes the boxes as children. Autoreleased.
    static MissionBoxes* create(gannet::GNNode* owner, Anchor anchor);

    void enableMissionMessages() { mEnabled = true; }
    void disableMissionMessages() { mEnabled = false; }
    bool areMissionMessagesEnabled() const { return mEnabled; }
    // Message 32; computerTurn: the active player is a computer player.
    void onMissionMessage(MissionMessage* message, bool computerTurn);
    void showQueuedMissionLogs();
    // The missions held back, the last received first (so it ends up on top).
    void showPendingMissionLogs();
    void onMissionLogShown(gannet::GNNode* box);
    void onMissionLogDone(gannet::GNNode* box);

    int getShownCount() const { return mShown; }
    size_t getQueuedCount() const { return mQueue.size(); }
    size_t getHeldBackCount() const { return mHeldBack.size(); }

private:
    void showBox(MissionLog* box);

    gannet::GNNode* mOwner = nullptr;
    Anchor mAnchor;
    bool mEnabled = false;
    int mShown = 0;
    std::deque<gannet::GNRetained<MissionLog>> mQueue;
    std::vector<gannet::GNRetained<ScriptMission>> mHeldBack;
};

} // namespace kestrelmoor
