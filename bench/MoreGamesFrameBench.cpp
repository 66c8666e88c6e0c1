// A frame of the game while the more-games page refreshes in the background, against an idle frame. The
// refresh is the game's own (MoreGamesThread's work on a thread of its own, started as the backend starts
// it): the checksum and a 5 MB, 200-file archive fetched from a loopback server, the archive unpacked with
// its checks into a new folder and swapped in, the checksum stored through the main thread. The frame is
// the director's over 400 moving sprites in a 480 x 320 headless window (Mesa's rasteriser), finished
// with glFinish. Each step times the frames that run while one refresh lasts, then as many idle frames;
// wall time, as the refresh competes for the machine, not for the main thread. Goal: at most 1.1.
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/core/Framework.h"
#include "service/platform/MoreGamesThread.h"
#include "support/LoopbackHttpServer.h"

#include "support/FloorRatio.h"
#include "support/HeadlessDirector.h"
#include "support/PageArchive.h"
#include "support/SideBySide.h"
#include "support/WhiteTexture.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "MoreGamesFrameBench";
constexpr int kSprites = 400;

std::string makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "km-frame-bench-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) {
        kmbench::exitWith(kProgram, "no temporary folder");
    }
    return pattern;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The scene every frame draws, made once: sprites gliding back and forth. Nothing is read from the kit.
void runMovingScene() {
    static bool running = false;
    if (running) {
        return;
    }
    running = true;
    static const std::string noKit = makeFolder();
    std::atexit([] { fs::remove_all(noKit); });
    kmbench::prepareHeadlessDirector(kProgram, 480, 320, noKit.c_str());
    gannet::GNTexture2D* texture = kmbench::whiteTexture("bench_frame_sprites", 32, 32);
    gannet::GNScene* scene = gannet::GNScene::create();
    std::mt19937 generator(3);
    for (int i = 0; i < kSprites; ++i) {
        gannet::GNSprite* sprite = gannet::GNSprite::createWithTexture(texture, gannet::GNRect(0, 0, 16, 16));
        sprite->setPosition(gannet::GNPoint(static_cast<float>(generator() % 440), static_cast<float>(generator() % 300)));
        const gannet::GNPoint step(static_cast<float>(generator() % 40), static_cast<float>(generator() % 20));
        sprite->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
            gannet::GNMoveBy::create(1.0f, step), gannet::GNMoveBy::create(1.0f, gannet::GNPoint(-step.x, -step.y)))));
        scene->addChild(sprite);
    }
    gannet::GNDirector::sharedDirector()->runWithScene(scene);
}

// One frame, the rasteriser done.
int64_t timedFrame() {
    const int64_t start = kmbench::sidebyside::nowNanoseconds(kmbench::StepClock::Wall);
    kmbench::nextFixedFrame();
    glFinish();
    return kmbench::sidebyside::nowNanoseconds(kmbench::StepClock::Wall) - start;
}

} // namespace

static void BM_FrameDuringThePagesRefresh(benchmark::State& state) {
    mvutil::Framework::startOnce();
    runMovingScene();
    const std::string archiveFolder = makeFolder();
    const std::string archive = readBytes(kmbench::writePageArchive(archiveFolder));
    std::atomic<int> checksums{0};
    kmtest::LoopbackHttpServer server([&](const kmtest::LoopbackHttpServer::Request& request) {
        kmtest::LoopbackHttpServer::Reply reply;
        if (request.target == "/ios.md5") {
            // A new version each time, so that every refresh fetches and unpacks the archive.
            reply.body = "v" + std::to_string(++checksums);
        } else if (request.target == "/ios.zip") {
            reply.body = archive;
        } else {
            reply.status = 404;
        }
        return reply;
    });
    const std::string documents = makeFolder() + "/";
    const mvinternal::MoreGamesThread::Job job{documents, server.url(""), ""};

    for (int warmUp = 0; warmUp < 30; ++warmUp) {
        timedFrame();
    }
    kmbench::SideBySideTimes times;
    int64_t frames = 0;
    int64_t worstBusyFrame = 0;
    bool replaced = true;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        mvinternal::MoreGamesThread::runInBackground([&] {
            replaced = replaced && mvinternal::MoreGamesThread::work(job) ==
                                       mvinternal::MoreGamesThread::Outcome::Replaced;
            done = true;
        });
        int64_t busyFrames = 0;
        while (!done) {
            const int64_t frame = timedFrame();
            times.engineNanoseconds += frame;
            worstBusyFrame = std::max(worstBusyFrame, frame);
            ++busyFrames;
        }
        mvinternal::MoreGamesThread::waitForDownloads();
        // The frame that stores the checksum belongs to the refresh.
        times.engineNanoseconds += timedFrame();
        ++busyFrames;
        for (int64_t i = 0; i < busyFrames; ++i) {
            times.floorNanoseconds += timedFrame();
        }
        frames += busyFrames;
    }
    state.counters["engine_ns"] = frames > 0 ? static_cast<double>(times.engineNanoseconds) / frames : 0.0;
    state.counters["floor_ns"] = frames > 0 ? static_cast<double>(times.floorNanoseconds) / frames : 0.0;
    state.counters["ratio"] = times.floorNanoseconds > 0 ? static_cast<double>(times.engineNanoseconds) /
                                                               static_cast<double>(times.floorNanoseconds)
                                                         : 0.0;
    state.counters["items"] = 1;
    state.counters["frames_a_refresh"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["worst_busy_ms"] = static_cast<double>(worstBusyFrame) / 1e6;
    std::error_code ignored;
    fs::remove_all(archiveFolder, ignored);
    fs::remove_all(documents, ignored);
    if (!replaced) {
        state.SkipWithError("a refresh did not replace the page");
    }
}
BENCHMARK(BM_FrameDuringThePagesRefresh)->Iterations(5)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The rasteriser's threads are counted when the driver loads.
    setenv("LP_NUM_THREADS", "1", 0);
    return kmbench::runWithFloorRatios(argc, argv);
}
