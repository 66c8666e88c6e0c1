// The particle model, its configuration files and the simulation.

#include "gannet/particle_nodes/GNParticleSystem.h"

#include "gannet/base/GNPointExtension.h"
#include "gannet/particle_nodes/ParticleFixture.h"
#include "gannet/support/GNImageCodecs.h"
#include "gannet/textures/GNTextureCache.h"
#include "support/Base64Encode.h"
#include "support/Deflate.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::QuadProbe;
using kmtest::SystemProbe;
using testing::HasSubstr;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using Bytes = std::vector<unsigned char>;

constexpr float kFrame = 1.0f / 60.0f;

// A white PNG of the side, in memory.
Bytes pngBytes(uint32_t side) {
    const Bytes pixels(static_cast<size_t>(side) * side * 4, 255);
    Bytes png;
    // A function that returns a value cannot use ASSERT_TRUE, so a failed encoding is recorded and
    // the bytes are returned as they are.
    EXPECT_TRUE(gnEncodePng(pixels.data(), side, side, true, png));
    return png;
}

// "textureImageData" as particle editors write it: base64 of zlib (15) or gzip (31) data.
std::string embedded(const Bytes& bytes, int windowBits = 31) {
    // Compression comes first and base64 last, so a loader has to undo them in the opposite order.
    return kmtest::base64(kmtest::deflated(bytes, windowBits));
}

class GNParticleSystemTest : public kmtest::ParticleFixture {
protected:
    // The type parameter lets a test load a configuration into a probe, whose inner state it can
    // then read, while going through the same initWithFile as a plain system.
    template <typename System = GNParticleSystem> static System* fromFile(const std::string& path) {
        return gnCreateAutoreleased<System>([&](System* system) { return system->initWithFile(path.c_str()); });
    }

    // A system whose particles live long and start where they are emitted.
    static SystemProbe* emitter(unsigned int total, float rate, float life = 100.0f) {
        SystemProbe* system = SystemProbe::make(total);
        system->setEmissionRate(rate);
        system->setLife(life);
        // Without an end to the duration, emission goes on until a test stops the system or sets
        // its own duration.
        system->setDuration(kGNParticleDurationInfinity);
        return system;
    }

    // How many numbers the generator gave out while the call ran.
    static int drawsDuring(const std::function<void()>& call) {
        // Finds the count by replaying the generator. After the call, the next number marks where
        // the sequence stands; the same seed then starts it again, and the numbers before that
        // mark are counted. If the call drew three, the fourth is the mark and the loop counts 3.
        // This needs the call to draw from std::rand without reseeding, and the mark not to turn
        // up earlier in the sequence.
        std::srand(99);
        call();
        const int next = std::rand();
        std::srand(99);
        int draws = 0;
        while (std::rand() != next) {
            ++draws;
        }
        return draws;
    }
};

} // namespace

