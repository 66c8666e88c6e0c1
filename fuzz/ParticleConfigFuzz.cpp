// Particle configuration files are outside input: any bytes that read as a property list go to a quad
// particle system's initialiser (embedded base64 and gzip or zlib images included), and an accepted
// configuration then runs a few frames of the simulation. No GL context is current, so GL calls do nothing.
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/particle_nodes/GNParticleSystemQuad.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/GNTextureCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace gannet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        GNPoolManager::sharedPoolManager()->push();
        return true;
    }();
    (void)started;

    GNDictionary* dictionary = GNFileUtils::sharedFileUtils()->createGNDictionaryWithData(data, size);
    if (!dictionary) {
        return 0;
    }
    auto* system = new GNParticleSystemQuad();
    if (system->initWithDictionary(dictionary, "fx/")) {
        if (system->getParticleCount() > system->getAllocatedParticles()) {
            std::abort();
        }
        for (int frame = 0; frame < 3; ++frame) {
            system->update(1.0f / 60.0f);
            if (system->getParticleCount() > system->getTotalParticles()) {
                std::abort();
            }
        }
    }
    // The scheduler holds every initialised system.
    system->unscheduleUpdate();
    system->release();
    dictionary->release();
    GNTextureCache::purgeSharedTextureCache();
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::sharedPoolManager()->push();
    return 0;
}
