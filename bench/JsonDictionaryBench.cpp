// JSON of about 1 MB turned into engine containers, against jsoncpp's parse of the same text alone (the
// floor). Goal: a ratio under 2. Letting go of the results (the containers, the parsed value) is timed in
// neither.
#include "gannet/base/GNPoolManager.h"
#include "service/data/GNDictionaryExtensions.h"

#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>
#include <json/json.h>

#include <memory>
#include <string>

namespace {

// Units as a level editor might send them: numbers, texts, flags, small arrays and nested objects.
const std::string& document() {
    static const std::string text = [] {
        std::string json = "{\"units\":[";
        for (int i = 0; json.size() < 1024 * 1024; ++i) {
            json += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"name\":\"unit-" +
                    std::to_string(i) + "\",\"position\":[" + std::to_string(i % 40) + ".5," +
                    std::to_string(i % 25) + ".25],\"alive\":" + (i % 3 ? "true" : "false") +
                    ",\"orders\":{\"move\":\"north\",\"range\":" + std::to_string(i % 7) + "}}";
        }
        return json + "]}";
    }();
    return text;
}

} // namespace

static void BM_Floor_JsoncppParse(benchmark::State& state) {
    const std::string& json = document();
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    for (auto _ : state) {
        auto root = std::make_unique<Json::Value>();
        std::string errors;
        benchmark::DoNotOptimize(reader->parse(json.data(), json.data() + json.size(), root.get(), &errors));
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(json.size()) * state.iterations());
}
BENCHMARK(BM_Floor_JsoncppParse)->Unit(benchmark::kMillisecond);

static void BM_ParseJSONIntoDictionary(benchmark::State& state) {
    const std::string& json = document();
    for (auto _ : state) {
        gannet::GNPoolManager::sharedPoolManager()->push();
        benchmark::DoNotOptimize(mvutil::GNDictionaryExtensions::parseJSON(json));
        state.PauseTiming();
        gannet::GNPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(json.size()) * state.iterations());
}
BENCHMARK(BM_ParseJSONIntoDictionary)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_ParseJSONIntoDictionary" ? "BM_Floor_JsoncppParse" : std::string();
    });
}
