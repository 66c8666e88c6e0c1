#pragma once

// Skeleton data read from a skeleton JSON file with the atlas its regions are on, shared by reference
// count between the nodes that show it. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <memory>

namespace mvskeleton {
class SkeletonData;
} // namespace mvskeleton

namespace spine {

class GNSpineAtlas;

class GNSpineSkeletonData : public gannet::GNObject {
public:
    GNSpineSkeletonData();
    ~GNSpineSkeletonData() override;

    // Autoreleased; null, after the error line "Error reading skeleton '<file>': <reason>", when the file
    // cannot be read or is no skeleton. Content the runtime does not play is named in one warning each.
    static GNSpineSkeletonData* create(const char* skeletonFile, GNSpineAtlas* atlas);

    const mvskeleton::SkeletonData* getSkeletonData() const { return mData.get(); }
    GNSpineAtlas* getAtlas() const { return mAtlas; }

private:
    // Declared first, so that it outlives the data that points into it.
    gannet::GNRetained<GNSpineAtlas> mAtlas;
    std::unique_ptr<mvskeleton::SkeletonData> mData;
};

} // namespace spine
