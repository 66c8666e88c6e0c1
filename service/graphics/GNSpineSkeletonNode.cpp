/*
 * Plays, draws and hit-tests a skeleton as a scene node, and carries other nodes along on its
 * bones and slots. Each update advances the animation state, applies it to the skeleton and then
 * computes the world transforms, which drawing and attachments read afterwards. Regions are
 * gathered into one quad buffer and drawn whenever the texture changes. Attached nodes sit in
 * containers outside the normal child list, so this class passes on the enter, exit, cleanup and
 * visit calls itself. Listeners and visited nodes may call back into the node, which is why lists
 * are copied and references held around such calls.
 */
#include "service/graphics/GNSpineSkeletonNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "service/graphics/GNSpineAtlas.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/skeleton/AnimationState.h"
#include "service/skeleton/Atlas.h"
#include "service/skeleton/RegionAttachment.h"
#include "service/skeleton/Skeleton.h"
#include "service/skeleton/SkeletonBounds.h"

#include <GLES2/gl2.h>

#include <algorithm>

using namespace gannet;
using mvskeleton::AnimationEventType;

namespace spine {

namespace {

// Clamps first, so 1.2 gives 255, and then truncates: 0.5 becomes 127.
uint8_t channelByte(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

} // namespace

GNSpineSkeletonNode::GNSpineSkeletonNode() = default;

GNSpineSkeletonNode::~GNSpineSkeletonNode() {
    // The list is emptied before anything is detached, so code set off by an exiting node finds no
    // attachments. Detaching also clears each container's parent, which would otherwise point to a
    // destroyed node if someone else still holds the container.
    std::vector<NodeAttachment> attachments = std::move(mAttachments);
    mAttachments.clear();
    for (NodeAttachment& attachment : attachments) {
        detach(attachment);
    }
}

GNSpineSkeletonNode* GNSpineSkeletonNode::createWithFiles(const char* skeletonFile, const char* atlasFile) {
    GNSpineAtlas* atlas = GNSpineAtlas::create(atlasFile);
    if (!atlas) {
        return nullptr;
    }
    // The new data keeps the atlas, so nothing has to hold it separately here.
    GNSpineSkeletonData* data = GNSpineSkeletonData::create(skeletonFile, atlas);
    return data ? create(data) : nullptr;
}

GNSpineSkeletonNode* GNSpineSkeletonNode::create(GNSpineSkeletonData* data) {
    return gnCreateAutoreleased<GNSpineSkeletonNode>(
        [data](GNSpineSkeletonNode* node) { return node->initWithData(data); });
}

bool GNSpineSkeletonNode::initWithData(GNSpineSkeletonData* data) {
    // The base initialisation runs only once the data is known to be usable.
    if (!data || !data->getSkeletonData() || !GNNodeRGBA::init()) {
        return false;
    }
    // The state is later handed bare pointers to animations inside this data, so the data must
    // last as long as the state.
    mData = data;
    mSkeleton = std::make_unique<mvskeleton::Skeleton>(*data->getSkeletonData());
    mState = std::make_unique<mvskeleton::AnimationState>();
    // The event type travels as an int and is cast back in the handler.
    mState->setListener([this](int trackIndex, AnimationEventType type, const mvskeleton::Event* event, int loops) {
        onAnimationStateEvent(trackIndex, static_cast<int>(type), event, loops);
    });
    // Matches the quads' vertices, which carry position, colour and texture coordinates.
    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));
    return true;
}

void GNSpineSkeletonNode::update(float dt) {
    // A listener may let go of the last reference to the node.
    GNRetained<GNSpineSkeletonNode> keepAlive(this);
    // The order matters: the state picks the animation times, apply writes the pose, and the world
    // transforms follow from that pose. With a time scale of 0.5, a frame of 0.02 seconds advances
    // the animation by 0.01.
    mState->update(dt * mTimeScale);
    mState->apply(*mSkeleton);
    mSkeleton->updateWorldTransform();
    GNNodeRGBA::update(dt);
}