TEST_F(GNParticleSystemTest, OnlyMaxParticlesGivesAnInfiniteRateThatEmptiesAtOnce) {
    // Keys that are missing read as zero. The emission rate is the particle count divided by the
    // life, here 20 / 0, which is infinite in floating point. The missing texture is reported as a
    // failed assert, but the system is still made.
    writeConfig("only.plist", {{"maxParticles", "20"}});
    kmtest::LogCapture capture;
    auto* system = fromFile<SystemProbe>("only.plist");
    EXPECT_THAT(capture.take(), HasSubstr("Assert failed: GNParticleSystem: error loading the texture"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterMode(), kGNParticleModeGravity);
    EXPECT_EQ(system->getLife(), 0.0f);
    EXPECT_EQ(system->getDuration(), 0.0f);
    EXPECT_TRUE(std::isinf(system->getEmissionRate()));
    EXPECT_EQ(system->getTotalParticles(), 20u);
    EXPECT_EQ(system->getTexture(), nullptr);

    // Hidden, the particles are emitted but do not age; shown, they die in the same update.
    system->setVisible(false);
    // The infinite rate fills all 20 places in one update. The same update takes the elapsed time
    // past the duration of 0, so the emitter stops as well.
    system->update(kFrame);
    EXPECT_EQ(system->getParticleCount(), 20u);
    EXPECT_FALSE(system->isActive());
    system->setVisible(true);
    // The emitter is already inactive, so nothing replaces the particles when their life of 0 runs
    // out.
    system->update(kFrame);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(GNParticleSystemTest, BadConfigurationsAreRefusedWithTheirReason) {
    const std::string notAnImage = embedded(Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    // Five megabytes of zeros are valid data that shrink to a few kilobytes. The refusal therefore
    // comes from a limit on the unpacked size, not from broken compression.
    const std::string bomb = embedded(Bytes(5 * 1024 * 1024, 0));
    // The texture cases fail one step later each time: text that gives no bytes, bytes that do not
    // unpack or unpack to too much, and unpacked bytes that are no image. Each step has its own
    // message, so the reason shows how far loading got.
    struct Case {
        const char* name;
        Entries entries;
        std::string reason;
    } const cases[] = {
        {"no particles", {{"maxParticles", "0"}}, "maxParticles 0 is not a particle count"},
        {"negative count", {{"maxParticles", "-3"}}, "maxParticles -3 is not a particle count"},
        {"more than 16-bit indices reach", {{"maxParticles", "16385"}}, "16385 particles is not between 1 and 16384"},
        {"emitter type 2", {{"maxParticles", "5"}, {"emitterType", "2"}},
         "Assert failed: Invalid emitterType in config file"},
        {"base64 with nothing in it", {{"maxParticles", "5"}, {"textureImageData", "!!!!"}},
         "Assert failed: GNParticleSystem: error decoding textureImageData"},
        {"an image that is not compressed",
         {{"maxParticles", "5"}, {"textureImageData", kmtest::base64(pngBytes(4))}},
         "Assert failed: GNParticleSystem: error ungzipping textureImageData"},
        {"a decompression bomb", {{"maxParticles", "5"}, {"textureImageData", bomb}},
         "Assert failed: GNParticleSystem: error ungzipping textureImageData"},
        {"compressed bytes that are no image", {{"maxParticles", "5"}, {"textureImageData", notAnImage}},
         "Assert failed: GNParticleSystem: error init image with Data"},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file, so the configuration has to be read anew each time.
        // One kept from an earlier case would give that case's reason.
        writeConfig("bad.plist", c.entries);
        kmtest::LogCapture capture;
        EXPECT_EQ(GNParticleSystemQuad::create("bad.plist"), nullptr) << c.name;
        EXPECT_THAT(capture.take(), HasSubstr(c.reason)) << c.name;
    }
    kmtest::LogCapture capture;
    EXPECT_EQ(GNParticleSystemQuad::create("missing.plist"), nullptr);
    EXPECT_THAT(capture.take(), HasSubstr("Assert failed: Particles: file not found"));
}

TEST_F(GNParticleSystemTest, KeysReachTheirPropertiesAndOnlyTheEmitterModesOwn) {
    // Both files hold the keys of both modes and differ only in emitterType, so a value that is
    // missing after loading was skipped because of the mode. A finishParticleSize of -1 is the
    // marker for an end size equal to the start size.
    const Entries common = {
        {"maxParticles", "40"},          {"angle", "30"},
        {"angleVariance", "5"},          {"duration", "2.5"},
        {"blendFuncSource", "770"},      {"blendFuncDestination", "1"},
        {"startColorRed", "0.25"},       {"finishColorVarianceAlpha", "0.5"},
        {"startParticleSize", "12"},     {"finishParticleSize", "-1"},
        {"sourcePositionx", "100"},      {"sourcePositiony", "50"},
        {"sourcePositionVariancex", "7"}, {"rotationEnd", "45"},
        {"particleLifespan", "2"},       {"particleLifespanVariance", "0.5"},
        {"gravityx", "3"},               {"speed", "20"},
        {"rotationIsDir", "true"},       {"maxRadius", "80"},
        {"minRadius", "10"},             {"rotatePerSecond", "90"},
    };
    Entries gravity = common;
    gravity.emplace_back("emitterType", "0");
    Entries radius = common;
    radius.emplace_back("emitterType", "1");

    // Neither file names a texture, so each load logs a failed assert. This capture takes those
    // lines in, and the test does not look at them.
    kmtest::LogCapture untextured;
    auto* system = GNParticleSystem::create(writeConfig("gravity.plist", gravity).c_str());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 40u);
    EXPECT_FLOAT_EQ(system->getAngle(), 30);
    EXPECT_FLOAT_EQ(system->getAngleVar(), 5);
    EXPECT_FLOAT_EQ(system->getDuration(), 2.5f);
    EXPECT_EQ(system->getBlendFunc().src, 770u);
    EXPECT_EQ(system->getBlendFunc().dst, 1u);
    EXPECT_FLOAT_EQ(system->getStartColor().r, 0.25f);
    EXPECT_FLOAT_EQ(system->getEndColorVar().a, 0.5f);
    EXPECT_FLOAT_EQ(system->getStartSize(), 12);
    EXPECT_FLOAT_EQ(system->getEndSize(), kGNParticleStartSizeEqualToEndSize);
    // The sourcePosition keys move the node itself. The system's own source position stays at
    // zero; otherwise the offset would count twice.
    EXPECT_TRUE(system->getPosition().equals(GNPoint(100, 50)));
    EXPECT_TRUE(system->getSourcePosition().equals(GNPointZero));
    EXPECT_FLOAT_EQ(system->getPosVar().x, 7);
    EXPECT_FLOAT_EQ(system->getEndSpin(), 45);
    // No key sets the rate. It follows from 40 particles over a life of 2 seconds, 40 / 2 = 20.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 20);
    EXPECT_FLOAT_EQ(system->getGravity().x, 3);
    EXPECT_FLOAT_EQ(system->getSpeed(), 20);
    EXPECT_TRUE(system->getRotationIsDir());
    // The mode is switched before reading because radius accessors report an error in gravity
    // mode. The value is still 0 although the file gave maxRadius 80.
    system->setEmitterMode(kGNParticleModeRadius);
    EXPECT_EQ(system->getStartRadius(), 0.0f) << "radius keys are not read in gravity mode";

    system = GNParticleSystem::create(writeConfig("radius.plist", radius).c_str());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterMode(), kGNParticleModeRadius);
    EXPECT_FLOAT_EQ(system->getStartRadius(), 80);
    EXPECT_FLOAT_EQ(system->getEndRadius(), 10);
    // The file has no key for this variance, so it falls back to 0.
    EXPECT_EQ(system->getEndRadiusVar(), 0.0f);
    EXPECT_FLOAT_EQ(system->getRotatePerSecond(), 90);
    // The same check the other way round: speed 20 and rotationIsDir were in the file but must not
    // have been taken over.
    system->setEmitterMode(kGNParticleModeGravity);
    EXPECT_EQ(system->getSpeed(), 0.0f) << "gravity keys are not read in radius mode";
    EXPECT_FALSE(system->getRotationIsDir());
}

TEST_F(GNParticleSystemTest, TextureNameIsLookedForInTheConfigurationsFolder) {
    // Three pictures share a name but differ in width, so the width of the loaded texture tells
    // which folder it came from. A width of 16 would mean that the folder in the texture name had
    // been followed.
    writePng("fx/smoke.png", 8, 8);
    writePng("other/smoke.png", 16, 16);
    writePng("smoke.png", 32, 32);
    const std::string absoluteFolder = folders.resourcePath("fx/");
    struct Case {
        const char* name;
        std::string plist;
        std::string textureFileName;
        unsigned int expectedWidth;
        const char* logged;
    } const cases[] = {
        {"plain name", "fx/a.plist", "smoke.png", 8, ""},
        {"another folder is replaced", "fx/b.plist", "other/smoke.png", 8, ""},
        {"the same folder stays", "fx/c.plist", "fx/smoke.png", 8, ""},
        {"no folder drops the name's", "d.plist", "other/smoke.png", 32, ""},
        {"an absolute configuration path", absoluteFolder + "e.plist", "smoke.png", 8, ""},
        {"a name that climbs out", "fx/f.plist", "..", 0, "leaves the resource folders"},
        {"climbing out next to an absolute path", absoluteFolder + "g.plist", "..", 0, "leaves the configuration's folder"},
    };
    for (const Case& c : cases) {
        // Files are written relative to the resource folder, so its path is cut off an absolute
        // name here, while the loader below still gets the absolute one.
        const std::string relative =
            c.plist[0] == '/' ? c.plist.substr(folders.resourcePath("").size()) : c.plist;
        writeConfig(relative, {{"maxParticles", "4"}, {"textureFileName", c.textureFileName}});
        // The capture starts after the file is written and is emptied before the checks, so it
        // holds what loading logged and nothing else.
        kmtest::LogCapture capture;
        auto* system = GNParticleSystemQuad::create(c.plist.c_str());
        const std::string logged = capture.take();
        ASSERT_NE(system, nullptr) << c.name;
        // An expected width of 0 marks a refused name. The refusal costs the texture but not the
        // system, which is why the pointer check above covers these cases too.
        if (c.expectedWidth == 0) {
            EXPECT_EQ(system->getTexture(), nullptr) << c.name;
            EXPECT_THAT(logged, HasSubstr(c.logged)) << c.name;
        } else {
            ASSERT_NE(system->getTexture(), nullptr) << c.name;
            EXPECT_EQ(system->getTexture()->getPixelsWide(), c.expectedWidth) << c.name;
            EXPECT_EQ(logged, "") << c.name;
        }
    }
}

TEST_F(GNParticleSystemTest, TextureFileWinsOverEmbeddedDataWhichIsCachedUnderTheName) {
    writePng("fx/spark.png", 8, 8);
    // Both wrappings of the embedded picture have to load. The file on disk is 8 wide and the
    // embedded one 4, so the width shows which was used. The folder gx has no spark.png, which
    // leaves the embedded data as its one source.
    for (int windowBits : {15, 31}) {
        const Entries entries = {{"maxParticles", "4"},
                                 {"textureFileName", "spark.png"},
                                 {"textureImageData", embedded(pngBytes(4), windowBits)}};
        writeConfig("fx/spark.plist", entries);
        writeConfig("gx/spark.plist", entries);

        GNParticleSystemQuad* withFile = GNParticleSystemQuad::create("fx/spark.plist");
        ASSERT_NE(withFile, nullptr);
        EXPECT_EQ(withFile->getTexture()->getPixelsWide(), 8u);

        GNParticleSystemQuad* withoutFile = GNParticleSystemQuad::create("gx/spark.plist");
        ASSERT_NE(withoutFile, nullptr);
        ASSERT_NE(withoutFile->getTexture(), nullptr);
        EXPECT_EQ(withoutFile->getTexture()->getPixelsWide(), 4u);
        // The cache key is the configuration's folder joined with the texture name, although no
        // such file exists. The same name embedded by a configuration in another folder thus gets
        // an entry of its own.
        EXPECT_EQ(GNTextureCache::sharedTextureCache()->textureForKey("gx/spark.png"), withoutFile->getTexture());
        // Without this, the second round would find gx/spark.png in the cache from the first and
        // could pass without unpacking the gzip data.
        GNTextureCache::sharedTextureCache()->removeAllTextures();
    }
}

TEST_F(GNParticleSystemTest, BlendFunctionFollowsTheTexturesAlpha) {
    GNTexture2D* premultiplied = GNTextureCache::sharedTextureCache()->addImage(writePng("p.png", 4, 4).c_str());
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());
    GNTexture2D* straight = plainTexture();
    const gnBlendFunc one = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    const gnBlendFunc sourceAlpha = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    const gnBlendFunc additive = {GL_SRC_ALPHA, GL_ONE};
    // The texture's alpha matters only for the pair that starts with GL_ONE: it stays for
    // premultiplied pixels and turns to source alpha for straight ones. Any other pair is taken as
    // the user's choice and kept, and then the colours are not premultiplied either, even if the
    // texture is.
    struct Case {
        const char* name;
        GNTexture2D* texture;
        gnBlendFunc before;
        gnBlendFunc after;
        bool opacityModifyRGB;
    } const cases[] = {
        {"premultiplied keeps one", premultiplied, one, one, true},
        {"straight alpha takes source alpha", straight, one, sourceAlpha, false},
        {"another pair stays", premultiplied, additive, additive, false},
    };
    for (const Case& c : cases) {
        SystemProbe* system = SystemProbe::make(4);
        system->setBlendFunc(c.before);
        system->setTexture(c.texture);
        EXPECT_EQ(system->getBlendFunc().src, c.after.src) << c.name;
        EXPECT_EQ(system->getBlendFunc().dst, c.after.dst) << c.name;
        EXPECT_EQ(system->isOpacityModifyRGB(), c.opacityModifyRGB) << c.name;
        // The count is taken after the first assignment, which may well update the blend. Setting
        // the same texture and the same pair again must not add to it.
        const int updates = system->blendUpdates;
        system->setTexture(c.texture);
        system->setBlendFunc(system->getBlendFunc());
        EXPECT_EQ(system->blendUpdates, updates) << c.name << ": nothing changed, nothing updated";
    }

    SystemProbe* system = SystemProbe::make(4);
    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    system->setBlendAdditive(false);
    EXPECT_EQ(system->getBlendFunc().src, static_cast<uint32_t>(GL_ONE)) << "no texture";
    system->setTexture(straight);
    // The pair chosen when additive blending is turned off depends on the texture: GL_ONE first
    // when there is none, source alpha first when its alpha is straight.
    system->setBlendAdditive(false);
    EXPECT_EQ(system->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_FALSE(system->isBlendAdditive());
}

TEST_F(GNParticleSystemTest, BatchedSystemTakesItsBlendFromTheFileAndLoadsNoTexture) {
    GNTexture2D* texture = plainTexture();
    GNParticleBatchNode* batch = GNParticleBatchNode::createWithTexture(texture, 16);
    QuadProbe* system = QuadProbe::make(4);
    system->setTexture(texture);
    batch->addChild(system);
    // The picture really exists, so keeping the old texture, with nothing logged, is due to the
    // batch and not to a failed search.
    writePng("spark.png", 8, 8);
    // Read after the system has joined the batch, so that updates made while it was set up do not
    // count. Loading must then put the file's pair in place without a further blend update.
    const int updates = system->blendUpdates;
    kmtest::LogCapture capture;
    ASSERT_TRUE(system->initWithDictionary(kmtest::ParticleFixture::config({{"maxParticles", "4"},
                                                                             {"blendFuncSource", "770"},
                                                                             {"blendFuncDestination", "1"},
                                                                             {"textureFileName", "spark.png"}})));
    EXPECT_EQ(capture.take(), "");
    EXPECT_EQ(system->getTexture(), texture);
    EXPECT_EQ(system->getBlendFunc().src, 770u);
    EXPECT_EQ(system->getBlendFunc().dst, 1u);
    EXPECT_EQ(system->blendUpdates, updates);
}

TEST_F(GNParticleSystemTest, ModeAccessorsReportTheWrongModeAndStillWork) {
    // Each function writes a property and reads it back while the other mode is set. Both calls
    // report the wrong mode, so the message is expected exactly twice, and the value 5 must still
    // come back.
    struct Case {
        const char* name;
        int mode;
        std::function<float(GNParticleSystem*)> writeAndRead;
        const char* message;
    } const cases[] = {
        {"speed in radius mode", kGNParticleModeRadius,
         [](GNParticleSystem* s) { s->setSpeed(5); return s->getSpeed(); }, "Particle Mode should be Gravity"},
        {"gravity in radius mode", kGNParticleModeRadius,
         [](GNParticleSystem* s) { s->setGravity(GNPoint(5, 1)); return s->getGravity().x; },
         "Particle Mode should be Gravity"},
        {"start radius in gravity mode", kGNParticleModeGravity,
         [](GNParticleSystem* s) { s->setStartRadius(5); return s->getStartRadius(); },
         "Particle Mode should be Radius"},
        {"rotation per second in gravity mode", kGNParticleModeGravity,
         [](GNParticleSystem* s) { s->setRotatePerSecond(5); return s->getRotatePerSecond(); },
         "Particle Mode should be Radius"},
    };
    for (const Case& c : cases) {
        GNParticleSystem* system = SystemProbe::make(1);
        system->setEmitterMode(c.mode);
        kmtest::LogCapture capture;
        EXPECT_EQ(c.writeAndRead(system), 5.0f) << c.name;
        EXPECT_EQ(capture.take(), std::string("Gannet: Error: Assert failed: ") + c.message + "\n" +
                                      "Gannet: Error: Assert failed: " + c.message + "\n")
            << c.name;
    }
}

// Emission and update

TEST_F(GNParticleSystemTest, RateTenAtSixtyFramesEmitsEverySixthOrSeventhFrame) {
    // A rate of 10 means one particle every 0.1 seconds, or six frames. The counter adds up
    // rounded sixtieths and has to pass 0.1, not just reach it, so some particles wait for a
    // seventh frame. The capacity of 100 is far from full and cannot hold emission back.
    SystemProbe* system = emitter(100, 10);
    std::vector<int> emittingFrames;
    for (int frame = 1; frame <= 120; ++frame) {
        const unsigned int before = system->getParticleCount();
        system->update(kFrame);
        ASSERT_LE(system->getParticleCount(), before + 1) << "frame " << frame;
        if (system->getParticleCount() > before) {
            emittingFrames.push_back(frame);
        }
    }
    // Two seconds at this rate make about 20 particles. The lower bound also keeps the gap check
    // below from passing on an almost empty list.
    ASSERT_GE(emittingFrames.size(), 18u);
    for (size_t i = 1; i < emittingFrames.size(); ++i) {
        const int gap = emittingFrames[i] - emittingFrames[i - 1];
        EXPECT_TRUE(gap == 6 || gap == 7) << "gap " << gap << " before frame " << emittingFrames[i];
    }

    // A counter that only reaches the rate emits nothing.
    SystemProbe* exact = emitter(10, 60);
    exact->update(kFrame);
    EXPECT_EQ(exact->getParticleCount(), 0u);
    // The counter now holds two sixtieths against a period of one. One particle goes out and one
    // sixtieth stays, which again only equals the period, so a second does not follow.
    exact->update(kFrame);
    EXPECT_EQ(exact->getParticleCount(), 1u);
}

TEST_F(GNParticleSystemTest, HiddenSystemEmitsButItsParticlesNeitherAgeNorMove) {
    SystemProbe* system = emitter(10, 100, 1.0f);
    system->setSpeed(50);
    system->setVisible(false);
    // 120 frames are two seconds, twice the life of 1 second. Had the particles aged while hidden,
    // the first ones would have died or been replaced by now.
    for (int i = 0; i < 120; ++i) {
        system->update(kFrame);
    }
    EXPECT_EQ(system->getParticleCount(), 10u);
    EXPECT_FLOAT_EQ(system->record(0).timeToLive, 1.0f);
    EXPECT_TRUE(system->record(0).pos.equals(GNPointZero));

    system->setVisible(true);
    // One step of half a second takes the life from 1 to 0.5. At speed 50 the particle covers
    // about 25 units, well past the 10 asked for. The length is compared so that the direction
    // does not matter.
    system->update(0.5f);
    EXPECT_FLOAT_EQ(system->record(0).timeToLive, 0.5f);
    EXPECT_GT(gnpLength(system->record(0).pos), 10.0f);
}

TEST_F(GNParticleSystemTest, FullSystemSavesNoTimeAndResumesWithoutABurst) {
    // Three places fill in about 0.3 seconds, but the first particle dies only after a life of 1
    // second. In between the system stays full for some forty frames, which the final count relies
    // on.
    SystemProbe* system = emitter(3, 10, 1.0f);
    int fullFrames = 0;
    for (int frame = 0; frame < 150; ++frame) {
        const unsigned int before = system->getParticleCount();
        const float counter = system->emitCounter();
        system->update(kFrame);
        EXPECT_LE(system->getParticleCount(), before + 1) << "frame " << frame;
        // Full before and after the update means that no particle died or was emitted. The counter
        // must then stand still; time saved up while waiting would release several particles as
        // soon as a place came free.
        if (before == 3 && system->getParticleCount() == 3) {
            ++fullFrames;
            EXPECT_EQ(system->emitCounter(), counter) << "frame " << frame;
        }
    }
    EXPECT_GT(fullFrames, 30);
}

TEST_F(GNParticleSystemTest, DurationStopAndResetSteerTheEmitter) {
    SystemProbe* system = emitter(100, 100, 5.0f);
    system->setDuration(0.1f);
    int frames = 0;
    // The frame limit ends the loop if the duration never stops the system, so the test fails
    // instead of hanging.
    while (system->isActive() && frames < 100) {
        system->update(kFrame);
        ++frames;
    }
    int expectedFrames = 0;
    // Repeats the system's own float sum instead of expecting a fixed number. Six sixtieths may
    // round to just below or just above 0.1, so the right answer is six or seven updates,
    // depending on that rounding.
    for (float elapsed = 0.0f; !(0.1f < elapsed); elapsed += kFrame) {
        ++expectedFrames;
    }
    EXPECT_EQ(frames, expectedFrames) << "the first update past 0.1 s stops it";
    EXPECT_FLOAT_EQ(system->getElapsed(), 0.1f);
    const unsigned int emitted = system->getParticleCount();
    EXPECT_GT(emitted, 0u);
    system->update(kFrame);
    EXPECT_EQ(system->getParticleCount(), emitted) << "the emitted particles live on";

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // The reset does not remove the particles at once. The index still stands at the old count,
    // and the next update clears them away.
    EXPECT_EQ(system->particleIdx(), emitted);
    // No time passes in this update, so the emitter, though active again, has nothing to emit and
    // the count can fall to 0.
    system->updateWithNoTime();
    EXPECT_EQ(system->getParticleCount(), 0u) << "every live particle dies at the next update";

    SystemProbe* endless = emitter(10, 10);
    endless->update(kFrame);
    endless->stopSystem();
    EXPECT_FALSE(endless->isActive());
    // Stopping sets the elapsed time to the duration, as it did with 0.1 above. For an endless
    // system that is the marker -1.
    EXPECT_EQ(endless->getElapsed(), -1.0f);
    EXPECT_EQ(endless->emitCounter(), 0.0f);
}

// Fixes how many random numbers one particle uses, since a change would shift every later value
// drawn from the same seed. An end size equal to the start size skips its draw, 18 instead of 19.
// An end radius equal to the start radius still draws, so both radius cases need 18, although the
// radius then does not change.
TEST_F(GNParticleSystemTest, EndSizeKeptDrawsNoNumberWhileEndRadiusKeptStillDoes) {
    struct Case {
        const char* name;
        int mode;
        float endSize;
        float endRadius;
        int draws;
    } const cases[] = {
        {"gravity, end size kept", kGNParticleModeGravity, kGNParticleStartSizeEqualToEndSize, 0, 18},
        {"gravity, end size drawn", kGNParticleModeGravity, 4, 0, 19},
        {"radius, end radius kept", kGNParticleModeRadius, kGNParticleStartSizeEqualToEndSize,
         kGNParticleStartRadiusEqualToEndRadius, 18},
        {"radius, end radius drawn", kGNParticleModeRadius, kGNParticleStartSizeEqualToEndSize, 3, 18},
    };
    for (const Case& c : cases) {
        SystemProbe* system = emitter(1, 1, 1.0f);
        system->setEmitterMode(c.mode);
        system->setEndSize(c.endSize);
        system->setEndRadius(c.endRadius);
        // The particle is set up directly, not through an update, so the count covers this one
        // call.
        EXPECT_EQ(drawsDuring([&] { system->initParticle(&system->record(0)); }), c.draws) << c.name;
        if (c.endRadius == kGNParticleStartRadiusEqualToEndRadius) {
            EXPECT_EQ(system->record(0).deltaRadius, 0.0f) << c.name;
        }
    }
}

TEST_F(GNParticleSystemTest, InitialValuesStayInTheirRanges) {
    SystemProbe* system = emitter(1, 1, 1.0f);
    // The variances reach past the limits on purpose. Red can be drawn from 0.4 to 1.4, green from
    // -0.4 to 0.6 and the size from -3 to 7, so without clamping some of the 500 rounds would
    // break the bounds below.
    system->setStartColor({0.9f, 0.1f, 0.5f, 1});
    system->setStartColorVar({0.5f, 0.5f, 0.5f, 0.5f});
    system->setStartSize(2);
    system->setStartSizeVar(5);
    system->setRotationIsDir(true);
    system->setAngle(90);
    system->setSpeed(10);
    for (int i = 0; i < 500; ++i) {
        tGNParticle& p = system->record(0);
        system->initParticle(&p);
        ASSERT_LE(p.color.r, 1.0f);
        ASSERT_GE(p.color.g, 0.0f);
        ASSERT_LE(p.color.a, 1.0f);
        ASSERT_GE(p.size, 0.0f);
        // Directions count anticlockwise and rotations clockwise, so a particle that leaves at 90
        // degrees gets a rotation of -90.
        ASSERT_FLOAT_EQ(p.rotation, -90.0f) << "rotation along the initial direction";
    }
}

TEST_F(GNParticleSystemTest, FinishedSystemRemovesItselfWhenAsked) {
    GNNode* parent = GNNode::create();
    SystemProbe* system = emitter(2, 100, 0.05f);
    system->setDuration(0.02f);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    system->update(kFrame);
    // The first update reaches about 0.017 seconds, still within the duration of 0.02, and the
    // second passes it. The system is then stopped but keeps its parent, because particles with a
    // life of 0.05 are still alive.
    system->update(kFrame);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParent(), parent);
    // The parent may hold the last reference. This one keeps the system valid after it removes
    // itself, for the loop condition and the checks that follow, and is given back at the end.
    system->retain();
    // Five frames are about 0.083 seconds, longer than the life of the last particle. The loop
    // ends as soon as the system has left its parent.
    for (int i = 0; i < 5 && system->getParent(); ++i) {
        system->update(kFrame);
    }
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    system->release();
}

