// One frame of the animated menu background as the main menu shows it: the artwork and its flash layer under
// 26 skeleton nodes (clouds, two reflections, two aircraft, eighteen waves, two ships, the splash), the
// director running it with a fixed sixtieth of a second in a 960 x 640 headless window in the kit's
// high-resolution set, every pixel drawn by Mesa's software rasteriser on two threads (LP_NUM_THREADS=2
// unless set otherwise). Timed from 6 s after creation, when both aircraft fly (the splash waits for the end
// of the first one's flight, so 25 skeletons draw), with the rasteriser done at the end of every frame. The
// floor poses the same bones from the same keys in the flat pose-and-quad loop of the skeleton benchmark,
// writes the same quads and draws each layer with one call, in the same order; before timing, the program
// checks that both draw the same picture. After the runs it prints each side's milliseconds a frame, of the
// wall clock and of CPU (every thread of the process), their ratios and the goals.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNTypes.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNTransformConversion.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/Animation.h"
#include "service/skeleton/AnimationState.h"
#include "service/skeleton/Atlas.h"
#include "service/skeleton/Bone.h"
#include "service/skeleton/ColorTimeline.h"
#include "service/skeleton/RegionAttachment.h"
#include "service/skeleton/RotateTimeline.h"
#include "service/skeleton/ScaleTimeline.h"
#include "service/skeleton/Skeleton.h"
#include "service/skeleton/Slot.h"
#include "service/skeleton/TranslateTimeline.h"
#include "src/menus/MenuBackground.h"
#include "src/menus/SpriteSheets.h"

#include "support/FlatSkeleton.h"
#include "support/FloorRatio.h"
#include "support/HeadlessDirector.h"
#include "support/SideBySide.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using gannet::gnColor4B;
using gannet::gnV3F_C4B_T2F_Quad;
using spine::GNSpineSkeletonNode;

