// The skeleton reader takes any bytes; whatever it accepts must pose, play and bound without harm.
#include "service/skeleton/AnimationState.h"
#include "service/skeleton/Atlas.h"
#include "service/skeleton/RegionAttachment.h"
#include "service/skeleton/Skeleton.h"
#include "service/skeleton/SkeletonBounds.h"
#include "service/skeleton/SkeletonJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Regions the seeds name; the atlas has no textures.
const char* const kAtlas = "page.png\nformat: RGBA8888\nbody\n  xy: 0, 0\n  size: 32, 32\narm\n  rotate: true\n"
                           "  xy: 32, 0\n  size: 32, 8\n  orig: 40, 10\n  offset: 2, 1\narm-red\n  xy: 32, 8\n"
                           "  size: 32, 8\n";

} // namespace

// Carries accepted input through one full use of the skeleton: every skin is set, each animation
// plays on a track of its own, then bounds and region vertices are computed from the final pose.
// No pose is compared with an expected one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first run and kept for later ones, so only the skeleton text varies between
    // inputs.
    static const std::unique_ptr<mvskeleton::Atlas> atlas =
        mvskeleton::Atlas::createFromText(kAtlas, "page.atlas", nullptr, nullptr);
    std::string error;
    std::vector<std::string> unsupported;
    std::unique_ptr<mvskeleton::SkeletonData> skeletonData = mvskeleton::SkeletonJson::read(
        std::string_view(reinterpret_cast<const char*>(data), size), atlas.get(), &error, &unsupported);
    if (!skeletonData) {
        // A refusal has to explain itself; a null result without a message aborts.
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    // Declared after skeletonData and so destroyed before it, because the skeleton and the state
    // are handed references and pointers into that data.
    mvskeleton::Skeleton skeleton(*skeletonData);
    for (const std::unique_ptr<mvskeleton::Skin>& skin : skeletonData->skins) {
        skeleton.setSkin(skin.get());
    }
    mvskeleton::AnimationState state;
    int track = 0;
    for (const std::unique_ptr<mvskeleton::Animation>& animation : skeletonData->animations) {
        // Track 0 passes true, track 1 false and so on, so both values are met when there are two
        // animations or more.
        state.setAnimation(track, animation.get(), track % 2 == 0);
        state.addAnimation(track, animation.get(), false, 0.1f);
        ++track;
    }
    // Eight steps of 0.37 advance the state by 2.96. The world transforms come last in each step
    // because they build on the pose that apply has just set.
    for (int i = 0; i < 8; ++i) {
        state.update(0.37f);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
    }
    mvskeleton::SkeletonBounds bounds;
    bounds.update(skeleton);
    float world[8];
    for (const mvskeleton::Slot* slot : skeleton.getDrawOrder()) {
        // A slot may hold no attachment, and the type check is what makes the static_cast below
        // valid.
        if (slot->attachment && slot->attachment->type() == mvskeleton::AttachmentType::Region) {
            static_cast<const mvskeleton::RegionAttachment*>(slot->attachment)->computeWorldVertices(slot->getBone(), world);
        }
    }
    skeleton.setToSetupPose();
    return 0;
}
