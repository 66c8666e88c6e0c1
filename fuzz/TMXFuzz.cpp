// A TMX map of any bytes becomes a tiled map with its layers drawn from a real tileset image; the input is
// also its own external tileset "t.tsx", so that tilesets that name themselves are met. Cells of every
// layer are read and changed inside and outside the layer.
#include "GLFuzzSupport.h"
#include "gannet/base/GNArray.h"
#include "gannet/tilemap/GNTMXLayer.h"
#include "gannet/tilemap/GNTMXTiledMap.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace gannet;

namespace {

kmfuzz::ScratchFolder* folder = nullptr;

void workTheCells(GNTMXLayer* layer) {
    const GNSize size = layer->getLayerSize();
    const GNPoint cells[] = {{0, 0}, {size.width - 1, size.height - 1}, {size.width / 2, size.height / 2},
                             {-1, 0}, {size.width, 0}};
    for (const GNPoint& cell : cells) {
        uint32_t flags = 0;
        const uint32_t gid = layer->tileGIDAt(cell, &flags);
        layer->tileAt(cell);
        layer->setTileGID(gid + 1, cell, flags ^ 0x20000000u);
        layer->setTileGID(gid, cell);
        layer->removeTileAt(cell);
    }
    layer->positionAt(GNPoint(size.width, size.height));
    layer->releaseMap();
    layer->tileGIDAt(GNPoint(0, 0));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static kmfuzz::HeadlessGL gl;
    static kmfuzz::ScratchFolder scratch;
    folder = &scratch;
    folder->writeTileImage("tiles.png", 4, 2, 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    folder->write("t.tsx", data, size);
    GNTMXTiledMap* map = GNTMXTiledMap::createWithXML(text.c_str(), folder->path().c_str());
    if (GNArray* children = map ? map->getChildren() : nullptr) {
        for (GNObject* child : *children) {
            if (auto* layer = dynamic_cast<GNTMXLayer*>(child)) {
                workTheCells(layer);
            }
        }
    }
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
