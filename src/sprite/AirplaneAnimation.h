#pragma once

#include "gannet/actions/GNAction.h"
#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "src/object/Component.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

class AirplaneShadowModifier;
class Unit;

// Makes an aircraft look airborne or landed, registered as "airplane_animation": a propeller that spins
// while flying (frames on a propeller sprite, or a skeleton on the unit's socket), a shadow whose strength
// tells the height, a climb of 16 points on take-off and the descent on landing, a gentle bob while
// flying, the shadow fading with the unit's visibility, and a quick descent and fade at its destruction.
// Its bob draws from the cosmetic generator. Main thread only.
class AirplaneAnimation : public Component {
public:
    // Autoreleased; null without a unit.
    static AirplaneAnimation* create(GameObject* owner, const std::string& frameName,
                                     const std::string& propellerFrameName, const std::string& propellerAnimationName,
                                     int32_t value1, int32_t value2, int32_t priority, const char* name);
    bool initAnimation(GameObject* owner, const std::string& frameName, const std::string& propellerFrameName,
                       const std::string& propellerAnimationName, int32_t priority, const char* name);

    // The state without animation.
    void setLandedImmediately(bool landed);
    void handleTask(TaskData* task) override;
    void cleanup() override;

    bool isLanded() const { return mLanded; }
    float getHoverDuration() const { return mHoverDuration; }
    gannet::GNSprite* getShadowSprite() const { return mShadowSprite.get(); }
    AirplaneShadowModifier* getShadowFade() const { return mShadowFade; }
    AirplaneShadowModifier* getShadowHeight() const { return mShadowHeight; }
    spine::GNSpineSkeletonNode* getFireAnimationNode() const { return mFireAnimationNode.get(); }

private:
    gannet::GNSprite* aircraftSprite() const;
    spine::GNSpineSkeletonNode* socketSkeleton() const;
    bool animates() const;
    void land();
    void takeOff();
    void die();
    void fade(bool in, float seconds);
    void stopFlightActions();
    void startHover();
    void startPropeller();
    void stopPropeller();
    void attachFireAnimationNode();
    void detachFireAnimationNode();

    Unit* mUnit = nullptr;
    gannet::GNRetained<gannet::GNSprite> mPropellerSprite;
    gannet::GNRetained<gannet::GNSpriteFrame> mPropellerFrame;
    gannet::GNRetained<gannet::GNSprite> mShadowSprite;
    AirplaneShadowModifier* mShadowFade = nullptr;
    AirplaneShadowModifier* mShadowHeight = nullptr;
    gannet::GNRetained<gannet::GNAnimation> mPropellerAnimation;
    gannet::GNRetained<spine::GNSpineSkeletonNode> mFireAnimationNode;
    gannet::GNRetained<spine::GNSpineSkeletonData> mPropellerSkeletonData;
    std::string mAnimationName;
    bool mIsSpine = false;
    bool mDestroyed = false;
    bool mLanded = false;
    gannet::GNRetained<gannet::GNAction> mHoverAction;
    gannet::GNRetained<gannet::GNAction> mHoverActionSkeleton;
    gannet::GNRetained<gannet::GNAction> mTakeOffAction;
    gannet::GNRetained<gannet::GNAction> mTakeOffActionSkeleton;
    gannet::GNRetained<gannet::GNAction> mLandAction;
    gannet::GNRetained<gannet::GNAction> mLandActionSkeleton;
    float mHoverDuration = 0.0f;
};

} // namespace kestrelmoor
