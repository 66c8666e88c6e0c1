// Dictionary lookups and replacements against a standard hash-map lookup (the floor).
#include "gannet/base/GNDictionary.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

using namespace gannet;

namespace {

// Keys share a long prefix and differ only near the end, as in "sprites/frame_0.png" and
// "sprites/frame_999.png". The count must be above zero, since the callers take an index modulo
// the number of keys.
std::vector<std::string> makeKeys(int64_t count) {
    std::vector<std::string> keys;
    for (int64_t i = 0; i < count; ++i) {
        keys.push_back("sprites/frame_" + std::to_string(i) + ".png");
    }
    return keys;
}

} // namespace

static void BM_Floor_UnorderedMapFind(benchmark::State& state) {
    const auto keys = makeKeys(state.range(0));
    GNObject value;
    std::unordered_map<std::string, GNObject*> map;
    for (const auto& key : keys) {
        map[key] = &value;
    }
    size_t i = 0;
    for (auto _ : state) {
        // The index runs round the keys in the order they were added, so every lookup is a hit.
        benchmark::DoNotOptimize(map.find(keys[i++ % keys.size()]));
    }
}
BENCHMARK(BM_Floor_UnorderedMapFind)->Arg(1000);

static void BM_ObjectForTextKey(benchmark::State& state) {
    const auto keys = makeKeys(state.range(0));
    GNObject value;
    GNDictionary dictionary;
    for (const auto& key : keys) {
        // One object on the stack stands under every key, so the dictionary has to be emptied
        // while that object is still alive.
        dictionary.setObject(&value, key);
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dictionary.objectForKey(keys[i++ % keys.size()]));
    }
    dictionary.removeAllObjects();
}
BENCHMARK(BM_ObjectForTextKey)->Arg(1000);

static void BM_ObjectForIntegerKey(benchmark::State& state) {
    GNObject value;
    GNDictionary dictionary;
    // The intptr_t type picks the integer-key overloads, here and in the lookup. Keys run from 0
    // to 999 for the argument 1000, and the modulo below keeps to that range.
    for (intptr_t key = 0; key < state.range(0); ++key) {
        dictionary.setObject(&value, key);
    }
    intptr_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dictionary.objectForKey(i++ % state.range(0)));
    }
    dictionary.removeAllObjects();
}
BENCHMARK(BM_ObjectForIntegerKey)->Arg(1000);

static void BM_ReplaceObject(benchmark::State& state) {
    const auto keys = makeKeys(state.range(0));
    GNObject first, second;
    GNDictionary dictionary;
    for (const auto& key : keys) {
        // Filling every key beforehand means the timed loop only replaces entries and never adds
        // one.
        dictionary.setObject(&first, key);
    }
    size_t i = 0;
    for (auto _ : state) {
        dictionary.setObject((i & 1) ? &first : &second, keys[i % keys.size()]);
        ++i;
    }
    dictionary.removeAllObjects();
}
BENCHMARK(BM_ReplaceObject)->Arg(1000);

BENCHMARK_MAIN();
