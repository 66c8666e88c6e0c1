// The checksum of N bytes fed as one run, side by side with zlib's crc32 over the same bytes (the floor);
// both must give the same value.
#include "brisquell/data/Crc32.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

using brisquell::Crc32;

namespace {

std::vector<uint8_t> randomBytes(size_t size) {
    std::vector<uint8_t> data(size);
    std::mt19937 generator(11);
    for (uint8_t& byte : data) {
        byte = static_cast<uint8_t>(generator());
    }
    return data;
}

} // namespace

static void BM_Crc32Update(benchmark::State& state) {
    const std::vector<uint8_t> bytes = randomBytes(static_cast<size_t>(state.range(0)));
    uint32_t engine = 0;
    uLong floor = 0;
    kmbench::runSideBySide(
        state, state.range(0),
        [&] {
            Crc32 checksum;
            checksum.update(bytes.data(), bytes.size());
            engine = checksum.value();
            benchmark::DoNotOptimize(engine);
        },
        [&] {
            floor = crc32(0, bytes.data(), static_cast<uInt>(bytes.size()));
            benchmark::DoNotOptimize(floor);
        });
    if (engine != floor) {
        state.SkipWithError("checksum differs from zlib's");
    }
}
BENCHMARK(BM_Crc32Update)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