TEST_F(GNParticleSystemTest, PlainSystemNeverGrowsPastItsRecords) {
    SystemProbe* system = emitter(8, 1000);
    for (int i = 0; i < 3; ++i) {
        // Three frames at this rate make about 50 particles due, so all 8 records are in use
        // before the limit is changed.
        system->update(kFrame);
    }
    ASSERT_EQ(system->getParticleCount(), 8u);
    // The cases share one system, so their order matters. 4 lowers the limit, 9 exceeds the 8
    // records and leaves it at 4, 8 raises it back to the full capacity, and 100000 is refused
    // there.
    struct Case {
        unsigned int requested;
        unsigned int total;
        bool reported;
    } const cases[] = {{4, 4, false}, {9, 4, true}, {8, 8, false}, {100000, 8, true}};
    for (const Case& c : cases) {
        kmtest::LogCapture capture;
        system->setTotalParticles(c.requested);
        EXPECT_EQ(system->getTotalParticles(), c.total) << c.requested;
        EXPECT_EQ(capture.take() != "", c.reported) << c.requested;
        EXPECT_EQ(system->getAllocatedParticles(), 8u);
        // The high rate makes the emitter press against the new limit at once, so each change is
        // followed by an update that would use too many records if the limit were wrong.
        system->update(kFrame);
    }
}

