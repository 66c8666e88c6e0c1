#pragma once

// A node that shows and animates a skeleton: animations on numbered tracks, skins, listeners for the
// animation states' events, engine nodes that follow bones or slots, and a hit test against the
// skeleton's bounding boxes. It draws the region attachments in draw order through a texture atlas, one
// draw call per run of regions on the same page. Main thread only.

#include "gannet/base/GNAffineTransform.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNBlendProtocol.h"
#include "gannet/base_nodes/GNNodeRGBA.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gannet {
class GNTextureAtlas;
class GNTexture2D;
} // namespace gannet

namespace mvskeleton {
class Animation;
class AnimationState;
class Bone;
class Skeleton;
class SkeletonBounds;
class Slot;
struct Event;
struct TrackEntry;
} // namespace mvskeleton

namespace spine {

class GNSpineSkeletonData;

class GNSpineSkeletonNode : public gannet::GNNodeRGBA, public gannet::GNBlendProtocol {
public:
    using StartListener = std::function<void(int trackIndex)>;
    using EndListener = std::function<void(int trackIndex)>;
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
    using EventListener = std::function<void(int trackIndex, const mvskeleton::Event& event)>;

    GNSpineSkeletonNode();
    ~GNSpineSkeletonNode() override;

    // A new atlas and new skeleton data; null when either cannot be read.
    static GNSpineSkeletonNode* createWithFiles(const char* skeletonFile, const char* atlasFile);
    // Autoreleased; the node keeps the data for its whole life. Null for null data.
    static GNSpineSkeletonNode* create(GNSpineSkeletonData* data);
    virtual bool initWithData(GNSpineSkeletonData* data);

    // Advances the animations by dt times the time scale and poses the skeleton; listeners are called
    // from here.
    void update(float dt) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    // Attachments below 0 in z, the skeleton, then the other attachments.
    void draw() override;
    void updateTransform() override;
    // Whether the point (in the parent's space) lies in the box round the skeleton's bounding boxes. Only
    // the node's own position and scale convert it.
    virtual bool hitTest(const gannet::GNPoint& point);

    // False when the skeleton has no such skin.
    bool setSkin(const std::string& skinName);
    // Null, after "Spine: Animation not found: <name>", for an animation the skeleton lacks. The entry
    // lives until it is replaced or ends.
    mvskeleton::TrackEntry* setAnimation(const std::string& name, bool loop);
    mvskeleton::TrackEntry* setAnimationOnTrack(int trackIndex, const std::string& name, bool loop);
    // Queued after the track's last entry: it starts once that has played once, plus the delay.
    mvskeleton::TrackEntry* addAnimation(const std::string& name, bool loop, float delay);
    mvskeleton::TrackEntry* addAnimationOnTrack(int trackIndex, const std::string& name, bool loop, float delay);
    // Seconds of cross-fade from one animation to the other; unknown names change nothing.
    void setMix(const std::string& fromName, const std::string& toName, float duration);

    // 1 plays at normal speed, 0 holds the pose.
    void setTimeScale(float timeScale) { mTimeScale = timeScale; }
    float getTimeScale() const { return mTimeScale; }

    void setStartListener(StartListener listener) { mStartListener = std::move(listener); }
    void setEndListener(EndListener listener) { mEndListener = std::move(listener); }
    void setCompleteListener(CompleteListener listener) { mCompleteListener = std::move(listener); }
    void setEventListener(EventListener listener) { mEventListener = std::move(listener); }

    // In the node's space, world transforms updated first; all zeros for a bone the skeleton lacks.
    gannet::GNAffineTransform getBoneTransform(const std::string& boneName);

    // The node is put in a colour- and opacity-cascading container that follows the bone (and takes the
    // slot's colour); attachments draw in z order, equal values in the order attached. The container
    // runs from now on. False for a bone or slot the skeleton lacks.
    bool attachNodeToBone(const std::string& boneName, gannet::GNNode* node, int zOrder);
    bool attachNodeToSlot(const std::string& slotName, gannet::GNNode* node, int zOrder);
    // Every attachment holding the node.
    void detachNode(gannet::GNNode* node);
    void detachNodesFromBone(const std::string& boneName);
    void detachNodesFromSlot(const std::string& slotName);

    // The blend function set here replaces the one each page's alpha would choose.
    void setBlendFunc(gannet::gnBlendFunc blendFunc) override;
    gannet::gnBlendFunc getBlendFunc() const override;

    GNSpineSkeletonData* getSkeletonData() const { return mData; }
    mvskeleton::Skeleton* getSkeleton() const { return mSkeleton.get(); }
    mvskeleton::AnimationState* getAnimationState() const { return mState.get(); }

private:
    struct NodeAttachment {
        std::string name;
        mvskeleton::Bone* bone = nullptr;
        // Null for an attachment to a bone.
        mvskeleton::Slot* slot = nullptr;
        gannet::GNRetained<gannet::GNNode> node;
        gannet::GNRetained<gannet::GNNodeRGBA> container;
        int zOrder = 0;
    };

    // Null, logged, for a name the skeleton lacks.
    const mvskeleton::Animation* findAnimation(const std::string& name) const;
    void attach(const std::string& name, mvskeleton::Bone* bone, mvskeleton::Slot* slot, gannet::GNNode* node,
                int zOrder);
    // Removes the attachments the test picks.
    template <typename Picks> void detachWhere(Picks picks);
    static void detach(NodeAttachment& attachment);
    void visitAttachments(bool belowSkeleton);
    template <typename Operation> void forEachContainer(Operation operation);
    void drawSkeleton();
    void flushQuads(gannet::GNTexture2D* texture);
    void onAnimationStateEvent(int trackIndex, int type, const mvskeleton::Event* event, int loopCount);

    gannet::GNRetained<GNSpineSkeletonData> mData;
    std::unique_ptr<mvskeleton::Skeleton> mSkeleton;
    std::unique_ptr<mvskeleton::AnimationState> mState;
    std::unique_ptr<mvskeleton::SkeletonBounds> mBounds;
    std::vector<NodeAttachment> mAttachments;
    gannet::GNRetained<gannet::GNTextureAtlas> mQuads;
    gannet::gnBlendFunc mBlendFunc = {0, 0};
    bool mBlendFuncSet = false;
    float mTimeScale = 1.0f;
    StartListener mStartListener;
    EndListener mEndListener;
    CompleteListener mCompleteListener;
    EventListener mEventListener;
};

} // namespace spine
