#pragma once

// The built resource kit, seen through the engine: the file lookup on the kit folder in one of the two
// resolution sets the game ships, with fresh caches on both ends.

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/TextureCacheFixture.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kmtest {

struct ResolutionSet {
    const char* name;
    // Searched before the kit's root.
    std::vector<std::string> searchPaths;
    float contentScale;
};

inline const ResolutionSet& highResolutionSet() {
    static const ResolutionSet set{"high", {"gfx-hd"}, 2.0f};
    return set;
}

inline const ResolutionSet& lowResolutionSet() {
    static const ResolutionSet set{"low", {}, 1.0f};
    return set;
}

// The six metrics of the hex map, computed from the frame "Grass1" as the map does (single precision, in
// this order).
struct HexMetrics {
    float radius, tileHeight, rowSpacing, halfColumnWidth, columnWidth, triangleHeight;
};

inline HexMetrics hexMetricsOfFrame(float width, float height) {
    HexMetrics metrics;
    metrics.radius = 0.5f * height;
    metrics.tileHeight = metrics.radius + metrics.radius;
    metrics.rowSpacing = 1.5f * metrics.radius;
    const float halfWidth = std::sqrt(metrics.radius * metrics.radius - (0.5f * metrics.radius) * (0.5f * metrics.radius));
    const float stretch = (0.5f * width) / halfWidth;
    metrics.halfColumnWidth = std::floor(halfWidth * stretch);
    metrics.columnWidth = metrics.halfColumnWidth + metrics.halfColumnWidth;
    metrics.triangleHeight = metrics.tileHeight - metrics.rowSpacing;
    return metrics;
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class KitFixture : public TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
    }

    void TearDown() override {
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath("");
        TextureCacheFixture::TearDown();
    }

    static void useResolutionSet(const ResolutionSet& set) {
        purgeCaches();
        gannet::GNFileUtils::sharedFileUtils()->setSearchPaths(set.searchPaths);
        gannet::GNDirector::sharedDirector()->setContentScaleFactor(set.contentScale);
    }

    static std::string kitPath(const std::string& name) { return std::string(KM_RESOURCE_KIT_DIR) + "/" + name; }
};

} // namespace kmtest
