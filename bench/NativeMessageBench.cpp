// A platform answer on its way from a worker thread to the game: N native messages posted by one worker
// and delivered by the ad manager to a delegate's callback in the next frame, side by side with the floor,
// the same answers pushed into a mutex-guarded vector and then handed to the delegate by a direct call.
// Wall time, as the posting runs on the worker. Every answer posted must have arrived.
#include "service/ads/AdManager.h"
#include "service/bridge/NativeMessageHandler.h"
#include "service/core/Framework.h"

#include "support/FloorRatio.h"
#include "support/Posters.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

class CountingDelegate : public mvutil::AdDelegate {
public:
    void onRequestAdSuccess(const std::string&) override {}
    void onRequestAdFailure(const std::string&, int32_t) override {}
    void onPresentAd(const std::string& moduleId) override { presented += moduleId.size(); }
    void onDismissAd(const std::string&) override {}
    void onLeaveApplication(const std::string&) override {}
    void onPressRemoveAdButton(const std::string&) override {}
    int64_t presented = 0;
};

// The floor: what a native message carries, kept under a lock until the main thread takes it.
struct MutexGuardedAnswers {
    struct Answer {
        int32_t code;
        std::string moduleId;
        std::vector<std::string> arguments;
    };
    std::mutex mutex;
    std::vector<Answer> answers;
    std::vector<Answer> running;

    void post(Answer answer) {
        std::lock_guard<std::mutex> lock(mutex);
        answers.push_back(std::move(answer));
    }
    void deliver(mvutil::AdDelegate* delegate) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            running.swap(answers);
        }
        for (const Answer& answer : running) {
            if (answer.code == 2) {
                delegate->onPresentAd(answer.moduleId);
            }
        }
        running.clear();
    }
};

} // namespace

static void BM_NativeMessage(benchmark::State& state) {
    const int64_t count = state.range(0);
    mvutil::Framework::startOnce();
    mvutil::AdManager* ads = mvutil::AdManager::sharedInstance();
    ads->initModules();
    CountingDelegate engineDelegate;
    CountingDelegate floorDelegate;
    ads->addDelegate(&engineDelegate, "MyAds");
    const int32_t receiverId = ads->getReceiverId();
    kmbench::Posters poster(1);
    MutexGuardedAnswers floorAnswers;
    const std::function<void()> postToEngine = [receiverId] {
        mvinternal::NativeMessageHandler::fireNativeCallback(receiverId, 2, "MyAds", {}, 0, nullptr);
    };
    const std::function<void()> postToFloor = [&floorAnswers] { floorAnswers.post({2, "MyAds", {}}); };
    int64_t rounds = 0;
    kmbench::runSideBySide(
        state, count,
        [&] {
            poster.postRound(count, postToEngine);
            mvutil::Framework::runMainThreadTasks();
            ++rounds;
        },
        [&] {
            poster.postRound(count, postToFloor);
            floorAnswers.deliver(&floorDelegate);
        },
        kmbench::StepClock::Wall);
    ads->removeDelegate(&engineDelegate, "MyAds");
    if (engineDelegate.presented != 5 * count * rounds || floorDelegate.presented != 5 * count * rounds) {
        state.SkipWithError("answers were lost");
    }
}
BENCHMARK(BM_NativeMessage)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->UseRealTime();

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
