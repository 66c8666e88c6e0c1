/*
 * Reads a skeleton JSON file into data that nodes can share, resolving its regions against the
 * given atlas, and logs either the failure or what was skipped.
 */
#include "service/graphics/GNSpineSkeletonData.h"

#include "gannet/support/GNLog.h"
#include "service/graphics/GNSpineAtlas.h"
#include "service/skeleton/Atlas.h"
#include "service/skeleton/SkeletonJson.h"

#include <string>
#include <vector>

using namespace gannet;

namespace spine {

GNSpineSkeletonData::GNSpineSkeletonData() = default;

GNSpineSkeletonData::~GNSpineSkeletonData() = default;

GNSpineSkeletonData* GNSpineSkeletonData::create(const char* skeletonFile, GNSpineAtlas* atlas) {
    const std::string name = skeletonFile ? skeletonFile : "";
    std::string json;
    // Stands as the reason when the parser never runs: a missing "hero.json" is logged with
    // "cannot read the file". The parser gets the same string for its own reasons.
    std::string error = "cannot read the file";
    std::vector<std::string> unsupported;
    std::unique_ptr<mvskeleton::SkeletonData> data;
    if (!name.empty() && engineAtlasHost().readFile(name, json)) {
        data = mvskeleton::SkeletonJson::read(json, atlas ? atlas->getAtlas() : nullptr, &error, &unsupported);
    }
    if (!data) {
        gnLogError("Error reading skeleton '%s': %s", name.c_str(), error.c_str());
        return nullptr;
    }
    for (const std::string& skipped : unsupported) {
        gnLogWarning("Skeleton '%s': %s are not supported and skipped", name.c_str(), skipped.c_str());
    }
    return gnCreateAutoreleased<GNSpineSkeletonData>([&data, atlas](GNSpineSkeletonData* made) {
        // The regions point into the atlas, so it is held for as long as the data.
        made->mAtlas = atlas;
        made->mData = std::move(data);
        return true;
    });
}

} // namespace spine
