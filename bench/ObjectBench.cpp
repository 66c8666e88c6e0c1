// Retain/release and autorelease costs against a plain counter increment (the floor).
#include "gannet/base/GNObject.h"
#include "gannet/base/GNPoolManager.h"

#include <benchmark/benchmark.h>

using namespace gannet;

static void BM_Floor_CounterIncrement(benchmark::State& state) {
    uint32_t counter = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++counter);
        benchmark::DoNotOptimize(--counter);
    }
}
BENCHMARK(BM_Floor_CounterIncrement);

static void BM_RetainRelease(benchmark::State& state) {
    GNObject object;
    for (auto _ : state) {
        object.retain();
        object.release();
    }
}
BENCHMARK(BM_RetainRelease);

static void BM_AutoreleaseAndDrain(benchmark::State& state) {
    auto* manager = GNPoolManager::sharedPoolManager();
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            (new GNObject())->autorelease();
        }
        manager->pop();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AutoreleaseAndDrain)->Arg(1000);

BENCHMARK_MAIN();
