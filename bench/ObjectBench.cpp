// Retain and release, and autorelease then drain, of N engine objects, run side by side with floors doing the
// same work on plain objects: a reference count checked before each change and the object deleted at zero,
// and a vector of new objects released in one pass. Both sides must leave every count as it was.
#include "gannet/base/GNObject.h"
#include "gannet/base/GNPoolManager.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace gannet;

namespace {

// What a reference-counted object must at least be: a virtual destructor and a count.
class PlainObject {
public:
    virtual ~PlainObject() = default;
    void retain() {
        if (mReference > 0) {
            ++mReference;
        }
    }
    void release() {
        if (mReference > 0 && --mReference == 0) {
            delete this;
        }
    }
    uint32_t count() const { return mReference; }

private:
    uint32_t mReference = 1;
};

} // namespace

static void BM_RetainRelease(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<GNObject*> engine;
    std::vector<PlainObject*> floor;
    for (size_t i = 0; i < count; ++i) {
        engine.push_back(new GNObject());
        floor.push_back(new PlainObject());
    }
    kmbench::runSideBySide(
        state, state.range(0),
        [&] {
            for (GNObject* object : engine) {
                object->retain();
                object->release();
            }
        },
        [&] {
            for (PlainObject* object : floor) {
                object->retain();
                object->release();
            }
            benchmark::ClobberMemory();
        });
    bool unchanged = true;
    for (size_t i = 0; i < count; ++i) {
        unchanged = unchanged && engine[i]->retainCount() == 1 && floor[i]->count() == 1;
        engine[i]->release();
        floor[i]->release();
    }
    if (!unchanged) {
        state.SkipWithError("a count changed");
    }
}
BENCHMARK(BM_RetainRelease)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5);

static void BM_AutoreleaseAndDrain(benchmark::State& state) {
    const int64_t count = state.range(0);
    GNPoolManager* manager = GNPoolManager::sharedPoolManager();
    std::vector<PlainObject*> pending;
    pending.reserve(static_cast<size_t>(count));
    kmbench::runSideBySide(
        state, count,
        [&] {
            manager->push();
            for (int64_t i = 0; i < count; ++i) {
                (new GNObject())->autorelease();
            }
            manager->pop();
        },
        [&] {
            for (int64_t i = 0; i < count; ++i) {
                pending.push_back(new PlainObject());
            }
            for (PlainObject* object : pending) {
                object->release();
            }
            pending.clear();
        });
}
BENCHMARK(BM_AutoreleaseAndDrain)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5);

int main(int argc, char** argv) {
    const int status = kmbench::runWithFloorRatios(argc, argv);
    GNPoolManager::purgePoolManager();
    return status;
}
