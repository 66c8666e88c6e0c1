#pragma once

// Runs the registered benchmarks, then prints each measured benchmark's time next to its floor (the
// plain code it is compared with) and the ratio of the two. Benchmarks run through runSideBySide
// (SideBySide.h) carry both times themselves: they are printed as medians over the repetitions, with the
// growth of the engine's cost per item from the smallest size to each larger one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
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

// Orders "BM_A/1000" before "BM_A/64000": the parts between slashes compare as numbers where both are.
struct NaturalOrder {
    bool operator()(const std::string& left, const std::string& right) const {
        size_t l = 0;
        size_t r = 0;
        while (l < left.size() && r < right.size()) {
            const size_t leftEnd = std::min(left.find('/', l), left.size());
            const size_t rightEnd = std::min(right.find('/', r), right.size());
            const std::string a = left.substr(l, leftEnd - l);
            const std::string b = right.substr(r, rightEnd - r);
            if (a != b) {
                const bool numbers = !a.empty() && !b.empty() && a.find_first_not_of("0123456789") == std::string::npos &&
                                     b.find_first_not_of("0123456789") == std::string::npos;
                return numbers ? std::stoll(a) < std::stoll(b) : a < b;
            }
            l = leftEnd + 1;
            r = rightEnd + 1;
        }
        return left.size() - std::min(l, left.size()) < right.size() - std::min(r, right.size());
    }
};

class FloorRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit FloorRatioReporter(FloorOf floorOf) : mFloorOf(std::move(floorOf)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) {
                continue;
            }
            const auto ratio = run.counters.find("ratio");
            if (ratio != run.counters.end()) {
                // Without the repetition and timing suffixes, so that sizes group.
                const std::string& arguments = run.run_name.args;
                SideBySideTimes& times =
                    mSideBySide[run.run_name.function_name + (arguments.empty() ? "" : "/" + arguments)];
                times.engine.push_back(run.counters.at("engine_ns"));
                times.floor.push_back(run.counters.at("floor_ns"));
                times.ratio.push_back(ratio->second);
                times.items = run.counters.at("items");
                continue;
            }
            mNanoseconds[run.benchmark_name()].push_back(run.GetAdjustedRealTime() * toNanoseconds(run.time_unit));
        }
    }

    void printRatios() const {
        printSideBySide();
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
    struct SideBySideTimes {
        std::vector<double> engine;
        std::vector<double> floor;
        std::vector<double> ratio;
        double items = 1;
        double enginePerItem() const { return medianOf(engine) / std::max(items, 1.0); }
    };

    void printSideBySide() const {
        if (mSideBySide.empty()) {
            return;
        }
        std::printf("\nengine against floor, run side by side (median of each side over %zu repetition(s)):\n",
                    mSideBySide.begin()->second.ratio.size());
        for (const auto& [name, times] : mSideBySide) {
            std::printf("%s: engine %.0f ns, floor %.0f ns a step, ratio %.2f (%.2f to %.2f); "
                        "engine %.1f ns, floor %.1f ns an item\n",
                        name.c_str(), medianOf(times.engine), medianOf(times.floor), medianOf(times.ratio),
                        minimumOf(times.ratio), maximumOf(times.ratio), times.enginePerItem(),
                        medianOf(times.floor) / std::max(times.items, 1.0));
        }
        // Growth: the same benchmark at larger first arguments, per item against the smallest.
        std::map<std::string, std::map<long long, const SideBySideTimes*>, NaturalOrder> bySize;
        for (const auto& [name, times] : mSideBySide) {
            const std::string arguments = argumentsOf(name);
            if (arguments.empty()) {
                continue;
            }
            const std::string first = arguments.substr(0, arguments.find('/'));
            const std::string rest = arguments.size() > first.size() ? arguments.substr(first.size()) : "";
            bySize[name.substr(0, name.find('/')) + "/*" + rest][std::atoll(first.c_str())] = &times;
        }
        for (const auto& [shape, sizes] : bySize) {
            if (sizes.size() < 2) {
                continue;
            }
            const auto smallest = sizes.begin();
            for (auto size = std::next(smallest); size != sizes.end(); ++size) {
                std::printf("%s: per item at %lld is %.2fx that at %lld (the floor's: %.2fx)\n", shape.c_str(),
                            size->first, size->second->enginePerItem() / smallest->second->enginePerItem(),
                            smallest->first,
                            (medianOf(size->second->floor) / size->second->items) /
                                (medianOf(smallest->second->floor) / smallest->second->items));
            }
        }
    }

    static double maximumOf(const std::vector<double>& times) { return *std::max_element(times.begin(), times.end()); }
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
    std::map<std::string, SideBySideTimes, NaturalOrder> mSideBySide;
};

inline int runBenchmarksWithFloorRatios(int argc, char** argv, FloorOf floorOf) {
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

// For programs that time the engine and its floor as separate benchmarks ("apart"). Unless the command line
// says otherwise, every benchmark is repeated and the repetitions of all run in a random order, so that
// load that comes and goes on a shared machine falls on both sides alike; medians are compared.
// A measured benchmark whose name starts with a pair's first name has the second as its floor, with the same
// arguments.
inline FloorOf floorsByPrefix(std::vector<std::pair<std::string, std::string>> pairs) {
    return [pairs = std::move(pairs)](const std::string& name) -> std::string {
        for (const auto& [measured, floor] : pairs) {
            if (name.compare(0, measured.size(), measured) == 0) {
                return floor + name.substr(measured.size());
            }
        }
        return std::string();
    };
}

inline int runWithFloorRatios(int argc, char** argv, FloorOf floorOf) {
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    // Given first, so that the program's own arguments win.
    std::vector<char*> arguments{argv[0], repetitions, interleaving};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    return runBenchmarksWithFloorRatios(static_cast<int>(arguments.size()) - 1, arguments.data(),
                                        std::move(floorOf));
}

// For programs whose every comparison runs side by side.
inline int runWithFloorRatios(int argc, char** argv) {
    return runBenchmarksWithFloorRatios(argc, argv, [](const std::string&) { return std::string(); });
}

} // namespace kmbench
