// A frame of heavy controller input: 4,000 button and axis changes (four pads reporting at 1 kHz) written
// into their devices, queued, and handed by the input manager's update to two delegates, side by side with
// the floor, the same records pushed into a vector and handed to the two delegates by direct calls. Once
// warm, neither side may allocate.
#include "gannet/base/GNPoolManager.h"
#include "service/core/Framework.h"
#include "service/input/InputDelegate.h"
#include "service/input/InputDevice.h"
#include "service/input/InputManager.h"

#include "support/AllocationCounter.h"
#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kPads = 4;

class SummingDelegate : public mvutil::InputDelegate {
public:
    void onControllerConnected(const std::string&, mvutil::InputDevice*) override {}
    void onControllerDisconnected(const std::string&, mvutil::InputDevice*) override {}
    void onPauseButtonPressed(const std::string&, mvutil::InputDevice*) override {}
    void onButtonPressed(const std::string&, mvutil::InputDevice*, int button) override { sum += button; }
    void onButtonReleased(const std::string&, mvutil::InputDevice*, int button) override { sum -= button; }
    void onAxisChanged(const std::string&, mvutil::InputDevice*, int axis, float value, float) override {
        sum += axis + static_cast<int64_t>(value * 8.0f);
    }
    int64_t sum = 0;
};

// The floor: the changes as plain records, handed over by a direct call.
struct Record {
    int32_t kind;
    std::string moduleId;
    std::string deviceName;
    int32_t number;
    bool pressed;
    float value;
    float previousValue;
};

void handTo(mvutil::InputDelegate* delegate, mvutil::InputDevice* device, const Record& record) {
    if (record.kind == 2) {
        if (record.pressed) {
            delegate->onButtonPressed(record.moduleId, device, record.number);
        } else {
            delegate->onButtonReleased(record.moduleId, device, record.number);
        }
    } else {
        delegate->onAxisChanged(record.moduleId, device, record.number, record.value, record.previousValue);
    }
}

} // namespace

static void BM_InputDispatch(benchmark::State& state) {
    const int64_t changes = state.range(0);
    mvutil::Framework::startOnce();
    gannet::GNPoolManager::sharedPoolManager()->push();
    mvutil::InputManager* manager = mvutil::InputManager::sharedInstance();
    manager->addModule("InputProvider", "dummy", mvinternal::kPlatformEvery);
    manager->initModules();
    mvinternal::InputConnector* connector = manager->getModule("InputProvider", true);
    std::vector<mvutil::InputDevice*> pads;
    for (int i = 0; i < kPads; ++i) {
        const std::string name = "pad" + std::to_string(i);
        connector->addDevice(name, name, "0000", "0000");
        pads.push_back(connector->getDevice(name));
    }
    SummingDelegate engineDelegates[2];
    SummingDelegate floorDelegates[2];
    for (SummingDelegate& delegate : engineDelegates) {
        manager->addDelegate(&delegate, "");
    }
    manager->update();
    std::vector<Record> records;
    bool down = false;
    float value = 0.0f;
    // Button and axis changes in turn, the pads in turn; every change is a real one.
    auto change = [&](int64_t i, const auto& write) {
        mvutil::InputDevice* pad = pads[static_cast<size_t>(i % kPads)];
        if (i % 2 == 0) {
            if (i % (2 * kPads) == 0) {
                down = !down;
            }
            write(pad, 2, 6, down);
        } else {
            value = value > 0.9f ? -1.0f : value + 0.001f;
            write(pad, 3, 1, value);
        }
    };
    auto engineStep = [&] {
            for (int64_t i = 0; i < changes; ++i) {
                change(i, [](mvutil::InputDevice* pad, int kind, unsigned number, auto v) {
                    if (kind == 2) {
                        pad->setButton(number, v != 0);
                    } else {
                        pad->setAxis(number, static_cast<float>(v));
                    }
                });
            }
            manager->update();
        };
    auto floorStep = [&] {
            for (int64_t i = 0; i < changes; ++i) {
                change(i, [&records](mvutil::InputDevice* pad, int kind, unsigned number, auto v) {
                    records.push_back(Record{kind, pad->getModuleId(), pad->getName(), static_cast<int32_t>(number),
                                             v != 0, static_cast<float>(v), 0.0f});
                });
            }
            for (const Record& record : records) {
                mvutil::InputDevice* pad = connector->getDevice(record.deviceName);
                for (SummingDelegate& delegate : floorDelegates) {
                    handTo(&delegate, pad, record);
                }
            }
            records.clear();
        };
    // The event lists and the floor's vector grow to a frame's size before anything is counted.
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        engineStep();
        floorStep();
    }
    kmbench::runSideBySideCountingAllocations(state, changes, kmbench::allocationCount,
                                              kmbench::Allocations::MustBeNone, engineStep, floorStep);
    for (SummingDelegate& delegate : engineDelegates) {
        manager->removeDelegate(&delegate, "");
    }
    mvutil::InputManager::purgeSharedInstance();
    gannet::GNPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_InputDispatch)->Arg(4000)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
