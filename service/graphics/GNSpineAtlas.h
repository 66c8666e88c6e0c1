#pragma once

// A loaded skeleton atlas, shared by reference count: its page images become textures of the engine's
// texture cache, compressed variants first. Main thread only.

#include "gannet/base/GNObject.h"

#include <memory>

namespace mvskeleton {
class Atlas;
class AtlasHost;
} // namespace mvskeleton

namespace spine {

// The skeleton runtime's way to the engine: page images through the texture cache (a compressed ".pvr.gz"
// or ".pkm" of the same base name first), files through the file lookup.
mvskeleton::AtlasHost& engineAtlasHost();

class GNSpineAtlas : public gannet::GNObject {
public:
    GNSpineAtlas();
    ~GNSpineAtlas() override;

    // Autoreleased; null when the file cannot be read or holds no page.
    static GNSpineAtlas* create(const char* atlasFile);

    const mvskeleton::Atlas* getAtlas() const { return mAtlas.get(); }

private:
    std::unique_ptr<mvskeleton::Atlas> mAtlas;
};

} // namespace spine
