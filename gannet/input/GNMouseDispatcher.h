#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/input/GNMouseDelegate.h"

#include <set>
#include <vector>

namespace gannet {

class GNMouseHandler;

// Routes pointer events to receivers. A targeted receiver that accepts a press captures the pointer
// until the presses are all released. Receivers are kept in handler-address order; priorities are
// stored only. The dispatcher is itself a mouse receiver: its receiver operations are the entry points.
class GNMouseDispatcher : public GNObject, public GNMouseDelegate {
public:
    GNMouseDispatcher() = default;
    ~GNMouseDispatcher() override;

    bool init() { return true; }

    // Set by the director when the view is set; the events do not consult it.
    bool isDispatchEvents() const { return mDispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { mDispatchEvents = dispatchEvents; }

    void addStandardDelegate(GNMouseDelegate* delegate, int priority);
    void addTargetedDelegate(GNMouseDelegate* delegate, int priority, bool swallows);
    void removeDelegate(GNMouseDelegate* delegate);
    // Immediate; clears the capture when the captured receiver goes.
    void forceRemoveDelegate(GNMouseDelegate* delegate);
    // Changes nothing.
    void setPriority(int priority, GNMouseDelegate* delegate);

    // Always false.
    bool mouseDown(int button, float x, float y) override;
    void mouseUp(int button, float x, float y) override;
    void mouseValue(int32_t value) override;
    void mouseMoved(float x, float y) override;

private:
    using HandlerSet = std::set<GNMouseHandler*>;

    void addDelegate(GNMouseDelegate* delegate, int priority, bool swallows, bool targeted);
    void applyPendingChanges();
    template <typename Call> void callTargeted(Call call);
    template <typename Call> void callStandard(Call call);

    bool mDispatchEvents = true;
    bool mLocked = false;
    int mPressCount = 0;
    GNMouseHandler* mCapturedHandler = nullptr;
    HandlerSet mTargetedHandlers;
    HandlerSet mStandardHandlers;
    HandlerSet mTargetedHandlersToAdd;
    HandlerSet mStandardHandlersToAdd;
    std::vector<GNMouseDelegate*> mHandlersToRemove;
};

} // namespace gannet