void GNSpineSkeletonNode::onAnimationStateEvent(int trackIndex, int type, const mvskeleton::Event* event,
                                                int loopCount) {
    // Copies: a listener may replace itself.
    switch (static_cast<AnimationEventType>(type)) {
    case AnimationEventType::Start:
        if (StartListener listener = mStartListener) {
            listener(trackIndex);
        }
        break;
    case AnimationEventType::End:
        if (EndListener listener = mEndListener) {
            listener(trackIndex);
        }
        break;
    case AnimationEventType::Complete:
        // Of the four kinds, only this one passes the loop count on.
        if (CompleteListener listener = mCompleteListener) {
            listener(trackIndex, loopCount);
        }
        break;
    case AnimationEventType::Event:
        // The listener takes a reference, so a null event must not get through.
        if (EventListener listener = mEventListener; listener && event) {
            listener(trackIndex, *event);
        }
        break;
    }
}

// A container attached during the pass is not reached by it, while one detached meanwhile still
// gets the call; the references in the snapshot keep it alive until then.
template <typename Operation> void GNSpineSkeletonNode::forEachContainer(Operation operation) {
    // A snapshot: the operation may attach or detach.
    std::vector<GNRetained<GNNodeRGBA>> containers;
    containers.reserve(mAttachments.size());
    for (const NodeAttachment& attachment : mAttachments) {
        containers.push_back(attachment.container);
    }
    for (GNNodeRGBA* container : containers) {
        operation(container);
    }
}

void GNSpineSkeletonNode::onEnter() {
    GNNodeRGBA::onEnter();
    scheduleUpdate();
    forEachContainer([](GNNodeRGBA* container) {
        // Attaching enters a container at once, so some may be running already; entering them
        // again would repeat their nodes' enter step.
        if (!container->isRunning()) {
            container->onEnter();
        }
    });
}

void GNSpineSkeletonNode::onEnterTransitionDidFinish() {
    GNNodeRGBA::onEnterTransitionDidFinish();
    forEachContainer([](GNNodeRGBA* container) { container->onEnterTransitionDidFinish(); });
}

// The containers are not children, so the base call does not reach them. They stop with the
// skeleton here and are entered again by the next onEnter.
void GNSpineSkeletonNode::onExit() {
    GNNodeRGBA::onExit();
    unscheduleUpdate();
    forEachContainer([](GNNodeRGBA* container) { container->onExit(); });
}

void GNSpineSkeletonNode::onExitTransitionDidStart() {
    GNNodeRGBA::onExitTransitionDidStart();
    forEachContainer([](GNNodeRGBA* container) { container->onExitTransitionDidStart(); });
}

void GNSpineSkeletonNode::cleanup() {
    GNNodeRGBA::cleanup();
    forEachContainer([](GNNodeRGBA* container) { container->cleanup(); });
}

void GNSpineSkeletonNode::updateTransform() {
    GNNodeRGBA::updateTransform();
    forEachContainer([](GNNodeRGBA* container) { container->updateTransform(); });
}

// Attachments with a negative order are drawn behind the skeleton, those with zero or more in
// front: -1 goes below, 0 above.
void GNSpineSkeletonNode::draw() {
    visitAttachments(true);
    drawSkeleton();
    visitAttachments(false);
}

void GNSpineSkeletonNode::visitAttachments(bool belowSkeleton) {
    // By index, rechecked each time: a visited node may attach or detach.
    for (size_t i = 0; i < mAttachments.size(); ++i) {
        const NodeAttachment& attachment = mAttachments[i];
        if ((attachment.zOrder < 0) != belowSkeleton) {
            continue;
        }
        // Visiting may detach this very node or make the list reallocate. The local reference
        // keeps the container alive, and the list entry is not used after the visit.
        GNRetained<GNNodeRGBA> container = attachment.container;
        const mvskeleton::Bone& bone = *attachment.bone;
        // Places the container at the bone in the skeleton's space. The bone's b and c change
        // places in this call; getBoneTransform uses the same order, and the two must agree.
        container->setAdditionalTransform(
            GNAffineTransformMake(bone.a, bone.c, bone.b, bone.d, bone.worldX, bone.worldY));
        // Attachments to a slot also take on its current colour and opacity, which reach the node
        // through the container's cascading. Attachments to a bone keep the container's own.
        if (attachment.slot) {
            const mvskeleton::Color& color = attachment.slot->color;
            container->setColor(gnColor3B{channelByte(color.r), channelByte(color.g), channelByte(color.b)});
            container->setOpacity(channelByte(color.a));
        }
        container->visit();
    }
}

