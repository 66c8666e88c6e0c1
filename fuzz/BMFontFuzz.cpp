// Bitmap-font description files are outside input: any bytes must parse without a crash, and what is read
// must hold together (every glyph's id is in the character set).
#include "gannet/base/GNPoolManager.h"
#include "gannet/label_nodes/GNBMFontConfiguration.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using gannet::GNBMFontConfiguration;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile file("font.fnt");
    const std::string& path = file.write(data, size);
    if (path.empty()) {
        return 0;
    }
    gannet::GNPoolManager::sharedPoolManager()->push();
    auto* configuration = new GNBMFontConfiguration();
    if (configuration->initWithFNTfile(path.c_str())) {
        for (uint32_t id : *configuration->getCharacterSet()) {
            if (!configuration->fontDefinition(id)) {
                std::abort();
            }
        }
        if (configuration->getCharacterSet()->size() != configuration->glyphCount()) {
            std::abort();
        }
        configuration->description();
    }
    configuration->release();
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
