// The sprite batch against a peer 2-D library on the same display: N moving 16-pixel sprites of one
// texture in a 960 x 640 window, 300 frames, each frame moving every sprite, drawing them all and
// presenting the window. The engine draws them from batch nodes of up to 16,000 sprites under its director;
// the peer (SFML, Debian's libsfml-dev) from one vertex array, and sprite by sprite. Each side runs in a
// process of its own, so that neither inherits the other's allocator or driver state, and the two sides of
// a comparison take turns; a side reports the wall time of its frames, the last one waited for, and the CPU
// time its process spent on them (its own thread and the rasteriser's). The ratio compares CPU time: the
// wall time of a two-thread rasteriser on a shared machine swings more than the gap it should show. Both
// processes keep the same allocator settings (the engine's window raises glibc's thresholds, so the peer's
// process gets the same), sample their texture the same way (linear, the engine's default) and draw into
// windows without a depth buffer (the peer's default; the engine's sprites do not test depth). The whole
// program runs under a virtual X display (xvfb-run), and is skipped where there is none.
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"
#include "gannet/textures/GNTexture2D.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <SFML/Graphics.hpp>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr int kSpriteSide = 16;
// Enough frames to average out the driver's per-frame work; at 50,000 sprites drawn one by one a frame
// takes most of a second, so more would keep the whole set running for the better part of an hour.
constexpr int kFrames = 60;
// Frames before the timed ones: the driver compiles its code for the draw states first.
constexpr int kWarmUpFrames = 20;
constexpr size_t kSpritesPerBatch = 16000;
constexpr const char* kUnderXvfb = "KM_PEER_BENCH_UNDER_XVFB";
// The thresholds the engine's window sets before its first frame; every side's process starts with them.
constexpr int kLargestHeapBlock = 32 << 20;
constexpr int kHeapKeptFree = 256 << 20;

enum class Side { Engine, PeerVertexArray, PeerSprites };

// A soft disc: every sprite blends.
std::vector<uint8_t> spritePixels() {
    std::vector<uint8_t> pixels(kSpriteSide * kSpriteSide * 4);
    for (int y = 0; y < kSpriteSide; ++y) {
        for (int x = 0; x < kSpriteSide; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kSpriteSide / 2.0f;
            const float dy = static_cast<float>(y) + 0.5f - kSpriteSide / 2.0f;
            const float inside = std::clamp(kSpriteSide / 2.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* pixel = &pixels[static_cast<size_t>(y * kSpriteSide + x) * 4];
            pixel[0] = 255;
            pixel[1] = static_cast<uint8_t>(128 + x * 8);
            pixel[2] = static_cast<uint8_t>(y * 16);
            pixel[3] = static_cast<uint8_t>(inside * 255.0f);
        }
    }
    return pixels;
}

// Where sprite i stands in a frame: spread over the window, moving a little further each frame.
float spriteX(size_t i, int frame) {
    return static_cast<float>((i * 37) % (kWidth - kSpriteSide)) + static_cast<float>(frame % 8);
}
float spriteY(size_t i) {
    return static_cast<float>((i * 53) % (kHeight - kSpriteSide));
}

// What a side's timed frames took; negative seconds when the side could not draw.
struct FrameTimes {
    double wallSeconds = -1;
    double cpuSeconds = -1;
};

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The timed frames after the warm-up, the last one waited for; frame(n) draws frame n.
template <typename Frame> FrameTimes timeFrames(const Frame& frame) {
    for (int number = 0; number < kWarmUpFrames; ++number) {
        frame(number);
    }
    glFinish();
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int number = 0; number < kFrames; ++number) {
        frame(number);
    }
    glFinish();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            processCpuSeconds() - cpuStart};
}

FrameTimes runEngine(size_t count) {
    gannet::GNWindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    // The peer's window has no depth buffer; with one, Mesa leaves its fast path for plain 2-D drawing.
    options.depthBits = 0;
    std::string error;
    std::unique_ptr<gannet::GNPlatformWindow> window = gannet::GNPlatformWindow::create(options, &error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return {};
    }
    gannet::GNPoolManager::sharedPoolManager()->push();
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->setOpenGLView(gannet::GNEGLView::sharedOpenGLView());
    director->setProjection(gannet::kGNDirectorProjection2D);
    director->setDepthTest(false);

    const std::vector<uint8_t> pixels = spritePixels();
    auto* texture = new gannet::GNTexture2D();
    texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, kSpriteSide, kSpriteSide,
                          gannet::GNSize(kSpriteSide, kSpriteSide));
    texture->autorelease();
    gannet::GNScene* scene = gannet::GNScene::create();
    std::vector<gannet::GNSprite*> sprites;
    for (size_t first = 0; first < count; first += kSpritesPerBatch) {
        const size_t size = std::min(kSpritesPerBatch, count - first);
        auto* batch = gannet::GNSpriteBatchNode::createWithTexture(texture, static_cast<uint32_t>(size));
        for (size_t i = first; i < first + size; ++i) {
            gannet::GNSprite* sprite = gannet::GNSprite::createWithTexture(texture);
            sprite->setAnchorPoint(gannet::GNPointZero);
            batch->addChild(sprite);
            sprites.push_back(sprite);
        }
        scene->addChild(batch);
    }
    director->runWithScene(scene);

    const auto frame = [&](int number) {
        for (size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->setPosition(gannet::GNPoint(spriteX(i, number), spriteY(i)));
        }
        director->mainLoop();
    };
    return timeFrames(frame);
}