// Walks the slots in draw order and batches neighbouring regions that share a texture. Order comes
// before batching: regions on pages A, A, B, A need three draws, not two.
void GNSpineSkeletonNode::drawSkeleton() {
    if (!beginNodeDraw()) {
        return;
    }
    const gnColor3B nodeColor = getDisplayedColor();
    const float nodeOpacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    const mvskeleton::Color& skeletonColor = mSkeleton->color;
    GNTexture2D* current = nullptr;
    float world[8];
    for (const mvskeleton::Slot* slot : mSkeleton->getDrawOrder()) {
        if (!slot->attachment || slot->attachment->type() != mvskeleton::AttachmentType::Region) {
            continue;
        }
        const auto& region = static_cast<const mvskeleton::RegionAttachment&>(*slot->attachment);
        // Null when the region is not on an atlas page or the page's image could not be loaded;
        // such a slot is left out.
        auto* texture = static_cast<GNTexture2D*>(region.region ? region.region->page->texture : nullptr);
        if (!texture) {
            continue;
        }
        if (texture != current) {
            // The waiting quads belong to the previous texture, so they are drawn with that one
            // before the switch. On the first region there is none, and the call does nothing.
            flushQuads(current);
            current = texture;
        }
        // Made at the first drawable region, because it needs a texture. One quad per slot is the
        // usual need, so the slot count, kept between 1 and the maximum, sets the size.
        if (!mQuads) {
            const auto capacity = static_cast<uint32_t>(
                std::clamp<size_t>(mSkeleton->getSlots().size(), 1, kGNTextureAtlasMaxQuads));
            mQuads = GNTextureAtlas::createWithTexture(texture, capacity);
            if (!mQuads) {
                return;
            }
        } else if (mQuads->getTotalQuads() == mQuads->getCapacity()) {
            // A full buffer doubles, say from 20 to 40 quads, up to the maximum. If it cannot
            // grow, the waiting quads are drawn to empty it, so that the next quad has room.
            const uint32_t capacity = mQuads->getCapacity();
            if (capacity >= kGNTextureAtlasMaxQuads ||
                !mQuads->resizeCapacity(std::min(capacity * 2, kGNTextureAtlasMaxQuads))) {
                flushQuads(current);
            }
        }

        const float alpha = skeletonColor.a * slot->color.a * region.color.a * nodeOpacity;
        // Premultiplied textures are blended with GL_ONE, so the colour itself must carry the
        // alpha. At alpha 0.5, a full red becomes 127 for such a texture and stays 255 for others.
        const float premultiply = texture->hasPremultipliedAlpha() ? alpha : 1.0f;
        // The factors are multiplied as floats and turned into bytes once, so truncation does not
        // add up. The node's colour is in bytes, hence the division by 255.
        const gnColor4B color = {
            channelByte(skeletonColor.r * slot->color.r * region.color.r * nodeColor.r / 255.0f * premultiply),
            channelByte(skeletonColor.g * slot->color.g * region.color.g * nodeColor.g / 255.0f * premultiply),
            channelByte(skeletonColor.b * slot->color.b * region.color.b * nodeColor.b / 255.0f * premultiply),
            channelByte(alpha)};
        region.computeWorldVertices(slot->getBone(), world);
        const float* uv = region.textureCoordinates;
        using Corner = mvskeleton::RegionAttachment;
        // Both arrays hold x and y pairs, so corner 2 is found at indexes 4 and 5.
        auto vertex = [&](int corner) {
            return gnV3F_C4B_T2F{{world[2 * corner], world[2 * corner + 1], 0.0f},
                                 color,
                                 {uv[2 * corner], uv[2 * corner + 1]}};
        };
        // The order is top left, bottom left, top right, bottom right; swapping corners would
        // twist the quad.
        const gnV3F_C4B_T2F_Quad quad = {vertex(Corner::kTopLeft), vertex(Corner::kBottomLeft),
                                         vertex(Corner::kTopRight), vertex(Corner::kBottomRight)};
        // Writing at the current count appends the quad.
        mQuads->updateQuad(&quad, mQuads->getTotalQuads());
    }
    // The last batch has no texture change after it to draw it.
    flushQuads(current);
}

