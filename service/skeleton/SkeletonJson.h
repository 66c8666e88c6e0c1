#pragma once

// Reads skeleton data from the JSON the animation tool exports: bones, slots, skins of region and
// bounding-box attachments, events and animations (bone rotate, translate and scale, slot colour and
// attachment, draw order and event timelines; linear, stepped and bezier curves). Everything else the
// format can hold (meshes, constraints, shear, blend modes, ...) is skipped and named in the result. Any
// thread.

#include "service/skeleton/SkeletonData.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mvskeleton {

class Atlas;

class SkeletonJson {
public:
    // Null, with the reason in error, for text that is not such a skeleton: malformed JSON, a bone whose
    // parent is not listed before it, a slot without its bone, a region the atlas lacks, an animation
    // naming a bone, slot or event the skeleton lacks, keys out of time order. Each kind of content
    // skipped is added to unsupported once.
    static std::unique_ptr<SkeletonData> read(std::string_view json, const Atlas* atlas, std::string* error,
                                              std::vector<std::string>* unsupported);
};

} // namespace mvskeleton