namespace {

constexpr const char* kProgram = "MenuBackgroundBench";
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;
constexpr float kFrameSeconds = 0.016667f;
// Both aircraft are in flight from 5.7 s.
constexpr float kWarmUpSeconds = 6.0f;
constexpr double kGoalMilliseconds = 1000.0 / 60.0;
constexpr double kGoalRatio = 1.5;
// Colour bytes are rounded apart in a few places (the fading waves' opacities).
constexpr int kPixelTolerance = 3;
// Every track the background plays on.
constexpr int kTracks[] = {0,
                           kestrelmoor::MenuBackground::kTrackWaves,
                           kestrelmoor::MenuBackground::kTrackShip,
                           kestrelmoor::MenuBackground::kTrackFire1,
                           kestrelmoor::MenuBackground::kTrackShipAgain,
                           kestrelmoor::MenuBackground::kTrackPlanes1,
                           kestrelmoor::MenuBackground::kTrackPlanes2,
                           kestrelmoor::MenuBackground::kTrackWaterImpact};

uint8_t channelByte(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

// One channel of an animation in plain arrays: a bone's offset, turn or scale, or a slot's colour, linear
// between keys (as every animation of the kit is).
struct FlatKeys {
    enum Kind { kTranslate, kRotate, kScale, kColor };
    Kind kind = kTranslate;
    // The bone's or the slot's index.
    int target = 0;
    int width = 0;
    std::vector<float> times;
    std::vector<float> values;

    // False before the first key; the values at the time otherwise.
    bool sample(float time, float* out) const {
        if (times.empty() || time < times.front()) {
            return false;
        }
        const size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
        const size_t key = next - 1;
        if (next == times.size()) {
            std::copy_n(&values[key * width], width, out);
            return true;
        }
        const float fraction = std::clamp((time - times[key]) / (times[next] - times[key]), 0.0f, 1.0f);
        for (int i = 0; i < width; ++i) {
            float delta = values[next * width + i] - values[key * width + i];
            if (kind == kRotate) {
                delta = std::remainder(delta, 360.0f);
            }
            out[i] = values[key * width + i] + delta * fraction;
        }
        return true;
    }
};

template <typename Timeline> FlatKeys flatKeys(FlatKeys::Kind kind, int target, const Timeline& timeline, int width) {
    FlatKeys keys;
    keys.kind = kind;
    keys.target = target;
    keys.width = width;
    for (const auto& key : timeline.keys) {
        keys.times.push_back(key.time);
        keys.values.insert(keys.values.end(), key.values, key.values + width);
    }
    return keys;
}

struct FlatBone {
    int parent = -1;
    // The setup pose the keys apply to, and the values the keys leave alone.
    float setupX = 0, setupY = 0, setupRotation = 0, setupScaleX = 1, setupScaleY = 1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct FlatSlot {
    int bone = 0;
    int slot = 0;
    float corners[8] = {};
    float uv[8] = {};
    // The skeleton's colour times the region's.
    float tint[4] = {1, 1, 1, 1};
};

struct FlatTrack {
    std::vector<FlatKeys> keys;
    float time = 0;
    float duration = 0;
    bool loop = false;
};

// A layer of the background as the floor draws it: a sprite's quad, or a skeleton posed from its keys.
struct FlatLayer {
    gannet::mxMat4 matrix;
    gannet::GNGLProgram* program = nullptr;
    gannet::GNTextureAtlas* atlas = nullptr;
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ONE_MINUS_SRC_ALPHA;
    bool skeleton = false;
    // The artwork's flash fades in and out by actions, not bones: its quad is read as it is each frame.
    gannet::GNSprite* sprite = nullptr;
    float timeScale = 0;
    float opacity = 1;
    float color[3] = {1, 1, 1};
    bool premultiplied = false;
    std::vector<FlatTrack> tracks;
    std::vector<FlatBone> bones;
    std::vector<FlatSlot> slots;
    // The slots' colours as set up, and their place for this frame's.
    std::vector<float> setupSlotColors;
    std::vector<float> slotColors;
    std::vector<FlatBone> posedBones;
    std::vector<kmbench::FlatBoneWorld> worlds;
};

void applyKeys(FlatLayer& layer, const FlatTrack& track, float time) {
    float values[4];
    for (const FlatKeys& keys : track.keys) {
        if (!keys.sample(time, values)) {
            continue;
        }
        if (keys.kind == FlatKeys::kColor) {
            std::copy_n(values, 4, &layer.slotColors[static_cast<size_t>(keys.target) * 4]);
            continue;
        }
        FlatBone& bone = layer.posedBones[static_cast<size_t>(keys.target)];
        switch (keys.kind) {
        case FlatKeys::kTranslate:
            bone.x = bone.setupX + values[0];
            bone.y = bone.setupY + values[1];
            break;
        case FlatKeys::kRotate:
            bone.rotation = bone.setupRotation + values[0];
            break;
        case FlatKeys::kScale:
            bone.scaleX = bone.setupScaleX * values[0];
            bone.scaleY = bone.setupScaleY * values[1];
            break;
        default:
            break;
        }
    }
}

// The layer advanced by dt and drawn with one call.
void drawLayer(FlatLayer& layer, float dt) {
    size_t count = 1;
    if (!layer.skeleton) {
        const gnV3F_C4B_T2F_Quad quad = layer.sprite->getQuad();
        // The engine leaves out a sprite faded out to nothing, as it changes no pixel.
        if (quad.tl.colors.a == 0 && quad.bl.colors.a == 0 && quad.tr.colors.a == 0 && quad.br.colors.a == 0) {
            return;
        }
        layer.atlas->getQuads()[0] = quad;
    } else {
        std::copy(layer.bones.begin(), layer.bones.end(), layer.posedBones.begin());
        std::copy(layer.setupSlotColors.begin(), layer.setupSlotColors.end(), layer.slotColors.begin());
        for (FlatTrack& track : layer.tracks) {
            track.time += dt * layer.timeScale;
            const float time = track.loop && track.duration > 0 ? std::fmod(track.time, track.duration)
                                                                : std::min(track.time, track.duration);
            applyKeys(layer, track, time);
        }
        for (size_t i = 0; i < layer.posedBones.size(); ++i) {
            const FlatBone& bone = layer.posedBones[i];
            const float radians = bone.rotation * mvskeleton::kRadiansPerDegree;
            layer.worlds[i] = kmbench::poseBone(bone.parent < 0 ? nullptr : &layer.worlds[static_cast<size_t>(bone.parent)],
                                                bone.x, bone.y, std::cos(radians), std::sin(radians), bone.scaleX,
                                                bone.scaleY);
        }
        gnV3F_C4B_T2F_Quad* quads = layer.atlas->getQuads();
        count = layer.slots.size();
        for (size_t i = 0; i < count; ++i) {
            const FlatSlot& slot = layer.slots[i];
            const float* slotColor = &layer.slotColors[static_cast<size_t>(slot.slot) * 4];
            const float alpha = slot.tint[3] * slotColor[3] * layer.opacity;
            const float premultiply = layer.premultiplied ? alpha : 1.0f;
            const gnColor4B color = {channelByte(slot.tint[0] * slotColor[0] * layer.color[0] * premultiply),
                                     channelByte(slot.tint[1] * slotColor[1] * layer.color[1] * premultiply),
                                     channelByte(slot.tint[2] * slotColor[2] * layer.color[2] * premultiply),
                                     channelByte(alpha)};
            quads[i] = kmbench::regionQuad(layer.worlds[static_cast<size_t>(slot.bone)], slot.corners, slot.uv, color);
        }
    }
    if (count == 0) {
        return;
    }
    gannet::mxGLPushMatrixMultiplied(&layer.matrix);
    kmbench::drawWrittenQuads(layer.atlas, layer.program, count, layer.blendSource, layer.blendDestination);
    gannet::mxGLPopMatrix();
}

void addTrack(FlatLayer& layer, const mvskeleton::TrackEntry& entry) {
    FlatTrack track;
    track.time = entry.time;
    track.duration = entry.animation->duration;
    track.loop = entry.loop;
    for (const auto& timeline : entry.animation->timelines) {
        if (const auto* translate = dynamic_cast<const mvskeleton::TranslateTimeline*>(timeline.get())) {
            track.keys.push_back(flatKeys(FlatKeys::kTranslate, translate->boneIndex, *translate, 2));
        } else if (const auto* rotate = dynamic_cast<const mvskeleton::RotateTimeline*>(timeline.get())) {
            track.keys.push_back(flatKeys(FlatKeys::kRotate, rotate->boneIndex, *rotate, 1));
        } else if (const auto* scale = dynamic_cast<const mvskeleton::ScaleTimeline*>(timeline.get())) {
            track.keys.push_back(flatKeys(FlatKeys::kScale, scale->boneIndex, *scale, 2));
        } else if (const auto* color = dynamic_cast<const mvskeleton::ColorTimeline*>(timeline.get())) {
            track.keys.push_back(flatKeys(FlatKeys::kColor, color->slotIndex, *color, 4));
        }
    }
    layer.tracks.push_back(std::move(track));
}

gannet::mxMat4 worldMatrixOf(gannet::GNNode* node) {
    const gannet::GNAffineTransform transform = node->nodeToWorldTransform();
    gannet::mxMat4 matrix;
    gannet::CGAffineToGL(&transform, matrix.mat);
    return matrix;
}

FlatLayer skeletonLayer(GNSpineSkeletonNode* node) {
    FlatLayer layer;
    layer.skeleton = true;
    layer.timeScale = node->getTimeScale();
    layer.opacity = static_cast<float>(node->getDisplayedOpacity()) / 255.0f;
    const gannet::gnColor3B nodeColor = node->getDisplayedColor();
    layer.color[0] = nodeColor.r / 255.0f;
    layer.color[1] = nodeColor.g / 255.0f;
    layer.color[2] = nodeColor.b / 255.0f;
    const mvskeleton::Skeleton& skeleton = *node->getSkeleton();
    const std::vector<mvskeleton::Bone>& bones = skeleton.getBones();
    for (const mvskeleton::Bone& bone : bones) {
        const mvskeleton::BoneData& data = bone.getData();
        layer.bones.push_back({data.parentIndex, data.x, data.y, data.rotation, data.scaleX, data.scaleY, bone.x,
                               bone.y, bone.rotation, bone.scaleX, bone.scaleY});
    }
    layer.posedBones = layer.bones;
    layer.worlds.resize(bones.size());
    for (const mvskeleton::Slot& slot : skeleton.getSlots()) {
        layer.setupSlotColors.insert(layer.setupSlotColors.end(),
                                     {slot.color.r, slot.color.g, slot.color.b, slot.color.a});
    }
    layer.slotColors = layer.setupSlotColors;
    gannet::GNTexture2D* texture = nullptr;
    for (const mvskeleton::Slot* slot : skeleton.getDrawOrder()) {
        if (!slot->attachment || slot->attachment->type() != mvskeleton::AttachmentType::Region) {
            continue;
        }
        const auto& region = static_cast<const mvskeleton::RegionAttachment&>(*slot->attachment);
        auto* page = static_cast<gannet::GNTexture2D*>(region.region ? region.region->page->texture : nullptr);
        if (!page || (texture && page != texture)) {
            kmbench::exitWith(kProgram, "a skeleton layer without its one texture");
        }
        texture = page;
        FlatSlot flat;
        flat.bone = static_cast<int>(&slot->getBone() - bones.data());
        flat.slot = static_cast<int>(slot - skeleton.getSlots().data());
        // The skeleton node's corners run bottom left, bottom right, top left, top right; the quad's top left,
        // bottom left, top right, bottom right.
        using Corner = mvskeleton::RegionAttachment;
        const int order[4] = {Corner::kTopLeft, Corner::kBottomLeft, Corner::kTopRight, Corner::kBottomRight};
        for (int k = 0; k < 4; ++k) {
            for (int axis = 0; axis < 2; ++axis) {
                flat.corners[2 * k + axis] = region.corners[2 * order[k] + axis];
                flat.uv[2 * k + axis] = region.textureCoordinates[2 * order[k] + axis];
            }
        }
        const mvskeleton::Color& tint = skeleton.color;
        flat.tint[0] = tint.r * region.color.r;
        flat.tint[1] = tint.g * region.color.g;
        flat.tint[2] = tint.b * region.color.b;
        flat.tint[3] = tint.a * region.color.a;
        layer.slots.push_back(flat);
    }
    if (!texture) {
        layer.slots.clear();
        return layer;
    }
    layer.premultiplied = texture->hasPremultipliedAlpha();
    layer.blendSource = layer.premultiplied ? GL_ONE : GL_SRC_ALPHA;
    layer.atlas = gannet::GNTextureAtlas::createWithTexture(texture, static_cast<uint32_t>(layer.slots.size()));
    for (int track : kTracks) {
        if (const mvskeleton::TrackEntry* entry = node->getAnimationState()->getCurrent(track)) {
            if (entry->time >= 0 && entry->animation) {
                addTrack(layer, *entry);
            }
        }
    }
    return layer;
}

FlatLayer spriteLayer(gannet::GNSprite* sprite) {
    FlatLayer layer;
    layer.sprite = sprite;
    layer.blendSource = sprite->getBlendFunc().src;
    layer.blendDestination = sprite->getBlendFunc().dst;
    layer.atlas = gannet::GNTextureAtlas::createWithTexture(sprite->getTexture(), 1);
    return layer;
}

// The floor: the background's visible layers in drawing order, each as the flat loop draws it.
class FlatBackground {
public:
    explicit FlatBackground(kestrelmoor::MenuBackground* background) {
        for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(background->getChildren())) {
            if (!child->isVisible()) {
                continue;
            }
            FlatLayer layer;
            if (auto* node = dynamic_cast<GNSpineSkeletonNode*>(child)) {
                layer = skeletonLayer(node);
                ++mSkeletons;
            } else if (auto* sprite = dynamic_cast<gannet::GNSprite*>(child)) {
                layer = spriteLayer(sprite);
            } else {
                kmbench::exitWith(kProgram, "a layer that is neither a skeleton nor a sprite");
            }
            if (!layer.atlas) {
                continue;
            }
            layer.atlas->retain();
            layer.matrix = worldMatrixOf(child);
            layer.program = child->getShaderProgram();
            mLayers.push_back(std::move(layer));
        }
    }
    ~FlatBackground() {
        for (FlatLayer& layer : mLayers) {
            layer.atlas->release();
        }
    }
    FlatBackground(const FlatBackground&) = delete;
    FlatBackground& operator=(const FlatBackground&) = delete;

    // The layers advanced by dt and drawn, without clearing or showing the frame.
    void draw(float dt) {
        for (FlatLayer& layer : mLayers) {
            drawLayer(layer, dt);
        }
    }
    // A frame as the director makes one: cleared, drawn and shown.
    void frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(kFrameSeconds);
        gannet::GNEGLView::sharedOpenGLView()->swapBuffers();
    }
    int skeletons() const { return mSkeletons; }

private:
    std::vector<FlatLayer> mLayers;
    int mSkeletons = 0;
};

// The animated background on the running scene, built once and run to the warm-up time.
kestrelmoor::MenuBackground* runningBackground() {
    static kestrelmoor::MenuBackground* background = nullptr;
    if (background) {
        return background;
    }
    kmbench::prepareHeadlessDirector(kProgram, kWindowWidth, kWindowHeight, KM_BUILD_RESOURCES_PATH);
    for (const kestrelmoor::SpriteSheetEntry& sheet : kestrelmoor::getArtworkSpriteSheets()) {
        if (!kestrelmoor::loadSpriteSheetEntry(sheet)) {
            kmbench::exitWith(kProgram, "no sheet " + sheet.name);
        }
    }
    gannet::GNScene* scene = gannet::GNScene::create();
    background = kestrelmoor::MenuBackground::create(false, true);
    if (!background) {
        kmbench::exitWith(kProgram, "no background");
    }
    background->retain();
    scene->addChild(background);
    gannet::GNDirector::sharedDirector()->runWithScene(scene);
    for (float time = 0; time < kWarmUpSeconds; time += kFrameSeconds) {
        kmbench::nextFixedFrame();
    }
    glFinish();
    return background;
}

std::vector<uint8_t> framePixels() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kWindowWidth) * kWindowHeight * 4);
    glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The engine's picture of the present pose against the floor's, both drawn without advancing.
