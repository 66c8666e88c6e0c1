#pragma once

#include "gannet/base/GNObject.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace gannet {

class GNAction;
class GNNode;
class GNSet;

// Owns every running action, grouped by target node, and steps them once per frame; the director
// registers it with the scheduler so that it steps before every other per-frame update. An action's step
// may add or remove actions, its own and its target's included: the running action and its target's
// entry are kept alive until the step returns.
class GNActionManager : public GNObject {
public:
    GNActionManager();
    ~GNActionManager() override;

    // Retains the action, and the target while it has actions; starts the action on the target. A target
    // new to the manager takes the paused flag. An action the target holds already is refused.
    void addAction(GNAction* action, GNNode* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(GNNode* target);
    // Looks the action up under its original target.
    void removeAction(GNAction* action);
    // Only the first action with the tag.
    void removeActionByTag(int tag, GNNode* target);
    // The first action added with the tag, or null.
    GNAction* getActionByTag(int tag, GNNode* target);
    unsigned int numberOfRunningActionsInTarget(GNNode* target);
    // Paused targets keep their actions as they are; they are just not stepped.
    void pauseTarget(GNNode* target);
    void resumeTarget(GNNode* target);
    // Pauses every target that is not paused yet and returns those targets (autoreleased), so that
    // resumeTargets can restore exactly them.
    GNSet* pauseAllRunningActions();
    void resumeTargets(GNSet* targetsToResume);

    // The per-frame step: targets in the order they first got actions, each target's actions in order.
    void update(float dt) override;

private:
    struct TargetEntry {
        GNNode* target = nullptr;
        std::vector<GNAction*> actions;
        // Loop position while the target is stepped; signed so that a removal before it can move it back.
        int actionIndex = 0;
        GNAction* currentAction = nullptr;
        bool currentActionSalvaged = false;
        bool paused = false;
        // Taken out of the table; its slot in the order list is swept at the end of the update, of
        // removeAllActions or of the manager.
        bool removed = false;
    };

    TargetEntry* findEntry(GNNode* target) const;
    void removeActionAtIndex(size_t index, TargetEntry* entry);
    void releaseAllActions(TargetEntry* entry);
    void deleteEntry(TargetEntry* entry);
    void sweepRemovedEntries();

    // Insertion order; the map finds an entry by its target.
    std::vector<TargetEntry*> mTargetOrder;
    std::unordered_map<GNNode*, TargetEntry*> mTargets;
    TargetEntry* mCurrentTarget = nullptr;
    bool mCurrentTargetSalvaged = false;
    bool mUpdating = false;
    // Some entry of mTargetOrder was marked removed and waits for the sweep.
    bool mHasRemovedEntries = false;
};

} // namespace gannet
