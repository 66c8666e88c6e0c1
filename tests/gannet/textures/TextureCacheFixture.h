#pragma once

// Shared by the texture-cache, atlas, sprite-frame and animation tests: the texture fixture's context, a
// fresh resource folder to write images and property lists into, and empty caches at both ends.

#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "gannet/textures/TextureFixture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

class TextureCacheFixture : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        purgeCaches();
    }

    void TearDown() override {
        purgeCaches();
        gannet::GNDirector::sharedDirector()->setContentScaleFactor(1.0f);
        TextureFixture::TearDown();
    }

    static void purgeCaches() {
        gannet::GNAnimationCache::purgeSharedAnimationCache();
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        gannet::GNTextureCache::purgeSharedTextureCache();
    }

    // A PNG of one colour in the resource folder; returns its full path.
    std::string writePng(const std::string& name, int width, int height,
                         std::array<uint8_t, 4> rgba = {255, 0, 0, 255}) const {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = rgba[i % 4];
        }
        return writePngPixels(name, width, height, pixels);
    }

    // A PNG of the RGBA pixels (top row first) in the resource folder; returns its full path.
    std::string writePngPixels(const std::string& name, int width, int height,
                               const std::vector<uint8_t>& pixels) const {
        const std::string path = folders.addResource(name, "");
        auto* image = new gannet::GNImage();
        EXPECT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                             gannet::GNImage::kFmtRawData, width, height, 8));
        EXPECT_TRUE(image->saveToFile(path.c_str(), false)) << name;
        image->release();
        return path;
    }

    std::string writeText(const std::string& name, const std::string& text) const {
        return folders.addResource(name, text);
    }

    // An XML property list around the body (the contents of the top-level dictionary).
    static std::string plist(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\"><dict>" +
               body + "</dict></plist>\n";
    }

    ResourceFolders folders;
};

} // namespace kmtest
