#pragma once

#include "gannet/base/GNRetained.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/UnitTransporter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvutil {
class AudioPlayer;
}

namespace kestrelmoor {

class CarrierLoadingSprite;
class CarrierWheel;

// The transporter of a carrier, registered as "transporter": aircraft land on its deck and take off from it
// with a plane animation, which holds the unload back until it ends. Instead of place-unit buttons it has an
// unboard and a restock button, each opening the wheel of the planes aboard; planes that land are queued
// and resupplied from the carrier's load one step at a time. Main thread only.
class CarrierComponent : public UnitTransporter {
public:
    static constexpr int32_t kUnboardMode = ::kestrelmoor::kLaunchMode;
    static constexpr int32_t kRestockMode = ::kestrelmoor::kRestockMode;
    static constexpr int32_t kTakeOffTrack = 654;
    static constexpr int32_t kLandingTrack = 456;

    ~CarrierComponent() override;

    // Autoreleased, named "transporter"; null without an owner.
    static CarrierComponent* create(GameObject* owner);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;
    void selectUnloadTile(Unit* aircraft, HexTile* tile, const std::vector<HexTile*>& candidates) override;
    float onLoaded(bool animate, Unit* aircraft) override;
    void startUnload() override;
    float onUnloaded(bool animate, Unit* aircraft, HexTile* tile) override;
    void afterUnloaded() override;
    bool findUnloadTiles(bool countOnly) override;
    // Aircraft come aboard by themselves.
    bool findLoadableUnits(bool onlyInLoadingMode, bool countOnly) override;
    void addCargoVisual(Unit* aircraft, float fadeSeconds) override;
    void removeCargoVisual(float fadeSeconds) override;
    void addCargoIcons() override {}
    void refreshCargoIcons() override {}
    void createPlaceButtons() override;

    // The selected unit's carrier buttons, or null; restock also needs supply load.
    static MenuButtonToggleSprite* getActiveSelectionUnboardButton();
    static MenuButtonToggleSprite* getActiveSelectionRestockButton();

    bool needsResupply(Unit* aircraft) const;
    // One resupply step for an aircraft aboard; one not aboard is refused.
    void resupplyAirplane(Unit* aircraft);
    // The wheel tells it closed itself with null.
    void closeWheel(CarrierWheel* wheel);
    void resetDeckPlanes();
    void fadeInDeckPlanes(float seconds);
    void fadeOutDeckPlanes(float seconds);
    void onButtonToggled(MenuButton* sender);

    MenuButtonToggleSprite* getUnboardButton() const { return mUnboardButton.get(); }
    MenuButtonToggleSprite* getRestockButton() const { return mRestockButton.get(); }
    CarrierWheel* getWheel() const { return mWheel.get(); }
    CarrierLoadingSprite* getLoadingSprite() const { return mLoadingSprite; }
    const std::vector<Unit*>& getResupplyQueue() const { return mResupplyQueue; }
    spine::GNSpineSkeletonNode* getPlaneAnimationNode() const { return mPlaneAnimationNode.get(); }

private:
    void planeAnimation(const std::string& name, int32_t track);
    void onPlaneAnimationEnded(int32_t track);
    void removePlaneAnimation();
    void playLaunchSound();
    void onLaunchSoundFinished(mvutil::AudioPlayer* player);
    void dropWheel();
    void eraseFromQueue(Unit* aircraft);
    std::string animationName(const char* kind) const;

    std::vector<Unit*> mResupplyQueue;
    gannet::GNRetained<MenuButtonToggleSprite> mUnboardButton;
    gannet::GNRetained<MenuButtonToggleSprite> mRestockButton;
    gannet::GNRetained<CarrierWheel> mWheel;
    gannet::GNRetained<mvutil::AudioPlayer> mLaunchSound;
    CarrierLoadingSprite* mLoadingSprite = nullptr;
    // Holds one input block while set; retained so that it can be let go after its bone's skeleton.
    gannet::GNRetained<spine::GNSpineSkeletonNode> mPlaneAnimationNode;
};

} // namespace kestrelmoor
