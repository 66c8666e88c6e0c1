#pragma once

#include "gannet/base/GNGeometry.h"
#include "src/map/BaseInputComponent.h"
#include "src/object/IGameEventReceiver.h"

#include <cstdint>

namespace kestrelmoor {

// The map's touch input: turns the touches that no targeted handler took into gesture tasks to its owner
// (tap 6, long press 8 and its release 10, drag 13, 14, 16, 17, pinch 15, two-finger scroll 16) and keeps
// the input-block counter in step with the messages that start and end actions. Main thread only.
class PlayerTouchInputComponent : public BaseInputComponent, public IGameEventReceiver {
public:
    // Squared distance from the start that turns a touch into a drag (10 points).
    static constexpr float kDragDistanceSquared = 100.0f;
    // Two moving fingers closer in direction than this scroll; otherwise they pinch.
    static constexpr double kScrollAngleDegrees = 30.0;

    ~PlayerTouchInputComponent() override;

    // Autoreleased and disabled; null without an owner.
    static PlayerTouchInputComponent* create(GameObject* owner, int32_t priority, const char* name,
                                             int32_t touchPriority, bool checkBounds, bool multiTouch);
    using BaseInputComponent::init;
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t touchPriority, bool checkBounds,
              bool multiTouch) override;

    // Only direct calls switch it: the registration at the touch dispatcher retains the component.
    void enable() override;
    void disable() override;
    void cleanup() override;

    bool isRegistered() const { return mActive; }
    // Whether the GL point lies on the visible owner.
    bool hitTest(const gannet::GNPoint& point) const;
    void onLongPress();

    void gnTouchesBegan(gannet::GNSet* touches, gannet::GNEvent* event) override;
    void gnTouchesMoved(gannet::GNSet* touches, gannet::GNEvent* event) override;
    void gnTouchesEnded(gannet::GNSet* touches, gannet::GNEvent* event) override;
    void gnTouchesCancelled(gannet::GNSet* touches, gannet::GNEvent* event) override;
    void onGameEvent(Message* message) override;

    int32_t getGestureMode() const { return mGestureMode; }
    bool isDragging() const { return mDragging; }

private:
    void sendPointTask(int32_t id, float x, float y);
    void moveSingleTouch(gannet::GNTouch* touch);
    void moveTwoFingers(gannet::GNTouch* first, gannet::GNTouch* second);
    // Ends the claimed touch; a cancel sends at most the long-press release.
    void endTouches(gannet::GNSet* touches, bool cancelled);

    gannet::GNPoint mStartPoint;
    gannet::GNPoint mLastPoint;
    bool mDragging = false;
    // 0 not decided, 1 two-finger scroll, 2 pinch.
    int32_t mGestureMode = 0;
    // 0 until the first two-finger move.
    double mLastFingerDistance = 0.0;
    // (0, 0) until the first two-finger move.
    gannet::GNPoint mFingerMidpoint;
};

} // namespace kestrelmoor
