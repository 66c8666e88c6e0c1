// The simple XML sheet reader takes any bytes; every sprite it reports must build a frame and a mesh whose
// triangles name only its own points.
#include "gannet/base/GNPoolManager.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "service/graphics/SpriteSheetParser_SimpleXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using mvutil::SpriteSheetParser_SimpleXml;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The frames are autoreleased: one pool a run.
    gannet::GNPoolManager::sharedPoolManager()->push();
    SpriteSheetParser_SimpleXml parser(
        [](const SpriteSheetParser_SimpleXml::SpriteData& sprite) {
            SpriteSheetParser_SimpleXml::createSpriteFrame(sprite, nullptr);
            std::vector<gannet::gnPolygonVertex> vertices;
            std::vector<uint16_t> indices;
            if (SpriteSheetParser_SimpleXml::buildPolygon(sprite, 2.0f, 64, 32, vertices, indices)) {
                if (indices.size() % 3 != 0) {
                    std::abort();
                }
                for (uint16_t index : indices) {
                    if (index >= vertices.size()) {
                        std::abort();
                    }
                }
            }
        },
        nullptr, size > 0 ? data[0] & 1u : 0u);
    parser.parseData(reinterpret_cast<const char*>(data), size);
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
