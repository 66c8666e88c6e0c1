#include "gannet/actions/GNActionManager.h"

#include "gannet/actions/GNAction.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNSet.h"
#include "gannet/base_nodes/GNNode.h"

#include <algorithm>

namespace gannet {

namespace {

// Room for a handful of actions before the first growth; later growth doubles.
constexpr size_t kInitialActionCapacity = 4;

} // namespace

GNActionManager::GNActionManager() = default;

GNActionManager::~GNActionManager() {
    removeAllActions();
    sweepRemovedEntries();
}

GNActionManager::TargetEntry* GNActionManager::findEntry(GNNode* target) const {
    auto found = mTargets.find(target);
    return found == mTargets.end() ? nullptr : found->second;
}

void GNActionManager::addAction(GNAction* action, GNNode* target, bool paused) {
    if (!gnCheck(action != nullptr, "") || !gnCheck(target != nullptr, "")) {
        return;
    }
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        entry = new TargetEntry();
        entry->target = target;
        entry->paused = paused;
        entry->actions.reserve(kInitialActionCapacity);
        target->retain();
        mTargets.emplace(target, entry);
        mTargetOrder.push_back(entry);
    }
    // A second copy of the same object would be stepped twice per frame and started twice.
    if (!gnCheck(std::find(entry->actions.begin(), entry->actions.end(), action) == entry->actions.end(),
                 "")) {
        return;
    }
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void GNActionManager::releaseAllActions(TargetEntry* entry) {
    std::vector<GNAction*> actions;
    actions.swap(entry->actions);
    // Last first.
    for (auto action = actions.rbegin(); action != actions.rend(); ++action) {
        (*action)->release();
    }
}

void GNActionManager::deleteEntry(TargetEntry* entry) {
    // Releasing an entry's actions can free objects whose clean-up stops the same target again, which
    // ends the entry before its first ending returns here.
    if (entry->removed) {
        return;
    }
    mTargets.erase(entry->target);
    releaseAllActions(entry);
    GNNode* target = entry->target;
    // The slot in mTargetOrder goes at the next sweep: the update loop walks the list by index, and
    // erasing one entry at a time would make removing every target quadratic.
    entry->removed = true;
    entry->target = nullptr;
    mHasRemovedEntries = true;
    // Last: the target may be destroyed here.
    target->release();
}

void GNActionManager::sweepRemovedEntries() {
    // Most frames remove nothing: no pass over every target for them.
    if (!mHasRemovedEntries) {
        return;
    }
    mHasRemovedEntries = false;
    auto isRemoved = [](TargetEntry* entry) {
        if (entry->removed) {
            delete entry;
            return true;
        }
        return false;
    };
    mTargetOrder.erase(std::remove_if(mTargetOrder.begin(), mTargetOrder.end(), isRemoved),
                       mTargetOrder.end());
}

void GNActionManager::removeActionAtIndex(size_t index, TargetEntry* entry) {
    GNAction* action = entry->actions[index];
    if (action == entry->currentAction && !entry->currentActionSalvaged) {
        // Keeps the running action alive until its step returns.
        action->retain();
        entry->currentActionSalvaged = true;
    }
    entry->actions.erase(entry->actions.begin() + static_cast<std::ptrdiff_t>(index));
    action->release();
    if (entry->actionIndex >= static_cast<int>(index)) {
        entry->actionIndex--;
    }
    if (entry->actions.empty()) {
        if (mCurrentTarget == entry) {
            mCurrentTargetSalvaged = true;
        } else {
            deleteEntry(entry);
        }
    }
}

void GNActionManager::removeAllActions() {
    // The targets are held for the walk: releasing one target's actions may end other entries.
    std::vector<GNNode*> targets;
    for (TargetEntry* entry : mTargetOrder) {
        if (!entry->removed) {
            entry->target->retain();
            targets.push_back(entry->target);
        }
    }
    for (GNNode* target : targets) {
        removeAllActionsFromTarget(target);
    }
    for (GNNode* target : targets) {
        target->release();
    }
    if (!mUpdating) {
        sweepRemovedEntries();
    }
}

void GNActionManager::removeAllActionsFromTarget(GNNode* target) {
    if (!target) {
        return;
    }
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        return;
    }
    GNAction* current = entry->currentAction;
    if (current && !entry->currentActionSalvaged &&
        std::find(entry->actions.begin(), entry->actions.end(), current) != entry->actions.end()) {
        current->retain();
        entry->currentActionSalvaged = true;
    }
    releaseAllActions(entry);
    if (mCurrentTarget == entry) {
        mCurrentTargetSalvaged = true;
    } else {
        deleteEntry(entry);
    }
}

