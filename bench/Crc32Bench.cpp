// The checksum of 1 MiB fed as one run, against zlib's crc32 over the same bytes (the floor); both must
// give the same value.
#include "brisquell/data/Crc32.h"

#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

using brisquell::Crc32;

namespace {

const size_t kSize = 1024 * 1024;

const std::vector<uint8_t>& randomBytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> data(kSize);
        std::mt19937 generator(11);
        for (uint8_t& byte : data) {
            byte = static_cast<uint8_t>(generator());
        }
        return data;
    }();
    return bytes;
}

} // namespace

static void BM_Floor_ZlibCrc32(benchmark::State& state) {
    const auto& bytes = randomBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_Floor_ZlibCrc32)->Unit(benchmark::kMicrosecond);

static void BM_Crc32Update(benchmark::State& state) {
    const auto& bytes = randomBytes();
    Crc32 check;
    check.update(bytes.data(), bytes.size());
    if (check.value() != crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))) {
        state.SkipWithError("checksum differs from zlib's");
        return;
    }
    for (auto _ : state) {
        Crc32 checksum;
        checksum.update(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(checksum.value());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_Crc32Update)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_Crc32Update" ? std::string("BM_Floor_ZlibCrc32") : std::string();
    });
}
