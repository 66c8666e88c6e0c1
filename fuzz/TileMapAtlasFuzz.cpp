// A TGA picture of any bytes becomes a tile map atlas over a real tile image; its cells are read and
// changed inside and outside the picture, before and after the picture is released.
#include "GLFuzzSupport.h"
#include "gannet/support/GNImageTGA.h"
#include "gannet/tilemap/GNTileMapAtlas.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace gannet;

namespace {

kmfuzz::ScratchFolder* folder = nullptr;
std::string tileImage;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static kmfuzz::HeadlessGL gl;
    static kmfuzz::ScratchFolder scratch;
    folder = &scratch;
    tileImage = folder->writeTileImage("tiles.png", 4, 4, 8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string map = folder->write("map.tga", data, size);
    GNTileMapAtlas* atlas = GNTileMapAtlas::create(tileImage.c_str(), map.c_str(), 8, 8);
    if (atlas) {
        const tImageTGA* picture = atlas->getTGAInfo();
        const float width = picture->width;
        const float height = picture->height;
        const GNPoint cells[] = {{0, 0}, {width - 1, height - 1}, {width / 2, height / 2}, {-1, 0}, {width, height}};
        for (const GNPoint& cell : cells) {
            const gnColor3B tile = atlas->tileAt(cell);
            atlas->setTile(gnColor3B{static_cast<uint8_t>(tile.r + 1), tile.g, tile.b}, cell);
        }
        atlas->releaseMap();
        atlas->setTile(gnColor3B{1, 2, 3}, GNPoint(0, 0));
        atlas->updateAtlasValues();
    }
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
