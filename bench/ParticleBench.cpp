// One frame of 10,000 live gravity-mode particles in the real headless GL context: one quad system that
// simulates, writes its quads and uploads them (update), and a batch node of 10 systems of 1,000 that
// simulate and write into the shared atlas, which is uploaded and drawn. The floors are a flat loop doing
// the same arithmetic, writing the same 10,000 quads and sending them with one glBufferSubData (and, for
// the batch, the one draw call). Every frame waits for GL at its end; each runs five times and the
// minimum and median are compared with the floor's.
#include "gannet/base/GNPointExtension.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNTypes.h"
#include "gannet/particle_nodes/GNParticleBatchNode.h"
#include "gannet/particle_nodes/GNParticleSystemQuad.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"

#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"
#include "support/QuadFloor.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

using namespace gannet;

namespace {

// Both sides advance by this same step, so the floor and the engine integrate equal amounts of
// motion each frame.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDegreesToRadians = 0.017453292f;
// Shared by all four registrations. Repetitions become part of a benchmark's name and main pairs
// names by that suffix, so a benchmark and its floor must use the same count.
constexpr int kRepetitions = 5;

// Builds a 4 x 4 opaque white RGBA texture (64 bytes of 255). It comes from new, so the caller
// owns the reference and must call release().
GNTexture2D* whiteTexture() {
    const std::vector<unsigned char> pixels(4 * 4 * 4, 255);
    auto* texture = new GNTexture2D();
    texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 4, 4, GNSize(4, 4));
    return texture;
}

// Every particle lives through the whole run and keeps moving, turning and changing colour and size.
void configure(GNParticleSystem* system, const GNPoint& place) {
    system->setPosition(place);
    system->setDuration(kGNParticleDurationInfinity);
    // A million seconds of life is 60 million frames of 1/60 s, so with the endless duration above
    // no particle runs out during a run.
    system->setLife(1e6f);
    system->setEmissionRate(1e9f);
    system->setGravity(GNPoint(0, -10));
    system->setSpeed(30);
    system->setSpeedVar(10);
    system->setRadialAccel(-5);
    system->setTangentialAccel(5);
    system->setAngleVar(180);
    system->setPosVar(GNPoint(40, 40));
    system->setStartSize(3);
    system->setEndSize(1);
    system->setStartSpin(0);
    system->setEndSpin(360);
    system->setStartColor({1, 0.5f, 0.25f, 1});
    system->setEndColor({0, 0, 1, 0.5f});
    // This single step fills the system: at 1e9 particles a second, 1/60 s asks for about 16.7
    // million, far more than the 1,000 or 10,000 it can hold. It has to come last, since particles
    // take their values from the settings above when they are emitted.
    system->update(kFrame);
}

// The floor's record: the gravity-mode fields the simulation touches.
struct FlatParticle {
    // The position is relative to the emitter. stepFlat adds the origin only when it writes
    // vertices, so the radial direction can be taken straight from pos.
    GNPoint pos, dir;
    gnColor4F color, deltaColor;
    // The deltas are per second and the rotation is in degrees. flatParticles fills this struct by
    // position, so reordering fields here means reordering its initializer too.
    float size, deltaSize, rotation, deltaRotation, timeToLive, radialAccel, tangentialAccel;
};

// Spreads the particles by index, so every run starts from the same state. For i = 100 the
// position is (20 - 40, 30 - 35) = (-20, -5) and the direction is 100 degrees at speed 30.
std::vector<FlatParticle> flatParticles(size_t count) {
    std::vector<FlatParticle> particles(count);
    for (size_t i = 0; i < count; ++i) {
        const float angle = static_cast<float>(i % 360) * kDegreesToRadians;
        // The deltas are (end - start) / life from configure's values: red (0 - 1) / 1e6 = -1e-6,
        // blue (1 - 0.25) / 1e6 = 0.75e-6, size (1 - 3) / 1e6 = -2e-6, rotation 360 / 1e6 =
        // 3.6e-4. Change the two together.
        particles[i] = {GNPoint(static_cast<float>(i % 80) - 40, static_cast<float>(i % 70) - 35),
                        GNPoint(std::cos(angle) * 30, std::sin(angle) * 30),
                        {1, 0.5f, 0.25f, 1},
                        {-1e-6f, -0.5e-6f, 0.75e-6f, -0.5e-6f},
                        3,
                        -2e-6f,
                        0,
                        3.6e-4f,
                        1e6f,
                        -5,
                        5};
    }
    return particles;
}