void GNActionManager::removeAction(GNAction* action) {
    if (!action) {
        return;
    }
    // The original target: a stopped action no longer has a target.
    TargetEntry* entry = findEntry(action->getOriginalTarget());
    if (!entry) {
        return;
    }
    auto found = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (found != entry->actions.end()) {
        removeActionAtIndex(static_cast<size_t>(found - entry->actions.begin()), entry);
    }
}

void GNActionManager::removeActionByTag(int tag, GNNode* target) {
    GNAssert(tag != kGNActionTagInvalid, "");
    GNAssert(target != nullptr, "");
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        return;
    }
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        GNAction* action = entry->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, entry);
            return;
        }
    }
}

GNAction* GNActionManager::getActionByTag(int tag, GNNode* target) {
    GNAssert(tag != kGNActionTagInvalid, "");
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        return nullptr;
    }
    for (GNAction* action : entry->actions) {
        if (action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

unsigned int GNActionManager::numberOfRunningActionsInTarget(GNNode* target) {
    TargetEntry* entry = findEntry(target);
    return entry ? static_cast<unsigned int>(entry->actions.size()) : 0;
}

void GNActionManager::pauseTarget(GNNode* target) {
    if (TargetEntry* entry = findEntry(target)) {
        entry->paused = true;
    }
}

void GNActionManager::resumeTarget(GNNode* target) {
    if (TargetEntry* entry = findEntry(target)) {
        entry->paused = false;
    }
}

GNSet* GNActionManager::pauseAllRunningActions() {
    GNSet* paused = GNSet::create();
    for (TargetEntry* entry : mTargetOrder) {
        if (!entry->removed && !entry->paused) {
            entry->paused = true;
            paused->addObject(entry->target);
        }
    }
    return paused;
}

void GNActionManager::resumeTargets(GNSet* targetsToResume) {
    if (!targetsToResume) {
        return;
    }
    for (GNObject* target : *targetsToResume) {
        resumeTarget(static_cast<GNNode*>(target));
    }
}

void GNActionManager::update(float dt) {
    mUpdating = true;
    // By index: targets that get their first action during a step are appended and run this frame too.
    for (size_t i = 0; i < mTargetOrder.size(); ++i) {
        TargetEntry* entry = mTargetOrder[i];
        if (entry->removed) {
            continue;
        }
        mCurrentTarget = entry;
        mCurrentTargetSalvaged = false;
        if (!entry->paused) {
            // The count is read again before every action: a step may add or remove actions.
            for (entry->actionIndex = 0; entry->actionIndex < static_cast<int>(entry->actions.size());
                 entry->actionIndex++) {
                GNAction* action = entry->actions[static_cast<size_t>(entry->actionIndex)];
                entry->currentAction = action;
                entry->currentActionSalvaged = false;
                action->step(dt);
                if (entry->currentActionSalvaged) {
                    // Removed during its own step: drop the reference that kept it alive.
                    entry->currentAction = nullptr;
                    action->release();
                } else if (action->isDone()) {
                    action->stop();
                    // A stop that removed the action itself has salvaged it.
                    const bool removedByItsStop = entry->currentActionSalvaged;
                    entry->currentAction = nullptr;
                    if (removedByItsStop) {
                        action->release();
                    } else {
                        removeAction(action);
                    }
                }
                entry->currentAction = nullptr;
            }
        }
        mCurrentTarget = nullptr;
        if (mCurrentTargetSalvaged && entry->actions.empty()) {
            deleteEntry(entry);
        }
    }
    mCurrentTarget = nullptr;
    mUpdating = false;
    sweepRemovedEntries();
}

} // namespace gannet