void GNSpineSkeletonNode::flushQuads(GNTexture2D* texture) {
    if (!texture || !mQuads || mQuads->getTotalQuads() == 0) {
        return;
    }
    // The buffer is shared by all pages and may still hold the texture of an earlier batch.
    mQuads->setTexture(texture);
    gnBlendFunc blend = mBlendFunc;
    // Without a function set by the caller, the choice is made per texture, so one skeleton can
    // mix premultiplied and plain pages.
    if (!mBlendFuncSet) {
        blend = texture->hasPremultipliedAlpha() ? gnBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
                                                 : gnBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
    gnGLBlendFunc(blend.src, blend.dst);
    mQuads->drawQuads();
    // Empties the buffer for the next batch, but keeps its capacity.
    mQuads->removeAllQuads();
}

// Takes the point in the parent's space and undoes the node's position and scale: with position
// (100, 20) and scale 2, the point (130, 50) is tested as (15, 15). The bounds are rebuilt from
// the current pose on each call.
bool GNSpineSkeletonNode::hitTest(const GNPoint& point) {
    const float x = (point.x - mPosition.x) / mScaleX;
    const float y = (point.y - mPosition.y) / mScaleY;
    if (!mBounds) {
        mBounds = std::make_unique<mvskeleton::SkeletonBounds>();
    }
    mBounds->update(*mSkeleton);
    return mBounds->containsPoint(x, y);
}

bool GNSpineSkeletonNode::setSkin(const std::string& skinName) {
    return mSkeleton->setSkin(skinName);
}

mvskeleton::TrackEntry* GNSpineSkeletonNode::setAnimation(const std::string& name, bool loop) {
    return setAnimationOnTrack(0, name, loop);
}

const mvskeleton::Animation* GNSpineSkeletonNode::findAnimation(const std::string& name) const {
    const mvskeleton::Animation* animation = mData->getSkeletonData()->findAnimation(name);
    if (!animation) {
        GNLog("Spine: Animation not found: %s", name.c_str());
    }
    return animation;
}

mvskeleton::TrackEntry* GNSpineSkeletonNode::setAnimationOnTrack(int trackIndex, const std::string& name,
                                                                 bool loop) {
    const mvskeleton::Animation* animation = findAnimation(name);
    if (!animation) {
        return nullptr;
    }
    // Starting an animation can call listeners, and one of them may drop the last reference to the
    // node.
    GNRetained<GNSpineSkeletonNode> keepAlive(this);
    return mState->setAnimation(trackIndex, animation, loop);
}

mvskeleton::TrackEntry* GNSpineSkeletonNode::addAnimation(const std::string& name, bool loop, float delay) {
    return addAnimationOnTrack(0, name, loop, delay);
}

mvskeleton::TrackEntry* GNSpineSkeletonNode::addAnimationOnTrack(int trackIndex, const std::string& name, bool loop,
                                                                 float delay) {
    const mvskeleton::Animation* animation = findAnimation(name);
    if (!animation) {
        return nullptr;
    }
    GNRetained<GNSpineSkeletonNode> keepAlive(this);
    return mState->addAnimation(trackIndex, animation, loop, delay);
}

// Looks the names up directly, so an unknown one is ignored without the log line of findAnimation.
void GNSpineSkeletonNode::setMix(const std::string& fromName, const std::string& toName, float duration) {
    const mvskeleton::SkeletonData& data = *mData->getSkeletonData();
    const mvskeleton::Animation* from = data.findAnimation(fromName);
    const mvskeleton::Animation* to = data.findAnimation(toName);
    if (from && to) {
        mState->setMix(from, to, duration);
    }
}

GNAffineTransform GNSpineSkeletonNode::getBoneTransform(const std::string& boneName) {
    // Brings the transforms up to date, in case bones were changed since the last update.
    mSkeleton->updateWorldTransform();
    const mvskeleton::Bone* bone = mSkeleton->findBone(boneName);
    if (!bone) {
        // An unknown bone gives all zeros, not the identity: anything placed with it collapses to
        // one point.
        return GNAffineTransformMake(0, 0, 0, 0, 0, 0);
    }
    return GNAffineTransformMake(bone->a, bone->c, bone->b, bone->d, bone->worldX, bone->worldY);
}

bool GNSpineSkeletonNode::attachNodeToBone(const std::string& boneName, GNNode* node, int zOrder) {
    mvskeleton::Bone* bone = mSkeleton->findBone(boneName);
    if (!bone || !node) {
        return false;
    }
    attach(boneName, bone, nullptr, node, zOrder);
    return true;
}

bool GNSpineSkeletonNode::attachNodeToSlot(const std::string& slotName, GNNode* node, int zOrder) {
    mvskeleton::Slot* slot = mSkeleton->findSlot(slotName);
    if (!slot || !node) {
        return false;
    }
    // The slot's bone gives the position; the slot itself is kept for its colour and to tell this
    // attachment from one made to the bone.
    attach(slotName, &slot->getBone(), slot, node, zOrder);
    return true;
}

void GNSpineSkeletonNode::attach(const std::string& name, mvskeleton::Bone* bone, mvskeleton::Slot* slot,
                                 GNNode* node, int zOrder) {
    // The container takes the bone's transform and the slot's colour, so the node's own position
    // and colour remain its own.
    GNNodeRGBA* container = GNNodeRGBA::create();
    container->setCascadeColorEnabled(true);
    container->setCascadeOpacityEnabled(true);
    container->addChild(node);
    // The skeleton draws and enters the container itself: it is no child of the skeleton.
    container->setParent(this);
    NodeAttachment attachment;
    attachment.name = name;
    attachment.bone = bone;
    attachment.slot = slot;
    attachment.node = node;
    attachment.container = container;
    attachment.zOrder = zOrder;
    mAttachments.push_back(std::move(attachment));
    // Entered only once it is in the list, whose reference keeps it alive.
    container->onEnter();
    // Drawing and detaching rely on this order. The sort is stable, so nodes of equal order keep
    // the sequence in which they were attached: orders 0, -1, 0 become -1, first 0, second 0.
    std::stable_sort(mAttachments.begin(), mAttachments.end(),
                     [](const NodeAttachment& a, const NodeAttachment& b) { return a.zOrder < b.zOrder; });
}

template <typename Picks> void GNSpineSkeletonNode::detachWhere(Picks picks) {
    // Taken out of the list first, so that what detaching sets off sees the list as it will be.
    std::vector<NodeAttachment> kept;
    std::vector<NodeAttachment> removed;
    for (NodeAttachment& attachment : mAttachments) {
        (picks(attachment) ? removed : kept).push_back(std::move(attachment));
    }
    // The kept entries stay in their sorted order, so no new sort is needed.
    mAttachments = std::move(kept);
    for (NodeAttachment& attachment : removed) {
        detach(attachment);
    }
}

void GNSpineSkeletonNode::detach(NodeAttachment& attachment) {
    GNNodeRGBA* container = attachment.container;
    // A container that has already left with the skeleton must not be told to exit a second time.
    if (container->isRunning()) {
        container->onExitTransitionDidStart();
        container->onExit();
    }
    // Free for another parent at once, not only when the container goes.
    container->removeChild(attachment.node, false);
    // Cleared before the references go, as a snapshot in forEachContainer may still hold the
    // container.
    container->setParent(nullptr);
    attachment.container.reset();
    attachment.node.reset();
}

void GNSpineSkeletonNode::detachNode(GNNode* node) {
    detachWhere([node](const NodeAttachment& attachment) { return attachment.node.get() == node; });
}

void GNSpineSkeletonNode::detachNodesFromBone(const std::string& boneName) {
    const mvskeleton::Bone* bone = mSkeleton->findBone(boneName);
    if (bone) {
        // Nodes attached to a slot on this bone stay; they are removed through their slot or by
        // themselves.
        detachWhere([bone](const NodeAttachment& attachment) { return !attachment.slot && attachment.bone == bone; });
    }
}

void GNSpineSkeletonNode::detachNodesFromSlot(const std::string& slotName) {
    const mvskeleton::Slot* slot = mSkeleton->findSlot(slotName);
    if (slot) {
        detachWhere([slot](const NodeAttachment& attachment) { return attachment.slot == slot; });
    }
}

void GNSpineSkeletonNode::setBlendFunc(gnBlendFunc blendFunc) {
    mBlendFunc = blendFunc;
    // From here on the given function applies to each texture, premultiplied or not.
    mBlendFuncSet = true;
}

gnBlendFunc GNSpineSkeletonNode::getBlendFunc() const {
    if (mBlendFuncSet) {
        return mBlendFunc;
    }
    // With nothing set there is no single answer, since flushQuads chooses per texture; this
    // reports the pair used for textures without premultiplied alpha.
    return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

} // namespace spine
