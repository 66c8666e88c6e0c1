#pragma once

// A sprite frame of one colour and size on a texture of its own, for drawing tests that look for a
// node's pixels. Needs a current GL context; main thread only. Game tests only.

#include "gannet/base/GNGeometry.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTexture2D.h"

#include <cstdint>
#include <vector>

namespace kmtest {

// False when the texture cannot be made.
inline bool addSolidFrame(const char* name, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    auto* texture = new gannet::GNTexture2D();
    const gannet::GNSize size(static_cast<float>(width), static_cast<float>(height));
    if (!texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, width, height, size)) {
        texture->release();
        return false;
    }
    const gannet::GNRect rect(0.0f, 0.0f, size.width, size.height);
    gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size), name);
    texture->release();
    return true;
}

} // namespace kmtest
