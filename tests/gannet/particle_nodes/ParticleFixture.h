#pragma once

// Shared by the particle tests: the texture-cache fixture's context and resource folder, a 480 x 320 view
// on the director (the presets read the window size), a seeded generator, probes that open the systems'
// records, and configuration files written into the resource folder.

#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNString.h"
#include "gannet/particle_nodes/GNParticleBatchNode.h"
#include "gannet/particle_nodes/GNParticleSystemQuad.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/FrameStepper.h"
#include "support/TestGLView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

// Opens a system's records and counters to the tests, and counts the blend updates.
template <typename System> class ParticleProbe : public System {
public:
    static ParticleProbe* make(unsigned int particles) {
        auto* probe = new ParticleProbe();
        EXPECT_TRUE(probe->initWithTotalParticles(particles));
        probe->autorelease();
        return probe;
    }

    gannet::tGNParticle& record(unsigned int i) { return this->mParticles[i]; }
    float emitCounter() const { return this->mEmitCounter; }
    unsigned int particleIdx() const { return this->mParticleIdx; }
    // Live records as if an update had just run over count of them.
    void setLive(unsigned int count) { this->mParticleCount = this->mParticleIdx = count; }
    // Writes the record's quad as the simulation would for the live record at index.
    void writeQuad(unsigned int index, const gannet::GNPoint& position) {
        this->mParticleIdx = index;
        this->updateQuadWithParticle(&this->mParticles[index], position);
    }

    void updateBlendFunc() override {
        ++blendUpdates;
        System::updateBlendFunc();
    }

    int blendUpdates = 0;
};

using SystemProbe = ParticleProbe<gannet::GNParticleSystem>;
using QuadProbe = ParticleProbe<gannet::GNParticleSystemQuad>;

class ParticleFixture : public TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        view = new TestGLView(480, 320);
        gannet::GNDirector::sharedDirector()->setOpenGLView(view);
        std::srand(20240601);
    }

    void TearDown() override {
        // The scheduler holds every system through its per-frame update.
        FrameStepper::shutDownDirector();
        delete view;
        for (gannet::GNTexture2D* texture : textures) {
            texture->release();
        }
        TextureCacheFixture::TearDown();
    }

    // A white square texture with straight (not premultiplied) alpha.
    gannet::GNTexture2D* plainTexture(unsigned int side = 4) {
        const std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4, 255);
        auto* texture = new gannet::GNTexture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, side, side,
                                          gannet::GNSize(static_cast<float>(side), static_cast<float>(side))));
        textures.push_back(texture);
        return texture;
    }

    // A configuration dictionary of texts (as property lists give them); autoreleased.
    static gannet::GNDictionary* config(const std::vector<std::pair<std::string, std::string>>& entries) {
        auto* dictionary = new gannet::GNDictionary();
        for (const auto& [key, value] : entries) {
            dictionary->setObject(gannet::GNString::create(value), key);
        }
        dictionary->autorelease();
        return dictionary;
    }

    // The same entries as a property-list file in the resource folder; returns its full path.
    std::string writeConfig(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string body;
        for (const auto& [key, value] : entries) {
            body += "<key>" + key + "</key><string>" + value + "</string>";
        }
        return writeText(name, plist(body));
    }

    // The red of the window pixel at GL coordinates (origin bottom left) of a 480 x 320 read-back.
    static int redAt(const std::vector<uint8_t>& pixels, int x, int y) {
        return pixels[(static_cast<size_t>(319 - y) * 480 + static_cast<size_t>(x)) * 4];
    }

    TestGLView* view = nullptr;
    std::vector<gannet::GNTexture2D*> textures;
};

} // namespace kmtest