// Clamps before the cast, because converting a float outside 0 to 255 to a byte is undefined. The
// cast truncates: 0.5 gives 127.5 and then 127.
uint8_t colorByte(float channel) {
    return static_cast<uint8_t>(std::fmin(std::fmax(channel * 255.0f, 0.0f), 255.0f));
}

// The same step as the engine's for one gravity-mode particle, written into its quad.
void stepFlat(FlatParticle& p, gnV3F_C4B_T2F_Quad& quad, const GNPoint& gravity, const GNPoint& origin) {
    // No expiry test follows the countdown, so the floor's array stays full however many frames
    // run.
    p.timeToLive -= kFrame;
    // A particle exactly on the emitter has no outward direction. The test gives it a zero vector
    // instead of normalizing a zero length.
    GNPoint radial = (p.pos.x != 0.0f || p.pos.y != 0.0f) ? gnpNormalize(p.pos) : GNPointZero;
    // The radial direction turned by 90 degrees, (1, 0) to (0, 1). It must be taken before radial
    // is scaled on the next line, or it would carry the radial acceleration as well.
    GNPoint tangential(-radial.y, radial.x);
    radial = radial * p.radialAccel;
    tangential = tangential * p.tangentialAccel;
    // The velocity changes first and the position then moves with the new velocity; swapping the
    // two lines would give a different path.
    p.dir = p.dir + (radial + tangential + gravity) * kFrame;
    p.pos = p.pos + p.dir * kFrame;
    p.color.r += p.deltaColor.r * kFrame;
    p.color.g += p.deltaColor.g * kFrame;
    p.color.b += p.deltaColor.b * kFrame;
    p.color.a += p.deltaColor.a * kFrame;
    // Stops at zero, since a negative size would turn the quad inside out.
    p.size = std::fmax(0.0f, p.size + p.deltaSize * kFrame);
    p.rotation += p.deltaRotation * kFrame;

    const gnColor4B color = {colorByte(p.color.r), colorByte(p.color.g), colorByte(p.color.b),
                             colorByte(p.color.a)};
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
    const float h = p.size / 2;
    const float x = p.pos.x + origin.x;
    const float y = p.pos.y + origin.y;
    // Negated so that a positive rotation turns clockwise with y pointing up. Each corner (±h, ±h)
    // is then rotated about the centre and moved to (x, y); with size 3 and no rotation, the
    // bottom left is (x - 1.5, y - 1.5).
    const float r = -p.rotation * kDegreesToRadians;
    const float c = std::cos(r);
    const float s = std::sin(r);
    quad.bl.vertices = {-h * c + h * s + x, -h * s - h * c + y, 0};
    quad.br.vertices = {h * c + h * s + x, h * s - h * c + y, 0};
    quad.tr.vertices = {h * c - h * s + x, h * s + h * c + y, 0};
    quad.tl.vertices = {-h * c - h * s + x, -h * s + h * c + y, 0};
}