void checkSamePicture(kestrelmoor::MenuBackground* background, FlatBackground& floor) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gannet::mxGLPushMatrix();
    background->getParent()->visit();
    gannet::mxGLPopMatrix();
    const std::vector<uint8_t> engine = framePixels();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    floor.draw(0.0f);
    const std::vector<uint8_t> flat = framePixels();
    size_t differing = 0;
    int largest = 0;
    for (size_t i = 0; i < engine.size(); ++i) {
        const int difference = std::abs(engine[i] - flat[i]);
        largest = std::max(largest, difference);
        differing += difference > kPixelTolerance ? 1 : 0;
    }
    if (differing != 0) {
        kmbench::exitWith(kProgram, "the floor drew another picture: " + std::to_string(differing) +
                                        " channels differ, by up to " + std::to_string(largest));
    }
}

// CPU time of every thread of the process: the rasteriser's threads with the program's own.
double processCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A side's step, and the process's CPU time it takes summed over every call.
template <typename Step> struct CountedStep {
    Step step;
    double cpuMilliseconds = 0;
    int calls = 0;
    void operator()() {
        const double start = processCpuMilliseconds();
        step();
        cpuMilliseconds += processCpuMilliseconds() - start;
        ++calls;
    }
    double cpuPerCall() const { return calls ? cpuMilliseconds / calls : 0.0; }
};
template <typename Step> CountedStep<Step> counted(Step step) {
    return CountedStep<Step>{std::move(step)};
}

