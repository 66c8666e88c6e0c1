// Inflating with a growing buffer against zlib's one-shot uncompress into a buffer of the right size
// (the floor): doubling keeps the cost of growth small even from a tiny size hint.
#include "gannet/support/ZipUtils.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <vector>

using namespace gannet;

namespace {

// Both benchmarks inflate the same compressed buffer, built once on first use, and report
// throughput in inflated bytes, so their rates compare directly. The floor reuses one output
// buffer, while the measured side gets and frees a new one in each iteration.
const size_t kInflatedSize = 8 * 1024 * 1024;

// Called before the timing loops, so generating and compressing the data is not timed.
const std::vector<unsigned char>& compressedData() {
    static const std::vector<unsigned char> compressed = [] {
        std::vector<unsigned char> data(kInflatedSize);
        uint32_t seed = 1;
        for (size_t i = 0; i < data.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            // Values 0 to 15 from a fixed seed, the first being 6: every run gets the same input,
            // which shrinks to roughly half.
            data[i] = static_cast<unsigned char>((seed >> 16) % 16);
        }
        uLongf size = compressBound(data.size());
        std::vector<unsigned char> out(size);
        compress(out.data(), &size, data.data(), data.size());
        // compress has replaced the bound with the real length; the unused tail must go because
        // callers pass compressed.size().
        out.resize(size);
        return out;
    }();
    return compressed;
}

} // namespace

static void BM_Floor_UncompressIntoExactBuffer(benchmark::State& state) {
    const auto& compressed = compressedData();
    std::vector<unsigned char> out(kInflatedSize);
    for (auto _ : state) {
        // Reset each time, since uncompress reads it as capacity and overwrites it with the
        // length.
        uLongf size = out.size();
        uncompress(out.data(), &size, compressed.data(), compressed.size());
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * kInflatedSize);
}
BENCHMARK(BM_Floor_UncompressIntoExactBuffer)->Unit(benchmark::kMillisecond);

static void BM_InflateMemoryWithHint(benchmark::State& state) {
    const auto& compressed = compressedData();
    for (auto _ : state) {
        unsigned char* out = nullptr;
        const int length = ZipUtils::gnInflateMemoryWithHint(
            compressed.data(), static_cast<int>(compressed.size()), &out, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(length);
        std::free(out);
    }
    state.SetBytesProcessed(state.iterations() * kInflatedSize);
}
// By doubling, 4096 reaches 8 MiB in 11 steps, 262144 in 5.
BENCHMARK(BM_InflateMemoryWithHint)->Arg(4096)->Arg(262144)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
