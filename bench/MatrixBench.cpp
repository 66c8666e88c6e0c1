// Matrix multiply and the per-draw push, multiply, pop of the model-view stack against a plain 64-byte copy
// (the floor).
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"

#include <benchmark/benchmark.h>

using namespace gannet;

static void BM_Floor_MatrixCopy(benchmark::State& state) {
    mxMat4 source;
    mxMat4Identity(&source);
    mxMat4 target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&source);
        target = source;
        benchmark::DoNotOptimize(&target);
    }
}
BENCHMARK(BM_Floor_MatrixCopy);

static void BM_Mat4Multiply(benchmark::State& state) {
    mxMat4 a, b;
    mxMat4Translation(&a, 1, 2, 3);
    mxMat4Scaling(&b, 2, 3, 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&b);
        mxMat4Multiply(&a, &a, &b);
        benchmark::DoNotOptimize(&a);
    }
}
BENCHMARK(BM_Mat4Multiply);

// What every node draw does to the model-view stack.
static void BM_PushMultiplyPop(benchmark::State& state) {
    mxMat4 transform;
    mxMat4Translation(&transform, 1, 2, 0);
    mxGLMatrixMode(KM_GL_MODELVIEW);
    for (auto _ : state) {
        mxGLPushMatrix();
        mxGLMultMatrix(&transform);
        mxGLPopMatrix();
    }
}
BENCHMARK(BM_PushMultiplyPop);

BENCHMARK_MAIN();