// Milliseconds a frame of each side, the mean of each run: of the wall clock, and of CPU.
struct SideFigures {
    std::vector<double> wall;
    std::vector<double> cpu;
};
SideFigures engineFigures;
SideFigures floorFigures;

void BM_AnimatedBackgroundFrame(benchmark::State& state) {
    kestrelmoor::MenuBackground* background = runningBackground();
    FlatBackground floor(background);
    if (floor.skeletons() < 25) {
        kmbench::exitWith(kProgram, "expected at least 25 of the 26 skeleton layers in sight (all but the splash), "
                                    "found " + std::to_string(floor.skeletons()));
    }
    checkSamePicture(background, floor);
    auto engineStep = counted([] {
        kmbench::nextFixedFrame();
        glFinish();
    });
    auto floorStep = counted([&floor] {
        floor.frame();
        glFinish();
    });
    const kmbench::SideBySideTimes times =
        kmbench::timeSideBySide(state, engineStep, floorStep, kmbench::StepClock::Wall);
    kmbench::reportSideBySide(state, 26, times);
    const auto steps = static_cast<double>(state.iterations());
    engineFigures.wall.push_back(static_cast<double>(times.engineNanoseconds) / steps / 1e6);
    floorFigures.wall.push_back(static_cast<double>(times.floorNanoseconds) / steps / 1e6);
    engineFigures.cpu.push_back(engineStep.cpuPerCall());
    floorFigures.cpu.push_back(floorStep.cpuPerCall());
}
// A fixed count, so that every call is a timed run (the figures above are gathered per call) and the five
// runs cover the same five seconds of the background each time.
BENCHMARK(BM_AnimatedBackgroundFrame)->Iterations(60)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // The rasteriser's threads are counted when the driver loads.
    setenv("LP_NUM_THREADS", "2", 0);
    const int status = kmbench::runWithFloorRatios(argc, argv);
    const double engine = medianOf(engineFigures.wall);
    const double floor = medianOf(floorFigures.wall);
    std::printf("\nAnimated menu background, %d x %d, LP_NUM_THREADS=%s, medians of %zu runs:\n"
                "  engine %6.2f ms a frame (goal %.1f ms)%s, %6.2f ms of CPU a frame\n"
                "  floor  %6.2f ms a frame, %6.2f ms of CPU a frame\n"
                "  ratio  %6.2f (goal %.1f)%s, of CPU %.2f\n",
                kWindowWidth, kWindowHeight, std::getenv("LP_NUM_THREADS"), engineFigures.wall.size(), engine,
                kGoalMilliseconds, engine <= kGoalMilliseconds ? "" : " (over)", medianOf(engineFigures.cpu), floor,
                medianOf(floorFigures.cpu), floor > 0 ? engine / floor : 0.0, kGoalRatio,
                floor > 0 && engine / floor <= kGoalRatio ? "" : " (over)",
                medianOf(floorFigures.cpu) > 0 ? medianOf(engineFigures.cpu) / medianOf(floorFigures.cpu) : 0.0);
    return status;
}
