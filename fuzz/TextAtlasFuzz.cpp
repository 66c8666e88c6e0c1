// The text atlas reader takes any bytes in both layouts, and the skeleton atlas built on it too; what they
// read back must be finite.
#include "service/graphics/TextAtlasReader.h"
#include "service/skeleton/Atlas.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Stops the run on a NaN or infinite coordinate. The same bytes are read once in each page layout
// and once more through the skeleton atlas, and the numbers from both readers end up here.
void checkFinite(float value) {
    if (!std::isfinite(value)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (mvutil::TextAtlasLayout layout :
         {mvutil::TextAtlasLayout::SinglePage, mvutil::TextAtlasLayout::BlankLineSeparatedPages}) {
        // Fresh for each layout, so results of the first reading cannot hide a fault in the
        // second.
        std::vector<mvutil::TextAtlasPage> pages;
        std::string error;
        const bool read = mvutil::readTextAtlas(text, layout, pages, &error);
        // Success must come with at least one page and no message, failure with no page and a
        // message; any other mix aborts.
        if (read == pages.empty() || read == !error.empty()) {
            std::abort();
        }
        for (const mvutil::TextAtlasPage& page : pages) {
            for (const mvutil::TextAtlasRegion& region : page.regions) {
                for (float value : {region.x, region.y, region.width, region.height, region.originalWidth,
                                    region.originalHeight, region.offsetX, region.offsetY}) {
                    checkFinite(value);
                }
            }
        }
    }
    std::string error;
    // A null atlas is an accepted refusal here, and its message is not checked.
    if (const std::unique_ptr<mvskeleton::Atlas> atlas =
            mvskeleton::Atlas::createFromText(text, "fuzz.atlas", nullptr, &error)) {
        for (const mvskeleton::AtlasRegion& region : atlas->getRegions()) {
            checkFinite(region.u2);
            checkFinite(region.v2);
        }
    }
    return 0;
}
