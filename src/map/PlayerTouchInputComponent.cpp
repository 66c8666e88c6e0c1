/*
 * Turns raw touches into tasks for the owner: long press, tap, drag, scroll and zoom. A finger
 * that comes down is counted and claimed in state shared between the components, and the touch
 * timer starts; moves then become a drag or a two-finger gesture, and the end sends the closing
 * task and gives up claim and count. Two fingers clear the claims, so single-finger handling stops
 * there. Game events block and unblock input, which holds back begins and moves but not ends.
 */
#include "src/map/PlayerTouchInputComponent.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPointExtension.h"
#include "gannet/base/GNRetained.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "src/map/TouchTimer.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/GameObject.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/ZoomTaskData.h"
#include "src/units/GameQueries.h"
#include "src/units/Unit.h"
#include "src/util/INotificationQueue.h"
#include "src/util/PauseCounters.h"

#include <array>

namespace kestrelmoor {

namespace {

// 180 / pi, from radians to degrees: 1.5708 becomes 90.
constexpr double kDegreesPerRadian = 57.29578;

// Each action that blocks input, with the message that ends it.
constexpr std::array<std::pair<int32_t, int32_t>, 11> kBlockingMessages{{
    {kReplayStartsEvent, kReplayFinishedEvent},
    {kSequenceStartsEvent, kSequenceEndsEvent},
    {kPopupOpenedEvent, kPopupClosedEvent},
    {kAttackStartsEvent, kAttackEndsEvent},
    {kAreaAttackStartsEvent, kAreaAttackEndsEvent},
    {kDeathStartsEvent, kDeathEndsEvent},
    {kMoveStartsEvent, kMoveEndsEvent},
    {kSupplyStartsEvent, kSupplyEndsEvent},
    {kCaptureStartsEvent, kCaptureEndsEvent},
    {kLoadingStartsEvent, kLoadingEndsEvent},
    {kUnloadingStartsEvent, kUnloadingEndsEvent},
}};

gannet::GNPoint glPoint(const gannet::GNPoint& viewPoint) {
    return gannet::GNDirector::sharedDirector()->convertToGL(viewPoint);
}

// Asked by began and moved touches only. endTouches does not ask it, so a finger lifted while
// input is blocked is still uncounted. Without a notification queue, only the input block decides.
bool ignoresNewInput() {
    if (isInputBlocked()) {
        return true;
    }
    const INotificationQueue* notifications = INotificationQueue::peek();
    return notifications && notifications->hasNotifications();
}

// Exact comparison is enough: a finger that did not move subtracts equal coordinates, and an unset
// midpoint is stored as exactly (0, 0).
bool isOrigin(const gannet::GNPoint& point) {
    return point.x == 0.0f && point.y == 0.0f;
}

} // namespace

PlayerTouchInputComponent::~PlayerTouchInputComponent() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    // The shared state does not hold the component: it must not point at it once it is gone.
    for (auto& owner : sTouchOwners) {
        if (owner.second == this) {
            owner.second = nullptr;
        }
    }
    // Only a timer running for this component is reset; a press that another component is timing
    // goes on.
    if (TouchTimer* timer = TouchTimer::peekSharedInstance(); timer && timer->getComponent() == this) {
        timer->reset();
    }
}

PlayerTouchInputComponent* PlayerTouchInputComponent::create(GameObject* owner, int32_t priority,
                                                             const char* name, int32_t touchPriority,
                                                             bool checkBounds, bool multiTouch) {
    return gannet::gnCreateAutoreleased<PlayerTouchInputComponent>([&](PlayerTouchInputComponent* component) {
        return component->init(owner, priority, name, touchPriority, checkBounds, multiTouch);
    });
}

bool PlayerTouchInputComponent::init(GameObject* owner, int32_t priority, const char* name,
                                     int32_t touchPriority, bool checkBounds, bool multiTouch) {
    if (!BaseInputComponent::init(owner, priority, name, touchPriority, checkBounds, multiTouch)) {
        return false;
    }
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    // Both messages of a pair are needed, since a block without its unblock would leave input
    // blocked. onGameEvent walks the same table, so a new pair is added there alone, along with
    // the array's size.
    for (const auto& [blocks, unblocks] : kBlockingMessages) {
        dispatcher->addReceiver(this, blocks, 0);
        dispatcher->addReceiver(this, unblocks, 0);
    }
    mFingerMidpoint = gannet::GNPoint();
    // Leaves the component unregistered: no touches arrive until enable is called.
    disable();
    return true;
}

void PlayerTouchInputComponent::enable() {
    if (!mActive) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, mTouchPriority);
        mActive = true;
    }
}