void floorFrames(benchmark::State& state, bool draw) {
    // The context must be current before the buffer and the texture are created. All setup stays
    // ahead of the timed loop.
    kmbench::headlessDrawingContext();
    constexpr size_t kCount = 10000;
    std::vector<FlatParticle> particles = flatParticles(kCount);
    std::vector<gnV3F_C4B_T2F_Quad> quads(kCount);
    kmbench::FlatQuads buffer(kCount);
    GNTexture2D* texture = whiteTexture();
    const GNPoint gravity(0, -10);
    const GNPoint origin(240, 160);

    for (auto _ : state) {
        for (size_t i = 0; i < kCount; ++i) {
            stepFlat(particles[i], quads[i], gravity, origin);
        }
        buffer.update(quads);
        if (draw) {
            buffer.draw(texture->getName());
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Blocks until GL has completed the frame; without it the loop would time little more than
        // the queuing of commands.
        glFinish();
    }
    texture->release();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
}

// Drains the current autorelease pool and opens a fresh one, so objects from one run do not pile
// up into the next. Callers must be done with their systems and batch before calling it.
void endRun(benchmark::State& state, int64_t particles) {
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::sharedPoolManager()->push();
    state.SetItemsProcessed(state.iterations() * particles);
}

} // namespace

static void BM_Floor_ParticlesWriteAndUpload(benchmark::State& state) {
    floorFrames(state, false);
}
BENCHMARK(BM_Floor_ParticlesWriteAndUpload)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

static void BM_Floor_ParticlesWriteUploadAndDraw(benchmark::State& state) {
    floorFrames(state, true);
}
BENCHMARK(BM_Floor_ParticlesWriteUploadAndDraw)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

static void BM_QuadSystem10000(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    GNTexture2D* texture = whiteTexture();
    GNParticleSystemQuad* system = GNParticleSystemQuad::createWithTotalParticles(10000);
    system->setTexture(texture);
    configure(system, GNPoint(240, 160));
    // A system that is not full would do less work than the floor's 10,000 particles. After the
    // error the timed loop runs no iterations, but the cleanup below it still does.
    if (system->getParticleCount() != 10000) {
        state.SkipWithError("the system did not fill");
    }
    for (auto _ : state) {
        system->update(kFrame);
        glFinish();
    }
    // Taken off the scheduler while the pointer is still good, before endRun drains the pool.
    system->unscheduleUpdate();
    texture->release();
    endRun(state, 10000);
}
BENCHMARK(BM_QuadSystem10000)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

static void BM_BatchNode10x1000(benchmark::State& state) {
    kmbench::headlessDrawingContext();
    GNTexture2D* texture = whiteTexture();
    GNParticleBatchNode* batch = GNParticleBatchNode::createWithTexture(texture, 10000);
    std::vector<GNParticleSystemQuad*> systems;
    for (int i = 0; i < 10; ++i) {
        GNParticleSystemQuad* system = GNParticleSystemQuad::createWithTotalParticles(1000);
        system->setTexture(texture);
        // Joins the batch before configure, so the update that fills the system already runs with
        // it as the batch's child.
        batch->addChild(system);
        // The systems stand side by side at x = 40, 80 and so on up to 400.
        configure(system, GNPoint(static_cast<float>(40 + i * 40), 160));
        systems.push_back(system);
    }
    for (auto _ : state) {
        for (GNParticleSystemQuad* system : systems) {
            system->update(kFrame);
        }
        // Starts every frame from the same matrix, so no transform carries over from the frame
        // before.
        mxGLLoadIdentity();
        batch->visit();
        glFinish();
    }
    for (GNParticleSystemQuad* system : systems) {
        system->unscheduleUpdate();
    }
    texture->release();
    endRun(state, 10000);
}
BENCHMARK(BM_BatchNode10x1000)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        // Repetitions add "/repeats:N" to every name, the floors' too.
        if (name.rfind("BM_QuadSystem10000/", 0) == 0) {
            // Keeps the suffix, so "BM_QuadSystem10000/repeats:5" is compared with
            // "BM_Floor_ParticlesWriteAndUpload/repeats:5".
            return "BM_Floor_ParticlesWriteAndUpload/" + kmbench::argumentsOf(name);
        }
        if (name.rfind("BM_BatchNode10x1000/", 0) == 0) {
            return "BM_Floor_ParticlesWriteUploadAndDraw/" + kmbench::argumentsOf(name);
        }
        // The floors themselves, and any other name, have nothing to be compared with.
        return std::string();
    });
}
