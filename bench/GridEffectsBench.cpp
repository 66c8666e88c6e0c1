// One update of a grid effect over the largest grids: Ripple3D on 255 x 255 cells (65,536 vertices) and
// ShakyTiles3D on 128 x 128 tiles, run side by side with flat loops of the same arithmetic over the same
// original vertices, without the action and grid around them (goal: under 1.3). Both sides must write the
// same vertices.
#include "gannet/actions/GNRipple3D.h"
#include "gannet/actions/GNShakyTiles3D.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/effects/GNGrid3D.h"
#include "gannet/effects/GNTiledGrid3D.h"
#include "gannet/platform/GNEGLView.h"

#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace gannet;

namespace {

constexpr float kRippleTime = 0.37f;
const GNPoint kRippleCentre(240.0f, 160.0f);
constexpr float kRippleRadius = 200.0f;
constexpr uint32_t kRippleWaves = 4;
constexpr float kRippleAmplitude = 30.0f;
constexpr int kShakeRange = 4;

// A 480 x 320 window for the director, so grids get the game's texture size.
class BenchView : public GNEGLView {
public:
    BenchView() { setFrameSize(480, 320); }
    void end() override {}
};

void setUpDirector() {
    kmbench::headlessGLContext();
    static bool done = false;
    if (!done) {
        GNDirector::sharedDirector()->setOpenGLView(new BenchView());
        done = true;
    }
}

// A node running the effect, started once; the node keeps the grid.
template <typename Action> Action* started(Action* action) {
    GNNode* node = GNNode::create();
    node->retain();
    action->retain();
    action->startWithTarget(node);
    return action;
}

GNRipple3D* ripple() {
    setUpDirector();
    static GNRipple3D* action = started(GNRipple3D::create(1.0f, GNSize(255, 255), kRippleCentre, kRippleRadius,
                                                           kRippleWaves, kRippleAmplitude));
    return action;
}

GNShakyTiles3D* shakyTiles() {
    setUpDirector();
    static GNShakyTiles3D* action = started(GNShakyTiles3D::create(1.0f, GNSize(128, 128), kShakeRange, true));
    return action;
}

// The ripple's arithmetic over the same original vertices, into the floor's own array.
void rippleFloor(const std::vector<gnVertex3F>& from, std::vector<gnVertex3F>& to) {
    const float phase = ((kRippleTime * 3.1415927f) * static_cast<float>(kRippleWaves)) * 2.0f;
    const size_t count = from.size();
    for (size_t i = 0; i < count; ++i) {
        gnVertex3F v = from[i];
        const float dx = kRippleCentre.x - v.x;
        const float dy = kRippleCentre.y - v.y;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r < kRippleRadius) {
            const float inside = kRippleRadius - r;
            const float rate = (inside / kRippleRadius) * (inside / kRippleRadius);
            v.z += rate * std::sin(inside * 0.1f + phase) * kRippleAmplitude;
        }
        to[i] = v;
    }
    benchmark::ClobberMemory();
}

float shake() {
    return static_cast<float>(std::rand() % (2 * kShakeRange) - kShakeRange);
}

// The shaking of every tile, x of each corner, then y, then z, as the effect draws its numbers.
void shakyTilesFloor(const std::vector<gnQuad3>& from, std::vector<gnQuad3>& to) {
    const size_t count = from.size();
    for (size_t i = 0; i < count; ++i) {
        gnQuad3 q = from[i];
        gnVertex3F* corners[4] = {&q.bl, &q.br, &q.tl, &q.tr};
        for (gnVertex3F* corner : corners) {
            corner->x += shake();
        }
        for (gnVertex3F* corner : corners) {
            corner->y += shake();
        }
        for (gnVertex3F* corner : corners) {
            corner->z += shake();
        }
        to[i] = q;
    }
    benchmark::ClobberMemory();
}

template <typename Vertex> bool sameBytes(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0;
}

void BM_Ripple3DUpdate(benchmark::State& state) {
    GNRipple3D* action = ripple();
    auto* grid = static_cast<GNGrid3D*>(action->getTarget()->getGrid());
    std::vector<gnVertex3F> floor(grid->getOriginalVertices().size());
    kmbench::runSideBySide(
        state, static_cast<int64_t>(floor.size()),
        [&] {
            action->update(kRippleTime);
            benchmark::ClobberMemory();
        },
        [&] { rippleFloor(grid->getOriginalVertices(), floor); });
    if (!sameBytes(grid->getVertices(), floor)) {
        state.SkipWithError("the engine's vertices differ from the floor's");
    }
}
BENCHMARK(BM_Ripple3DUpdate)->Repetitions(5);

// Both sides draw the same random numbers: each step starts the generator from the same seed.
void BM_ShakyTiles3DUpdate(benchmark::State& state) {
    GNShakyTiles3D* action = shakyTiles();
    auto* grid = static_cast<GNTiledGrid3D*>(action->getTarget()->getGrid());
    std::vector<gnQuad3> floor(grid->getOriginalVertices().size());
    unsigned engineSeed = 0;
    unsigned floorSeed = 0;
    kmbench::runSideBySide(
        state, static_cast<int64_t>(floor.size()),
        [&] {
            std::srand(++engineSeed);
            action->update(0.5f);
            benchmark::ClobberMemory();
        },
        [&] {
            std::srand(++floorSeed);
            shakyTilesFloor(grid->getOriginalVertices(), floor);
        });
    if (!sameBytes(grid->getVertices(), floor)) {
        state.SkipWithError("the engine's tiles differ from the floor's");
    }
}
BENCHMARK(BM_ShakyTiles3DUpdate)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