void PlayerTouchInputComponent::disable() {
    if (mActive) {
        // Cleared before removeDelegate: the registration retains the component, so removing it
        // may drop the last reference, and no member may be used after that.
        mActive = false;
        // A director that is going has let its dispatcher go, with every registration.
        if (gannet::GNTouchDispatcher* dispatcher = gannet::GNDirector::sharedDirector()->getTouchDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
}

void PlayerTouchInputComponent::cleanup() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

// Takes a GL point and tests it in the owner's own space, so the content size applies whatever the
// owner's position. The edges count as hits: at a width of 64, both 0 and 64 are inside.
bool PlayerTouchInputComponent::hitTest(const gannet::GNPoint& point) const {
    if (!mOwner->isVisible()) {
        return false;
    }
    if (const auto* unit = dynamic_cast<const Unit*>(mOwner); unit && !isUnitVisible(unit)) {
        return false;
    }
    const gannet::GNPoint local = mOwner->convertToNodeSpace(point);
    const gannet::GNSize size = mOwner->getContentSize();
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
}

// Reports where the finger came down; small movements below the drag distance do not shift the
// point.
void PlayerTouchInputComponent::onLongPress() {
    sendPointTask(kLongPressTask, mStartPoint.x, mStartPoint.y);
}

// The coordinates are packed with taskParamFromFloat, so a handler has to unpack them the same
// way. The task lives on the stack and ends with this call.
void PlayerTouchInputComponent::sendPointTask(int32_t id, float x, float y) {
    TaskData task(id, taskParamFromFloat(x), taskParamFromFloat(y));
    mOwner->sendTask(&task);
}

void PlayerTouchInputComponent::gnTouchesBegan(gannet::GNSet* touches, gannet::GNEvent* /*event*/) {
    if (ignoresNewInput()) {
        return;
    }
    // (0, 0) stands for no earlier midpoint, so the first zoom step of a new gesture sends no
    // scroll along with it.
    mFingerMidpoint = gannet::GNPoint();
    const std::vector<gannet::GNTouch*> sorted = touchesById(touches);
    for (gannet::GNTouch* touch : sorted) {
        // An id seen for the first time starts as false. Counting only the change to true keeps
        // the shared count right when several components receive the same touch.
        bool& active = sActiveTouches[touch->getID()];
        if (!active) {
            active = true;
            ++sActiveTouchCount;
        }
    }
    if (sActiveTouchCount == 0 || sorted.empty()) {
        return;
    }
    TouchTimer* timer = TouchTimer::sharedInstance();
    if (sActiveTouchCount >= 2) {
        // Every claim goes, whatever its id, so that a lifted finger is never left counted.
        for (auto& owner : sTouchOwners) {
            owner.second = nullptr;
        }
        // A long press that already fired gets its release here, because with the claims cleared
        // endTouches no longer sends it.
        if (timer->isFired()) {
            timer->sendRelease(mLastPoint.x, mLastPoint.y);
        }
        timer->reset();
        // Zero marks a distance not yet measured: the first two-finger move only records one,
        // which also keeps the zoom ratio from dividing by zero. Mode 0 likewise means undecided.
        mLastFingerDistance = 0.0;
        mGestureMode = 0;
        return;
    }
    gannet::GNTouch* touch = sorted.front();
    BaseInputComponent*& owner = sTouchOwners[touch->getID()];
    // The first component to claim a finger keeps it; those served later leave it alone.
    if (owner) {
        return;
    }
    mStartPoint = glPoint(touch->getLocationInView());
    // A miss returns before the claim, so another component can still take the finger. It stays
    // counted until it is lifted.
    if (mCheckBounds && !hitTest(mStartPoint)) {
        return;
    }
    mLastPoint = mStartPoint;
    timer->start(this);
    mDragging = false;
    owner = this;
}

void PlayerTouchInputComponent::gnTouchesMoved(gannet::GNSet* touches, gannet::GNEvent* /*event*/) {
    if (ignoresNewInput()) {
        return;
    }
    const std::vector<gannet::GNTouch*> sorted = touchesById(touches);
    if (sorted.empty()) {
        return;
    }
    // Three or more fingers move nothing. With two, the event must carry both; sorting by id keeps
    // first and second the same fingers from one move to the next.
    if (sActiveTouchCount == 1) {
        moveSingleTouch(sorted.front());
    } else if (sActiveTouchCount == 2 && mMultiTouch && sorted.size() >= 2) {
        moveTwoFingers(sorted[0], sorted[1]);
    }
}

void PlayerTouchInputComponent::moveSingleTouch(gannet::GNTouch* touch) {
    // Also stops the finger left over from a two-finger gesture: its claim was cleared, so it
    // neither drags nor scrolls until it is lifted and put down again.
    if (sTouchOwners[touch->getID()] != this) {
        return;
    }
    const gannet::GNPoint point = glPoint(touch->getLocationInView());
    if (mDragging) {
        const gannet::GNPoint previous = mLastPoint;
        mLastPoint = point;
        sendPointTask(kDragMovedTask, point.x, point.y);
        // Scrolls by the way since the last move, not since the start: from (100, 50) to (104, 47)
        // sends (4, -3).
        sendPointTask(kScrollTask, point.x - previous.x, point.y - previous.y);
    } else {
        const gannet::GNPoint moved = mStartPoint - point;
        // Compares squares to save the root: an offset of (3, 4) is tested as 25. The move that
        // crosses the limit sends no task; scrolling starts with the next one, measured from this
        // point.
        if (moved.x * moved.x + moved.y * moved.y >= kDragDistanceSquared) {
            mDragging = true;
            // A drag cancels a pending long press; one that fired stays with its target.
            if (TouchTimer* timer = TouchTimer::sharedInstance(); !timer->isFired()) {
                timer->reset();
            }
        }
    }
    mLastPoint = point;
}

void PlayerTouchInputComponent::moveTwoFingers(gannet::GNTouch* first, gannet::GNTouch* second) {
    const gannet::GNPoint a = glPoint(first->getLocationInView());
    const gannet::GNPoint b = glPoint(second->getLocationInView());
    const gannet::GNPoint d1 = a - glPoint(first->getPreviousLocationInView());
    const gannet::GNPoint d2 = b - glPoint(second->getPreviousLocationInView());
    // When both fingers moved, the angle between their movements picks the mode afresh: nearly the
    // same direction is 1, scroll, anything wider is 2, zoom. When one rested there is no angle,
    // so the mode stays, or becomes zoom if still undecided.
    if (!isOrigin(d1) && !isOrigin(d2)) {
        const double degrees = static_cast<double>(gannet::gnpAngle(d1, d2)) * kDegreesPerRadian;
        mGestureMode = degrees < kScrollAngleDegrees ? 1 : 2;
    } else if (mGestureMode == 0) {
        mGestureMode = 2;
    }
    const double distance = gannet::gnpDistance(a, b);
    const gannet::GNPoint oldMidpoint = mFingerMidpoint;
    mFingerMidpoint = gannet::GNPoint(b.x + (a.x - b.x) * 0.5f, b.y + (a.y - b.y) * 0.5f);
    if (mLastFingerDistance != 0.0) {
        if (mGestureMode == 1) {
            // The mean of both movements: (4, 0) and (6, 2) scroll by (5, 1).
            sendPointTask(kScrollTask, (d1.x + d2.x) * 0.5f, (d1.y + d2.y) * 0.5f);
        } else {
            // The factor is relative to the previous move, not to the start of the gesture: 200 to
            // 220 sends 1.1, then 220 to 231 sends 1.05, so a handler has to multiply them up.
            ZoomTaskData zoom(kZoomTask, taskParamFromFloat(mFingerMidpoint.x),
                              taskParamFromFloat(mFingerMidpoint.y),
                              static_cast<float>(distance / mLastFingerDistance));
            mOwner->sendTask(&zoom);
            // While zooming, the map also follows the midpoint of the fingers, once there is an
            // earlier one to measure from.
            if (!isOrigin(oldMidpoint)) {
                sendPointTask(kScrollTask, mFingerMidpoint.x - oldMidpoint.x, mFingerMidpoint.y - oldMidpoint.y);
            }
        }
    }
    mLastFingerDistance = distance;
}

void PlayerTouchInputComponent::gnTouchesEnded(gannet::GNSet* touches, gannet::GNEvent* /*event*/) {
    endTouches(touches, false);
}

void PlayerTouchInputComponent::gnTouchesCancelled(gannet::GNSet* touches, gannet::GNEvent* /*event*/) {
    endTouches(touches, true);
}

void PlayerTouchInputComponent::endTouches(gannet::GNSet* touches, bool cancelled) {
    // A task handler may let the map, and with it this component, go.
    const gannet::GNRetained<PlayerTouchInputComponent> keep(this);
    const std::vector<gannet::GNTouch*> sorted = touchesById(touches);
    TouchTimer* timer = TouchTimer::sharedInstance();
    if (sActiveTouchCount == 1 && !sorted.empty() && sTouchOwners[sorted.front()->getID()] == this) {
        // A fired long press comes first: its release is sent even when the touch was cancelled or
        // had become a drag.
        if (timer->isFired()) {
            timer->sendRelease(mLastPoint.x, mLastPoint.y);
        } else if (cancelled) {
            // A cancelled touch sends no tap and no drag end.
        } else if (mDragging) {
            sendPointTask(kDragEndedTask, 0.0f, 0.0f);
            sendPointTask(kScrollEndedTask, 0.0f, 0.0f);
        } else {
            // The tap is reported where the finger came down.
            sendPointTask(kDeselectTask, mStartPoint.x, mStartPoint.y);
        }
        // Must come before the loop below, which skips claimed touches and would leave this finger
        // counted.
        sTouchOwners[sorted.front()->getID()] = nullptr;
    }
    for (gannet::GNTouch* touch : sorted) {
        bool& active = sActiveTouches[touch->getID()];
        // A finger claimed by another component stays counted until that one handles its end. The
        // active flag lets the count drop only once per finger, however many components see the
        // event.
        if (active && !sTouchOwners[touch->getID()]) {
            active = false;
            --sActiveTouchCount;
        }
    }
    timer->reset();
}

void PlayerTouchInputComponent::onGameEvent(Message* message) {
    if (!message) {
        return;
    }
    for (const auto& [blocks, unblocks] : kBlockingMessages) {
        if (message->getId() == blocks) {
            blockInput();
            return;
        }
        if (message->getId() == unblocks) {
            unblockInput();
            return;
        }
    }
}

} // namespace kestrelmoor
