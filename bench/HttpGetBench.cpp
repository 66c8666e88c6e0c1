// A 1 MB GET from a loopback server through the facade (transport thread, native callback, main-thread
// queue, GNData), side by side with a plain libcurl transfer of the same address (the floor), by the wall
// clock. The server closes every connection after its reply, so each side connects anew each time; the
// floor's handle and buffer are set up once, outside the timing. Both must bring the whole body, byte for
// byte, and each step must reach the server. Goal: a ratio under 1.2, plus at most one frame of waiting
// for the queue in the game.
#include "gannet/base/GNPoolManager.h"
#include "gannet/support/GNUserDefault.h"
#include "service/core/Framework.h"
#include "service/data/GNData.h"
#include "support/LoopbackHttpServer.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBodySize = 1024 * 1024;

// Not one repeated byte, so that a body put together wrongly does not match.
const std::string& servedBody() {
    static const std::string body = [] {
        std::string bytes(kBodySize, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
        }
        return bytes;
    }();
    return body;
}

std::atomic<int64_t> served{0};

kmtest::LoopbackHttpServer& server() {
    static kmtest::LoopbackHttpServer instance([](const kmtest::LoopbackHttpServer::Request&) {
        kmtest::LoopbackHttpServer::Reply reply;
        reply.body = servedBody();
        ++served;
        return reply;
    });
    return instance;
}

size_t keep(char* bytes, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(bytes, size * count);
    return size * count;
}

} // namespace

static void BM_FacadeGet(benchmark::State& state) {
    gannet::GNUserDefault::purgeSharedUserDefault();
    mvutil::Framework::startOnce();
    const std::string url = server().url("/megabyte");
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep);
    std::string floorBody;
    floorBody.reserve(kBodySize);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &floorBody);
    std::string facadeBody;
    facadeBody.reserve(kBodySize);
    bool same = true;
    int64_t steps = 0;
    const int64_t servedBefore = served.load();
    kmbench::runSideBySide(
        state, 1,
        [&] {
            gannet::GNPoolManager::sharedPoolManager()->push();
            bool answered = false;
            mvutil::Framework::httpGetRequest(url, [&](int32_t, mvutil::GNData* body) {
                facadeBody.assign(reinterpret_cast<const char*>(body->getBytes()), body->getSize());
                answered = true;
            });
            // The game runs the queue once a frame; here it runs as often as it can.
            while (!answered) {
                mvutil::Framework::runMainThreadTasks();
                std::this_thread::yield();
            }
            gannet::GNPoolManager::sharedPoolManager()->pop();
            same = same && facadeBody == servedBody();
            ++steps;
        },
        [&] {
            floorBody.clear();
            curl_easy_perform(easy);
            same = same && floorBody == servedBody();
        },
        kmbench::StepClock::Wall);
    curl_easy_cleanup(easy);
    if (!same) {
        state.SkipWithError("a body came back other than the one served");
    } else if (served.load() - servedBefore != 2 * steps) {
        state.SkipWithError("a step did not reach the server");
    }
}
BENCHMARK(BM_FacadeGet)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
