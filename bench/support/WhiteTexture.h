#pragma once

// A white texture of the size in the texture cache under the key, for benchmarks that need sprites and
// digit sheets without the kit.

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

} // namespace kmbench
