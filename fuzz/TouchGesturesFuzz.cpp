// Touch sets (NaN and huge points among them), input-blocking messages and timer steps from the bytes, fed
// to the map's touch input: after each event the block counter follows the messages, the count of active
// touches equals the ids down, and a claimed touch lifted alone ends in exactly one of tap, drag end and
// long-press release (at most one when cancelled).
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/GNTouch.h"
#include "gannet/platform/GNEGLView.h"
#include "src/map/TouchTimer.h"
#include "src/map/PlayerTouchInputComponent.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/GameObject.h"
#include "src/object/ITaskHandler.h"
#include "src/object/TaskData.h"
#include "src/util/PauseCounters.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

using namespace kestrelmoor;

namespace {

// Turns the input into a series of operations, each sending one touch event, blocking message or
// timer step to a single PlayerTouchInputComponent on a new GameObject. The state before an event
// is noted first, and the endings heard by the task handler are then compared with it. Touches,
// the input block and the timer are shared between runs, while the expected block count and the
// fingers belong to one run.
constexpr int kFingerIds = 15;
// The message operation draws a number below 22: 0 to 10 index this table, 11 to 21 the next one
// after subtracting 11. Both tables must therefore keep 11 entries.
constexpr int32_t kBlocks[] = {2, 4, 10, 37, 39, 42, 44, 47, 50, 52, 54};
constexpr int32_t kUnblocks[] = {3, 5, 11, 38, 40, 43, 46, 48, 51, 53, 55};

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool empty() const { return mAt >= mSize; }
    // Past the end this gives 0, so an operation cut short still completes.
    uint8_t next() { return mAt < mSize ? mData[mAt++] : 0; }
    float point() {
        const uint8_t kind = next();
        switch (kind % 8) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return 3.0e38f;
        case 3: {
            // Four bytes, highest first, become the bits of a float, so any value can occur.
            // memcpy does this without breaking the aliasing rules.
            uint32_t bits = 0;
            for (int i = 0; i < 4; ++i) {
                bits = bits << 8 | next();
            }
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        // Kinds 4 to 7 give ordinary points from 4 to 517: kind 5 with byte 100 gives 205.
        default: return static_cast<float>(next()) * 2.0f + static_cast<float>(kind % 8);
        }
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// Counts the endings of a touch and, like the unit that handles a long press, makes the map the release's
// target.
class Endings : public ITaskHandler {
public:
    void handleTask(TaskData* task) override {
        switch (task->getId()) {
        case 6: case 14: case 10: ++count; break;
        case 8: TouchTimer::sharedInstance()->setTarget(owner); break;
        default: break;
        }
    }
    int32_t getPriority() const override { return 0; }

    GameObject* owner = nullptr;
    int count = 0;
};

// The game's window: 480 x 320 points, GL points as the game takes them.
class Stage : public gannet::GNEGLView {
public:
    // The mGL member is constructed before this body runs, so GL exists when the director receives
    // the view.
    Stage() {
        setFrameSize(480.0f, 320.0f);
        gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
        director->setOpenGLView(this);
        director->setProjection(gannet::kGNDirectorProjection2D);
    }
    void end() override {}

private:
    kmfuzz::HeadlessGL mGL;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never deleted, because the director is given this view once and later runs rely on it.
    static Stage* stage = new Stage();
    (void)stage;
    if (size == 0) {
        return 0;
    }
    // Clears what the previous input left behind, to match the expected count that starts at 0.
    resetInputBlock();
    BaseInputComponent::resetTouches();
    auto* map = new GameObject();
    map->initWithContext(nullptr);
    // The first byte serves twice: its low bit sets this option, and it is also the first
    // operation read below.
    PlayerTouchInputComponent* input = PlayerTouchInputComponent::create(map, 0, nullptr, 10, data[0] & 1, true);
    map->addComponent(input);
    Endings endings;
    endings.owner = map;
    for (const int32_t id : {6, 8, 10, 14}) {
        map->subscribeTask(id, &endings);
    }
    std::vector<gannet::GNTouch*> fingers(kFingerIds, nullptr);
    int blocked = 0;
    Bytes bytes(data, size);
    while (!bytes.empty()) {
        const uint8_t op = bytes.next();
        gannet::GNSet* set = gannet::GNSet::create();
        // For op 37, 37 >> 4 is 2, so three touches are drawn, and 37 % 6 is 1, a move.
        const int touches = 1 + (op >> 4) % 3;
        for (int i = 0; i < touches && op % 6 < 4; ++i) {
            const int id = bytes.next() % kFingerIds;
            if (!fingers[id]) {
                fingers[id] = new gannet::GNTouch();
                // The pool is drained only after the loop, so the raw pointers in fingers stay
                // valid for the whole run.
                fingers[id]->autorelease();
            }
            // Only began and moved bring new coordinates; a lifted or cancelled touch keeps its
            // last ones.
            if (op % 6 < 2) {
                fingers[id]->setTouchInfo(id, bytes.point(), bytes.point());
            }
            set->addObject(fingers[id]);
        }
        const std::vector<gannet::GNTouch*> sorted = [&] {
            std::vector<gannet::GNTouch*> ordered;
            for (gannet::GNObject* object : *set) {
                ordered.push_back(static_cast<gannet::GNTouch*>(object));
            }
            return ordered;
        }();
        // Stays at kFingerIds when the set is empty, which claimedAlone reads as no touch.
        int lowest = kFingerIds;
        for (gannet::GNTouch* touch : sorted) {
            lowest = std::min(lowest, touch->getID());
        }
        // Taken before the event, since lifting the touch changes the count and the owner. With
        // fingers 3 and 7 both down the count is 2, so lifting 3 must produce no ending.
        const bool claimedAlone = lowest < kFingerIds && BaseInputComponent::getActiveTouchCount() == 1 &&
                                  BaseInputComponent::getTouchOwner(lowest) == input;
        endings.count = 0;
        switch (op % 6) {
        case 0: input->gnTouchesBegan(set, nullptr); break;
        case 1: input->gnTouchesMoved(set, nullptr); break;
        case 2:
            input->gnTouchesEnded(set, nullptr);
            kmfuzz::require(endings.count == (claimedAlone ? 1 : 0));
            break;
        case 3:
            input->gnTouchesCancelled(set, nullptr);
            kmfuzz::require(endings.count <= (claimedAlone ? 1 : 0));
            break;
        case 4: {
            const uint8_t which = bytes.next() % 22;
            if (which < 11) {
                ++blocked;
                dispatchMessageNow(kBlocks[which]);
            } else {
                // Stops at 0: an unblock with nothing blocked is ignored, and the next block alone
                // must block input again.
                blocked = blocked > 0 ? blocked - 1 : 0;
                dispatchMessageNow(kUnblocks[which - 11]);
            }
            break;
        }
        // One byte gives a step from 0 to 2.55.
        default: TouchTimer::sharedInstance()->update(static_cast<float>(bytes.next()) * 0.01f); break;
        }
        kmfuzz::require(isInputBlocked() == (blocked > 0));
        int down = 0;
        for (int id = 0; id < kFingerIds; ++id) {
            down += BaseInputComponent::isTouchActive(id) ? 1 : 0;
        }
        kmfuzz::require(BaseInputComponent::getActiveTouchCount() == down);
    }
    // The map goes first, then the shared touch state, and the drain comes last because it frees
    // the touches and sets.
    map->cleanup();
    map->release();
    BaseInputComponent::resetTouches();
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
