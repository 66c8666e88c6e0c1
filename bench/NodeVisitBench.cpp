// Visiting a scene graph of N nodes, turned, anchored and placed, with every transform cached and with every
// node moved (so every transform is worked out again), run side by side with a floor that does the same
// arithmetic on plain records in visit order: the node's affine transform (with its rotation's cosine and
// sine when it moved), turned into a 4x4 matrix and multiplied onto its parent's. After the runs every
// node's transform must equal the floor's.
#include "gannet/base/GNAffineTransform.h"
#include "gannet/base/GNArray.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/support/GNTransformConversion.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace gannet;

namespace {

constexpr int64_t kGroups = 10;
// The float nearest to pi / 180, as the node uses.
constexpr float kDegreesToRadians = 0.017453292f;

// A root with ten children, each holding an equal share of the rest: the shape of a layer of sprites.
struct Graph {
    explicit Graph(int64_t count) {
        root = new GNNode();
        nodes.push_back(root);
        for (int64_t g = 0; g < kGroups; ++g) {
            auto* group = new GNNode();
            group->setPosition(static_cast<float>(g), 2.0f);
            root->addChild(group, static_cast<int>(g % 3) - 1);
            group->release();
            nodes.push_back(group);
        }
        for (int64_t i = kGroups + 1; i < count; ++i) {
            auto* leaf = new GNNode();
            leaf->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 320));
            leaf->setContentSize(GNSize(16, 16));
            leaf->setAnchorPoint(GNPoint(0.5f, 0.5f));
            leaf->setRotation(static_cast<float>(i % 360));
            nodes[static_cast<size_t>(1 + i % kGroups)]->addChild(leaf, static_cast<int>(i % 5));
            leaf->release();
            nodes.push_back(leaf);
        }
        // The first visit sorts the children; the runs measure the steady state.
        mxGLMatrixMode(KM_GL_MODELVIEW);
        mxGLLoadIdentity();
        root->visit();
    }
    ~Graph() { root->release(); }
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    GNNode* root;
    // The root, the groups, then the leaves, in the order they were made.
    std::vector<GNNode*> nodes;
};

// One node of the floor: what its transform is made of, and the index of its parent's record.
struct FlatNode {
    int64_t parent;
    GNPoint position;
    GNPoint anchorInPoints;
    float rotation;
    GNAffineTransform transform;
};

// The graph's nodes in visit order (children after their parent, sorted as the visit sorts them).
class FlatGraph {
public:
    explicit FlatGraph(const Graph& graph) { add(graph.root, -1); }

    // Works every transform out from position, anchor and rotation, as a moved node does.
    void updateTransforms() {
        for (FlatNode& node : mNodes) {
            const float ax = node.anchorInPoints.x;
            const float ay = node.anchorInPoints.y;
            if (node.rotation == 0.0f) {
                node.transform = GNAffineTransformMake(1, 0, 0, 1, node.position.x - ax, node.position.y - ay);
                continue;
            }
            const float radians = node.rotation * kDegreesToRadians;
            const float cosine = std::cos(radians);
            const float sine = std::sin(-radians);
            const float x = node.position.x + (cosine * -ax + -sine * -ay);
            const float y = node.position.y + (sine * -ax + cosine * -ay);
            node.transform = GNAffineTransformMake(cosine, sine, -sine, cosine, x, y);
        }
    }

    // Multiplies each transform onto its parent's matrix.
    void multiply() {
        for (size_t i = 0; i < mNodes.size(); ++i) {
            mxMat4 local;
            CGAffineToGL(&mNodes[i].transform, local.mat);
            const mxMat4& parent = mNodes[i].parent < 0 ? mIdentity : mMatrices[static_cast<size_t>(mNodes[i].parent)];
            mxMat4Multiply(&mMatrices[i], &parent, &local);
        }
        benchmark::DoNotOptimize(mMatrices.data());
        benchmark::ClobberMemory();
    }

    void move(float step) {
        for (FlatNode& node : mNodes) {
            node.position.x = step;
        }
    }

    // Each engine node's transform against its record's; the nodes in the floor's order.
    bool sameTransforms() const {
        for (size_t i = 0; i < mNodes.size(); ++i) {
            const GNAffineTransform engine = mEngineNodes[i]->nodeToParentTransform();
            const GNAffineTransform& floor = mNodes[i].transform;
            if (engine.a != floor.a || engine.b != floor.b || engine.c != floor.c || engine.d != floor.d ||
                engine.tx != floor.tx || engine.ty != floor.ty) {
                return false;
            }
        }
        return true;
    }

private:
    void add(GNNode* node, int64_t parent) {
        const auto index = static_cast<int64_t>(mNodes.size());
        mNodes.push_back({parent, node->getPosition(), node->getAnchorPointInPoints(), node->getRotation(),
                          node->nodeToParentTransform()});
        mEngineNodes.push_back(node);
        mMatrices.emplace_back();
        for (GNNode* child : GNArrayElements<GNNode>(node->getChildren())) {
            add(child, index);
        }
    }

    std::vector<FlatNode> mNodes;
    std::vector<GNNode*> mEngineNodes;
    std::vector<mxMat4> mMatrices;
    mxMat4 mIdentity = [] {
        mxMat4 identity;
        mxMat4Identity(&identity);
        return identity;
    }();
};

void checkTransforms(benchmark::State& state, const FlatGraph& floor) {
    if (!floor.sameTransforms()) {
        state.SkipWithError("the engine's transforms differ from the floor's");
    }
}

} // namespace

static void BM_VisitCleanTransforms(benchmark::State& state) {
    Graph graph(state.range(0));
    FlatGraph floor(graph);
    kmbench::runSideBySide(
        state, state.range(0),
        [&] {
            mxGLLoadIdentity();
            graph.root->visit();
        },
        [&] { floor.multiply(); });
    checkTransforms(state, floor);
}
BENCHMARK(BM_VisitCleanTransforms)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5);

// Moving every node is part of the cost of a frame in which everything moves.
static void BM_VisitDirtyTransforms(benchmark::State& state) {
    Graph graph(state.range(0));
    FlatGraph floor(graph);
    float engineStep = 0.0f;
    float floorStep = 0.0f;
    kmbench::runSideBySide(
        state, state.range(0),
        [&] {
            engineStep += 1.0f;
            for (GNNode* node : graph.nodes) {
                node->setPositionX(engineStep);
            }
            mxGLLoadIdentity();
            graph.root->visit();
        },
        [&] {
            floorStep += 1.0f;
            floor.move(floorStep);
            floor.updateTransforms();
            floor.multiply();
        });
    checkTransforms(state, floor);
}
BENCHMARK(BM_VisitDirtyTransforms)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
