#pragma once

// The loader of ETC (".pkm") files, which this platform does not read: it refuses every file.

#include "gannet/base/GNObject.h"

#include <cstdint>

namespace gannet {

class GNTextureETC : public GNObject {
public:
    GNTextureETC();
    ~GNTextureETC() override;

    // Always false; nothing is read.
    bool initWithFile(const char* file);

    uint32_t getName() const { return mName; }
    unsigned int getWidth() const { return mWidth; }
    unsigned int getHeight() const { return mHeight; }

private:
    uint32_t mName = 0;
    unsigned int mWidth = 0;
    unsigned int mHeight = 0;
};

} // namespace gannet
