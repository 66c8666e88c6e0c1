// A 1 MB GET from a loopback server through the facade (transport thread, native callback, main-thread
// queue, GNData), against a plain libcurl transfer of the same address (the floor). The floor keeps one
// handle, as the facade keeps its transfers' caches, so that neither side sets a connection up from nothing
// each time. Goal: a ratio under 1.2, plus at most one frame of waiting for the queue in the game.
#include "gannet/base/GNPoolManager.h"
#include "gannet/support/GNUserDefault.h"
#include "service/core/Framework.h"
#include "service/data/GNData.h"
#include "support/LoopbackHttpServer.h"

#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <thread>
#include <vector>

namespace {

kmtest::LoopbackHttpServer& server() {
    static kmtest::LoopbackHttpServer instance([](const kmtest::LoopbackHttpServer::Request&) {
        static const std::string body(1024 * 1024, 'k');
        kmtest::LoopbackHttpServer::Reply reply;
        reply.body = body;
        return reply;
    });
    return instance;
}

size_t keep(char* bytes, size_t size, size_t count, void* body) {
    static_cast<std::vector<unsigned char>*>(body)->insert(static_cast<std::vector<unsigned char>*>(body)->end(),
                                                           bytes, bytes + size * count);
    return size * count;
}

} // namespace

static void BM_Floor_PlainCurlGet(benchmark::State& state) {
    const std::string url = server().url("/megabyte");
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep);
    std::vector<unsigned char> body;
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body = std::vector<unsigned char>();
        curl_easy_perform(easy);
        if (body.size() != 1024 * 1024) {
            state.SkipWithError("short body");
            break;
        }
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_Floor_PlainCurlGet)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FacadeGet(benchmark::State& state) {
    gannet::GNUserDefault::purgeSharedUserDefault();
    mvutil::Framework::startOnce();
    const std::string url = server().url("/megabyte");
    for (auto _ : state) {
        gannet::GNPoolManager::sharedPoolManager()->push();
        uint64_t received = 0;
        bool answered = false;
        mvutil::Framework::httpGetRequest(url, [&](int32_t, mvutil::GNData* body) {
            received = body->getSize();
            answered = true;
        });
        // The game runs the queue once a frame; here it runs as often as it can.
        while (!answered) {
            mvutil::Framework::runMainThreadTasks();
            std::this_thread::yield();
        }
        gannet::GNPoolManager::sharedPoolManager()->pop();
        if (received != 1024 * 1024) {
            state.SkipWithError("short body");
        }
    }
}
BENCHMARK(BM_FacadeGet)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name.rfind("BM_FacadeGet", 0) == 0 ? "BM_Floor_PlainCurlGet/real_time" : std::string();
    });
}
