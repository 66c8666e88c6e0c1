// The matrix multiply, and the push, multiply and pop of the model-view stack that every node draw does,
// run side by side with floors doing the same arithmetic inline: a 4x4 product written out, and a plain
// array of matrices used as the stack. Each step does N of them; both sides must end with the same matrix.
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace gannet;

namespace {

// out = a * b, column-major, as a plain loop.
inline void multiplyInline(float* out, const float* a, const float* b) {
    float product[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[i + 4 * k] * b[k + 4 * j];
            }
            product[i + 4 * j] = sum;
        }
    }
    std::memcpy(out, product, sizeof product);
}

// A slight scale, so that repeated products stay finite and still change.
mxMat4 factor() {
    mxMat4 m;
    mxMat4Scaling(&m, 1.0001f, 0.9999f, 1.0f);
    m.mat[12] = 0.5f;
    return m;
}

void checkSame(benchmark::State& state, const mxMat4& engine, const float* floor) {
    if (std::memcmp(engine.mat, floor, sizeof engine.mat) != 0) {
        state.SkipWithError("the engine's matrix differs from the floor's");
    }
}

} // namespace

static void BM_Mat4Multiply(benchmark::State& state) {
    const mxMat4 b = factor();
    mxMat4 engine;
    mxMat4Identity(&engine);
    mxMat4 floor = engine;
    const int64_t count = state.range(0);
    kmbench::runSideBySide(
        state, count,
        [&] {
            for (int64_t i = 0; i < count; ++i) {
                mxMat4Multiply(&engine, &engine, &b);
            }
            benchmark::DoNotOptimize(&engine);
        },
        [&] {
            for (int64_t i = 0; i < count; ++i) {
                multiplyInline(floor.mat, floor.mat, b.mat);
            }
            benchmark::DoNotOptimize(&floor);
        });
    checkSame(state, engine, floor.mat);
}
BENCHMARK(BM_Mat4Multiply)->Arg(1000)->Arg(10000)->Repetitions(5);

// What every node draw does to the model-view stack: push, multiply the top, read it, pop.
static void BM_PushMultiplyPop(benchmark::State& state) {
    const mxMat4 transform = factor();
    mxGLMatrixMode(KM_GL_MODELVIEW);
    mxGLLoadIdentity();
    std::vector<mxMat4> floorStack(2);
    mxMat4Identity(&floorStack[0]);
    mxMat4 engineLast;
    mxMat4 floorLast;
    const int64_t count = state.range(0);
    kmbench::runSideBySide(
        state, count,
        [&] {
            for (int64_t i = 0; i < count; ++i) {
                mxGLPushMatrix();
                mxGLMultMatrix(&transform);
                mxGLGetMatrix(KM_GL_MODELVIEW, &engineLast);
                mxGLPopMatrix();
            }
            benchmark::DoNotOptimize(&engineLast);
        },
        [&] {
            for (int64_t i = 0; i < count; ++i) {
                floorStack[1] = floorStack[0];
                multiplyInline(floorStack[1].mat, floorStack[1].mat, transform.mat);
                floorLast = floorStack[1];
            }
            benchmark::DoNotOptimize(&floorLast);
        });
    checkSame(state, engineLast, floorLast.mat);
}
BENCHMARK(BM_PushMultiplyPop)->Arg(1000)->Arg(10000)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
