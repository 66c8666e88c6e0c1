#pragma once

// Runs the registered benchmarks, then prints each measured benchmark's time next to its floor (the
// plain code it is compared with) and the ratio of the two.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kmbench {

// The floor's benchmark name for a measured benchmark; "" when it has none.
using FloorOf = std::function<std::string(const std::string& name)>;

// "BM_A/1000/4" -> "1000/4": the arguments, for floors that take the same ones.
inline std::string argumentsOf(const std::string& name) {
    const size_t slash = name.find('/');
    return slash == std::string::npos ? std::string() : name.substr(slash + 1);
}

// "BM_A/1000/4" -> "1000": the first argument.
inline std::string firstArgumentOf(const std::string& name) {
    const std::string arguments = argumentsOf(name);
    return arguments.substr(0, arguments.find('/'));
}

class FloorRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit FloorRatioReporter(FloorOf floorOf) : mFloorOf(std::move(floorOf)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                mNanoseconds[run.benchmark_name()].push_back(run.GetAdjustedRealTime() *
                                                             toNanoseconds(run.time_unit));
            }
        }
    }

    void printRatios() const {
        for (const auto& [name, times] : mNanoseconds) {
            const std::string floorName = mFloorOf(name);
            const auto floor = mNanoseconds.find(floorName);
            if (floorName.empty() || floor == mNanoseconds.end() || floor->second.back() <= 0.0) {
                continue;
            }
            if (times.size() > 1 && floor->second.size() > 1) {
                // Repeated runs: the minimum and the median of each, and their ratios.
                const double time = minimumOf(times);
                const double floorTime = minimumOf(floor->second);
                std::printf("%s: min %.0f ns, median %.0f ns against the floor %s: min %.0f ns, median %.0f ns, "
                            "ratio %.2f (min) %.2f (median)\n",
                            name.c_str(), time, medianOf(times), floorName.c_str(), floorTime,
                            medianOf(floor->second), time / floorTime, medianOf(times) / medianOf(floor->second));
                continue;
            }
            std::printf("%s: %.0f ns against the floor %s: %.0f ns, ratio %.2f\n", name.c_str(), times.back(),
                        floorName.c_str(), floor->second.back(), times.back() / floor->second.back());
        }
    }

private:
    static double minimumOf(std::vector<double> times) { return *std::min_element(times.begin(), times.end()); }
    static double medianOf(std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    static double toNanoseconds(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1.0;
        }
    }

    FloorOf mFloorOf;
    std::map<std::string, std::vector<double>> mNanoseconds;
};

inline int runWithFloorRatios(int argc, char** argv, FloorOf floorOf) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    FloorRatioReporter reporter(std::move(floorOf));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

} // namespace kmbench