FrameTimes runPeer(size_t count, Side side) {
    sf::RenderWindow window(sf::VideoMode(kWidth, kHeight), "peer");
    window.setVerticalSyncEnabled(false);
    const std::vector<uint8_t> pixels = spritePixels();
    sf::Texture texture;
    if (!texture.create(kSpriteSide, kSpriteSide)) {
        return {};
    }
    texture.update(pixels.data());
    texture.setSmooth(true);
    sf::VertexArray quads(sf::Quads, count * 4);
    std::vector<sf::Sprite> sprites(side == Side::PeerSprites ? count : 0, sf::Sprite(texture));
    const float s = kSpriteSide;

    const auto frame = [&](int number) {
        if (side == Side::PeerVertexArray) {
            for (size_t i = 0; i < count; ++i) {
                const float x = spriteX(i, number);
                const float y = spriteY(i);
                sf::Vertex* quad = &quads[i * 4];
                quad[0] = sf::Vertex(sf::Vector2f(x, y), sf::Vector2f(0, 0));
                quad[1] = sf::Vertex(sf::Vector2f(x + s, y), sf::Vector2f(s, 0));
                quad[2] = sf::Vertex(sf::Vector2f(x + s, y + s), sf::Vector2f(s, s));
                quad[3] = sf::Vertex(sf::Vector2f(x, y + s), sf::Vector2f(0, s));
            }
            window.clear();
            window.draw(quads, &texture);
        } else {
            for (size_t i = 0; i < count; ++i) {
                sprites[i].setPosition(spriteX(i, number), spriteY(i));
            }
            window.clear();
            for (const sf::Sprite& sprite : sprites) {
                window.draw(sprite);
            }
        }
        window.display();
    };
    return timeFrames(frame);
}

// Runs one side in a child process; what its timed frames took (negative seconds when it failed).
FrameTimes runSideInChild(Side side, size_t count) {
    int result[2];
    if (pipe(result) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
        mallopt(M_TRIM_THRESHOLD, kHeapKeptFree);
        const FrameTimes times = side == Side::Engine ? runEngine(count) : runPeer(count, side);
        const ssize_t written = write(result[1], &times, sizeof times);
        _exit(written == static_cast<ssize_t>(sizeof times) ? 0 : 1);
    }
    close(result[1]);
    FrameTimes times;
    if (child < 0 || read(result[0], &times, sizeof times) != static_cast<ssize_t>(sizeof times)) {
        times = {};
    }
    close(result[0]);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    return times;
}

// Each iteration runs both sides once, the engine first in every other one; the counters carry the
// nanoseconds of CPU a frame of each side (the ratio) and of the wall clock.
void runAgainst(benchmark::State& state, Side peer) {
    const auto count = static_cast<size_t>(state.range(0));
    kmbench::SideBySideTimes times;
    double engineWall = 0;
    double floorWall = 0;
    bool engineFirst = true;
    for (auto _ : state) {
        FrameTimes engine;
        FrameTimes floor;
        if (engineFirst) {
            engine = runSideInChild(Side::Engine, count);
            floor = runSideInChild(peer, count);
        } else {
            floor = runSideInChild(peer, count);
            engine = runSideInChild(Side::Engine, count);
        }
        if (engine.wallSeconds < 0 || floor.wallSeconds < 0) {
            state.SkipWithError("a side could not draw");
            return;
        }
        times.engineNanoseconds += static_cast<int64_t>(engine.cpuSeconds * 1e9 / kFrames);
        times.floorNanoseconds += static_cast<int64_t>(floor.cpuSeconds * 1e9 / kFrames);
        engineWall += engine.wallSeconds;
        floorWall += floor.wallSeconds;
        state.SetIterationTime(engine.wallSeconds / kFrames);
        engineFirst = !engineFirst;
    }
    kmbench::reportSideBySide(state, state.range(0), times);
    const auto steps = static_cast<double>(state.iterations());
    state.counters["engine_wall_ns"] = engineWall * 1e9 / kFrames / steps;
    state.counters["floor_wall_ns"] = floorWall * 1e9 / kFrames / steps;
    state.counters["wall_ratio"] = floorWall > 0 ? engineWall / floorWall : 0.0;
}

void BM_BatchAgainstPeerVertexArray(benchmark::State& state) {
    runAgainst(state, Side::PeerVertexArray);
}
void BM_BatchAgainstPeerSprites(benchmark::State& state) {
    runAgainst(state, Side::PeerSprites);
}

} // namespace

// Two turns of each side a repetition and seven repetitions in a random order, compared by their medians.
BENCHMARK(BM_BatchAgainstPeerVertexArray)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(2)
    ->Repetitions(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchAgainstPeerSprites)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Two rasteriser threads on either side, unless set otherwise: the figures of a shared machine move
    // less.
    setenv("LP_NUM_THREADS", "2", 0);
    // Both sides draw on the same virtual display, started for this run.
    if (!std::getenv(kUnderXvfb)) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            std::printf("SpriteBatchPeerBench: skipped, xvfb-run is not installed (Debian's xvfb)\n");
            return 0;
        }
        setenv(kUnderXvfb, "1", 1);
        std::vector<char*> arguments = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                        const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x1024x24")};
        char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0) {
            std::fprintf(stderr, "SpriteBatchPeerBench: cannot find its own program\n");
            return 1;
        }
        self[length] = '\0';
        arguments.push_back(self);
        for (int i = 1; i < argc; ++i) {
            arguments.push_back(argv[i]);
        }
        arguments.push_back(nullptr);
        execvp("xvfb-run", arguments.data());
        std::fprintf(stderr, "SpriteBatchPeerBench: cannot start xvfb-run: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("engine: batch nodes of up to %zu sprites; floor: the peer library, %d frames of %d x %d\n",
                kSpritesPerBatch, kFrames, kWidth, kHeight);
    return kmbench::runWithFloorRatios(argc, argv);
}
