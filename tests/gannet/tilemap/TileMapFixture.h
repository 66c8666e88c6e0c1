#pragma once

// Shared by the tile-map tests: a tileset image of coloured tiles in the resource folder, maps built from
// TMX text around it, and the window's pixels after drawing a node.

#include "gannet/base/GNGeometry.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "gannet/tilemap/GNTMXTiledMap.h"
#include "support/GLTestContext.h"
#include "support/TmxText.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

class TileMapFixture : public TextureCacheFixture {
protected:
    // Colour of tile index i of the tileset image (the tile of gid firstGid + i).
    static Rgba tileColour(int index) {
        static const Rgba colours[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                       {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255},
                                       {255, 128, 0, 255}, {128, 0, 255, 255}};
        return colours[index % 8];
    }

    // A PNG of columns x rows tiles of tileSize pixels, tile i in tileColour(i) with a white quarter at its
    // top-left corner, so that flips and turns show.
    std::string writeTileImage(const std::string& name, int columns, int rows, int tileSize) const {
        const int width = columns * tileSize;
        const int height = rows * tileSize;
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool marker = x % tileSize < tileSize / 2 && y % tileSize < tileSize / 2;
                const Rgba colour = marker ? Rgba{255, 255, 255, 255}
                                           : tileColour(y / tileSize * columns + x / tileSize);
                for (int channel : colour) {
                    pixels.push_back(static_cast<uint8_t>(channel));
                }
            }
        }
        return writePngPixels(name, width, height, pixels);
    }

    // The map of the text, relative names taken from the resource folder.
    gannet::GNTMXTiledMap* mapOf(const std::string& text) const {
        return gannet::GNTMXTiledMap::createWithXML(text.c_str(), folders.resources.path().c_str());
    }

    // A tileset element of firstGid over "tiles.png" (4 x 2 tiles of 32 pixels, written by SetUp).
    static std::string tilesetElement(int firstGid = 1) {
        return "<tileset name=\"tiles\" firstgid=\"" + std::to_string(firstGid) +
               "\" tilewidth=\"32\" tileheight=\"32\"><image source=\"tiles.png\"/></tileset>";
    }

    static std::string layerElement(const std::string& name, int width, int height, const std::vector<uint32_t>& gids,
                             const std::string& extra = "") {
        return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\"" + extra + ">" + tmxData(gids) + "</layer>";
    }

    // Clears the window to black and draws the node with its subtree; the pixels, top row first.
    static std::vector<uint8_t> drawn(gannet::GNNode* node) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
        glFinish();
        return GLTestContext::current().readPixels();
    }

    void SetUp() override {
        TextureCacheFixture::SetUp();
        writeTileImage("tiles.png", 4, 2, 32);
    }
};

} // namespace kmtest
