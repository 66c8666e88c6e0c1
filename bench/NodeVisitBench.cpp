// Visiting a scene graph of N nodes, with every transform dirty and with every transform cached, against N
// plain 4x4 matrix multiplies (the floor: what each node's visit must at least do to the model-view).
// After the runs it prints each visit time next to the floor and their ratio.
#include "gannet/base_nodes/GNNode.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"

#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

// A root with ten children, each holding an equal share of the rest: the shape of a layer of sprites.
struct Graph {
    explicit Graph(int64_t count) {
        root = new GNNode();
        const int64_t groups = 10;
        for (int64_t g = 0; g < groups; ++g) {
            auto* group = new GNNode();
            group->setPosition(static_cast<float>(g), 2.0f);
            root->addChild(group, static_cast<int>(g % 3) - 1);
            group->release();
            nodes.push_back(group);
        }
        for (int64_t i = groups + 1; i < count; ++i) {
            auto* leaf = new GNNode();
            leaf->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 320));
            leaf->setContentSize(GNSize(16, 16));
            leaf->setAnchorPoint(GNPoint(0.5f, 0.5f));
            leaf->setRotation(static_cast<float>(i % 360));
            nodes[static_cast<size_t>(i % groups)]->addChild(leaf, static_cast<int>(i % 5));
            leaf->release();
            nodes.push_back(leaf);
        }
        // The first visit sorts the children; the runs measure the steady state.
        root->visit();
    }
    ~Graph() { root->release(); }
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    GNNode* root;
    std::vector<GNNode*> nodes;
};

void prepareStack() {
    mxGLMatrixMode(KM_GL_MODELVIEW);
    mxGLLoadIdentity();
}

} // namespace

static void BM_Floor_Mat4Multiplies(benchmark::State& state) {
    std::vector<mxMat4> transforms(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < transforms.size(); ++i) {
        mxMat4Translation(&transforms[i], static_cast<float>(i), 1.0f, 0.0f);
    }
    mxMat4 top;
    mxMat4Identity(&top);
    for (auto _ : state) {
        for (const mxMat4& m : transforms) {
            mxMat4 product;
            mxMat4Multiply(&product, &top, &m);
            benchmark::DoNotOptimize(&product);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Floor_Mat4Multiplies)->Arg(1000)->Arg(10000);

static void BM_VisitCleanTransforms(benchmark::State& state) {
    prepareStack();
    Graph graph(state.range(0));
    for (auto _ : state) {
        graph.root->visit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisitCleanTransforms)->Arg(1000)->Arg(10000);

static void BM_VisitDirtyTransforms(benchmark::State& state) {
    prepareStack();
    Graph graph(state.range(0));
    float step = 0.0f;
    for (auto _ : state) {
        // Moving every node is part of the cost of a frame in which everything moves.
        step += 1.0f;
        for (GNNode* node : graph.nodes) {
            node->setPositionX(step);
        }
        graph.root->visit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisitDirtyTransforms)->Arg(1000)->Arg(10000);

// Prints the usual table, then each visit's time per node beside the floor's and their ratio.
int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        const bool visit =
            name.rfind("BM_VisitCleanTransforms/", 0) == 0 || name.rfind("BM_VisitDirtyTransforms/", 0) == 0;
        return visit ? "BM_Floor_Mat4Multiplies/" + kmbench::argumentsOf(name) : std::string();
    });
}