TEST_F(GNParticleSystemTest, PositionTypeDecidesWhatParticlesFollow) {
    // Records the drawing positions the simulation hands on.
    class Recorder : public GNParticleSystem {
    public:
        void updateQuadWithParticle(tGNParticle*, const GNPoint& position) override { last = position; }
        GNPoint last;
    };
    // Positions are relative to the emitter. It moves 20 to the right, so a particle that stays
    // behind is drawn at -20, and a grouped one moves along at 0. The parent then rises by 30:
    // free particles stay in the world and drop to y -30, while relative ones are carried by the
    // parent and keep their place.
    struct Case {
        const char* name;
        int type;
        GNPoint afterEmitterMoves;
        GNPoint afterParentMoves;
    } const cases[] = {
        {"free", kGNPositionTypeFree, GNPoint(-20, 0), GNPoint(-20, -30)},
        {"relative", kGNPositionTypeRelative, GNPoint(-20, 0), GNPoint(-20, 0)},
        {"grouped", kGNPositionTypeGrouped, GNPoint(0, 0), GNPoint(0, 0)},
    };
    for (const Case& c : cases) {
        GNNode* parent = GNNode::create();
        parent->setPosition(GNPoint(10, 10));
        // The class is local to this test and has no create function of its own, so the
        // autorelease helper runs its initializer.
        auto* system = gnCreateAutoreleased<Recorder>([](Recorder* r) { return r->initWithTotalParticles(1); });
        parent->addChild(system);
        system->setPosition(GNPoint(100, 0));
        system->setPositionType(c.type);
        system->setEmissionRate(1000);
        system->setLife(100);
        // Many particles fall due, but the capacity of 1 leaves a single one, so the recorded
        // position is known to be its own.
        system->update(kFrame);
        ASSERT_EQ(system->getParticleCount(), 1u) << c.name;
        EXPECT_TRUE(system->last.equals(GNPointZero)) << c.name;

        system->setPosition(GNPoint(120, 0));
        // An update of zero seconds works out the drawing position again without ageing or moving
        // the particle. The change seen comes from the emitter alone.
        system->update(0);
        EXPECT_TRUE(system->last.fuzzyEquals(c.afterEmitterMoves, 1e-3f)) << c.name;
        parent->setPosition(GNPoint(10, 40));
        system->update(0);
        EXPECT_TRUE(system->last.fuzzyEquals(c.afterParentMoves, 1e-3f)) << c.name;
        parent->removeChild(system, true);
    }
}
