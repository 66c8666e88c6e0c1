// One action-manager frame stepping N running actions, half of them sequences of two moves and half eased
// moves (each kept running by a repeat-forever), one per node, against a flat loop that does the same
// arithmetic on plain records (the floor), run side by side. The frame step must not allocate: every
// allocation made during the timed frames is counted.
#include "gannet/actions/GNActionManager.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"

#include "support/AllocationCounter.h"
#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace gannet;

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kPi = 3.1415927f;

// Even nodes go back and forth (a sequence of two one-second moves); odd nodes glide up in two seconds.
GNAction* actionFor(int64_t index) {
    if (index % 2 == 0) {
        return GNRepeatForever::create(GNSequence::create(GNMoveBy::create(1.0f, GNPoint(10.0f, 0.0f)),
                                                          GNMoveBy::create(1.0f, GNPoint(-10.0f, 0.0f)),
                                                          nullptr));
    }
    return GNRepeatForever::create(GNEaseSineInOut::create(GNMoveBy::create(2.0f, GNPoint(0.0f, 10.0f))));
}

// The arithmetic of one running action without objects, virtual calls or the manager's bookkeeping: a
// round of two seconds, restarted with its overshoot when done; the sequence's two moves (or the eased
// move) each keep where they started and where they last put the node, so that moves stack.
struct FlatMove {
    GNPoint start;
    GNPoint previous;
};

struct FlatAction {
    bool isSequence = false;
    float elapsed = 0.0f;
    bool firstTick = true;
    // The sequence's part updated last; -1 before the first.
    int last = -1;
    FlatMove parts[2];
};

constexpr float kRound = 2.0f;
const GNPoint kMoves[2] = {GNPoint(10.0f, 0.0f), GNPoint(-10.0f, 0.0f)};
const GNPoint kGlide(0.0f, 10.0f);

void startMove(FlatMove& move, const GNPoint& position) {
    move.start = move.previous = position;
}

void updateMove(FlatMove& move, GNPoint& position, const GNPoint& delta, float t) {
    move.start = move.start + (position - move.previous);
    position = move.start + delta * t;
    move.previous = position;
}

void updateAction(FlatAction& action, GNPoint& position, float t) {
    if (!action.isSequence) {
        updateMove(action.parts[0], position, kGlide, -0.5f * (std::cos(kPi * t) - 1.0f));
        return;
    }
    int found = 0;
    float partTime = 0.0f;
    if (t < 0.5f) {
        partTime = t / 0.5f;
        if (action.last == 1) {
            updateMove(action.parts[1], position, kMoves[1], 0.0f);
        }
    } else {
        found = 1;
        partTime = (t - 0.5f) / (1.0f - 0.5f);
        if (action.last == -1) {
            startMove(action.parts[0], position);
        }
        if (action.last != 1) {
            updateMove(action.parts[0], position, kMoves[0], 1.0f);
        }
    }
    if (found != action.last) {
        startMove(action.parts[found], position);
    }
    updateMove(action.parts[found], position, kMoves[found], partTime);
    action.last = found;
}

void stepAction(FlatAction& action, GNPoint& position, float dt) {
    if (action.firstTick) {
        action.firstTick = false;
        action.elapsed = 0.0f;
    } else {
        action.elapsed += dt;
    }
    const float t = action.elapsed / kRound;
    updateAction(action, position, t < 0.0f ? 0.0f : (t < 1.0f ? t : 1.0f));
}

void restartAction(FlatAction& action, const GNPoint& position) {
    action.elapsed = 0.0f;
    action.firstTick = true;
    action.last = -1;
    if (!action.isSequence) {
        startMove(action.parts[0], position);
    }
}

} // namespace

namespace {

// The floor's side: the same arithmetic on plain records and positions.
class FlatActions {
public:
    explicit FlatActions(size_t count) : mActions(count), mPositions(count) {
        for (size_t i = 0; i < count; ++i) {
            mActions[i].isSequence = i % 2 == 0;
        }
    }

    void step() {
        for (size_t i = 0; i < mActions.size(); ++i) {
            FlatAction& action = mActions[i];
            GNPoint& position = mPositions[i];
            stepAction(action, position, kFrameTime);
            if (action.elapsed >= kRound) {
                // As a repeat does: from the top, then on by the overshoot.
                const float overshoot = action.elapsed - kRound;
                restartAction(action, position);
                stepAction(action, position, 0.0f);
                stepAction(action, position, overshoot);
            }
        }
        benchmark::DoNotOptimize(mPositions.data());
        benchmark::ClobberMemory();
    }

    const std::vector<GNPoint>& positions() const { return mPositions; }

private:
    std::vector<FlatAction> mActions;
    std::vector<GNPoint> mPositions;
};

// The engine's side: one node per action in a manager of its own.
class RunningActions {
public:
    explicit RunningActions(size_t count) {
        mManager.adopt(new GNActionManager());
        for (size_t i = 0; i < count; ++i) {
            auto* node = new GNNode();
            mManager->addAction(actionFor(static_cast<int64_t>(i)), node, false);
            mNodes.push_back(node);
        }
        GNPoolManager::sharedPoolManager()->pop();
    }
    ~RunningActions() {
        mManager->removeAllActions();
        for (GNNode* node : mNodes) {
            node->release();
        }
    }
    RunningActions(const RunningActions&) = delete;
    RunningActions& operator=(const RunningActions&) = delete;

    void step() {
        mManager->update(kFrameTime);
        benchmark::ClobberMemory();
    }

    // The largest distance between a node and the floor's position for it.
    float farthestFrom(const std::vector<GNPoint>& positions) const {
        float farthest = 0.0f;
        for (size_t i = 0; i < mNodes.size(); ++i) {
            const GNPoint difference = mNodes[i]->getPosition() - positions[i];
            farthest = std::max({farthest, std::fabs(difference.x), std::fabs(difference.y)});
        }
        return farthest;
    }

private:
    GNRetained<GNActionManager> mManager;
    std::vector<GNNode*> mNodes;
};

} // namespace

// One frame of N running actions against the flat loop; after the runs each node must stand where the floor
// put it, and the frames must not have allocated.
static void BM_ActionManagerFrame(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    RunningActions engine(count);
    FlatActions floor(count);
    kmbench::runSideBySideCountingAllocations(state, state.range(0), kmbench::allocationCount,
                                              kmbench::Allocations::MustBeNone, [&] { engine.step(); },
                                              [&] { floor.step(); });
    // Float sums of a few thousand frames drift apart a little: far less than a step of 10.
    if (engine.farthestFrom(floor.positions()) > 0.01f) {
        state.SkipWithError("the nodes stand elsewhere than the floor's positions");
    }
}
BENCHMARK(BM_ActionManagerFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5);

int main(int argc, char** argv) {
    const int result = kmbench::runWithFloorRatios(argc, argv);
    GNPoolManager::purgePoolManager();
    return result;
}
