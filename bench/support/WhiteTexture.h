#pragma once

// A white texture of the size in the texture cache under the key, for benchmarks that need sprites and
// digit sheets without the kit.

#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"

#include <vector>

namespace kmbench {

inline gannet::GNTexture2D* whiteTexture(const char* key, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 255);
    auto* image = new gannet::GNImage();
    image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), gannet::GNImage::kFmtRawData, width,
                             height, 8);
    gannet::GNTexture2D* texture = gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, key);
    image->release();
    return texture;
}

// A frame of the texture's corner of the size, in the shared frame cache under the name.
inline void addWhiteFrame(gannet::GNTexture2D* texture, const char* name, float width, float height) {
    const gannet::GNRect rect(0.0f, 0.0f, width, height);
    gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size), name);
}

} // namespace kmbench
