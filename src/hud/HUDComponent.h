#pragma once

#include "gannet/base/GNRetained.h"
#include "src/hud/UnitTileMarks.h"
#include "src/object/Component.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/NodeContainer.h"

#include <array>
#include <cstdint>
#include <string>

namespace gannet {
class GNLabelAtlas;
class GNNode;
class GNRepeatForever;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class GNColoredProgressTimer;
class HexMap;
class HUDReactions;
class Unit;

// The overlay floating over a unit, registered as "hud": a full group (triangle, faction flag, health and
// preview bars, action points, wings and a status panel of fuel, ammunition, supplies, cargo slots or an
// aircraft's turns) for the side whose turn runs and a compact group (enemy badge, small bars) for the
// others, plus nine action icons over the unit while it is an interaction target. It follows the unit's
// tasks and the battle's messages and marks the unit's tiles. Everything is built once; later work only
// moves, recolours, shows and hides. Main thread only.
class HUDComponent : public Component, public IGameEventReceiver {
public:
    // The action icons by index.
    enum ActionIcon : int32_t {
        kAttackIcon = 0,
        kSupplyIcon = 1,
        kRepairIcon = 2,
        kCaptureIcon = 3,
        kRestockIcon = 4,
        kBoardIcon = 5,
        kBoardShipIcon = 6,
        kBoardBunkerIcon = 7,
        kAlertIcon = 8,
        kActionIconCount = 9,
    };

    ~HUDComponent() override;

    // Autoreleased; null without a unit.
    static HUDComponent* create(GameObject* owner, int32_t priority, const char* name);

    // Builds every node and enables; false without a unit.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void enable() override;
    void disable() override;
    void cleanup() override;
    void handleTask(TaskData* task) override;
    void onGameEvent(Message* message) override;

    void showOverlay(float duration);
    void hideOverlay(float duration);
    void showCompactGroup(float duration);
    void showFullGroup(float duration);
    void openStatusPanel(float duration);
    void closeStatusPanel(float duration);
    void startBobbing();
    void stopBobbing(bool animated);
    void showActionIcon(int32_t index);
    void hideActionIcon(int32_t index);
    // The badge and the flag follow the unit's owner.
    void updateFactionFlags();

    // The wheels borrow both groups and give them back to the container at the rest height.
    NodeContainer* getContainer() const { return mContainer.get(); }
    float getRestHeight() const { return mRestHeight; }
    gannet::GNNode* getFullGroup() const { return mFullGroup.get(); }
    gannet::GNNode* getCompactGroup() const { return mCompactGroup.get(); }

    bool isCompactShown() const { return mCompactShown; }
    bool isPanelOpen() const { return mPanelOpen; }
    bool isBobbing() const { return mBobbing; }
    bool isDamagePreviewShown() const { return mDamagePreview; }
    bool hasActed() const { return mHasActed; }
    bool isSuppressed() const { return mSuppressed; }
    // Null for an element whose frame or image was missing.
    gannet::GNSprite* getActionIcon(int32_t index) const;
    GNColoredProgressTimer* getHealthBar() const { return mHealthBar.get(); }
    GNColoredProgressTimer* getPreviewBar() const { return mPreviewBar.get(); }
    GNColoredProgressTimer* getCompactHealthBar() const { return mCompactHealthBar.get(); }
    GNColoredProgressTimer* getCompactPreviewBar() const { return mCompactPreviewBar.get(); }
    gannet::GNSprite* getStatusPanel() const { return mStatusPanel.get(); }
    gannet::GNLabelAtlas* getActionPointsLabel() const { return mActionPointsLabel.get(); }
    gannet::GNSprite* getFuelIcon() const { return mFuelIcon.get(); }
    GNColoredProgressTimer* getFuelBar() const { return mFuelBar.get(); }
    GNColoredProgressTimer* getAmmoBar() const { return mAmmoBar.get(); }
    gannet::GNSprite* getAmmoIcon() const { return mAmmoIcon.get(); }
    gannet::GNSprite* getSuppliesIcon() const { return mSuppliesIcon.get(); }
    gannet::GNSprite* getCountdownIcon() const { return mCountdownIcon.get(); }
    gannet::GNLabelAtlas* getPlaneTurnsLabel() const { return mPlaneTurnsLabel.get(); }
    gannet::GNSprite* getSlotIcon(int32_t index) const;
    gannet::GNSprite* getShotTriangle() const { return mShotTriangle.get(); }
    gannet::GNSprite* getAttackMarker() const { return mAttackMarker.get(); }

private:
    struct StatusKinds {
        bool fuel = false;
        bool ammo = false;
        bool supplies = false;
        bool aircraft = false;
        bool slots = false;
    };

    void buildNodes();
    StatusKinds statusKinds(bool carrierHasSupplies) const;
    gannet::GNSprite* makeSprite(const std::string& frameName);
    GNColoredProgressTimer* makeBar(const char* image, float y, bool green);
    gannet::GNLabelAtlas* makeDigits();
    void buildStatusTrio(const char* iconFrame, gannet::GNRetained<gannet::GNSprite>& icon,
                         gannet::GNRetained<GNColoredProgressTimer>& backBar,
                         gannet::GNRetained<GNColoredProgressTimer>& bar);
    gannet::GNNode* currentGroup() const;
    // The map's layer of overlays, made by the first overlay that needs it; null without a map.
    gannet::GNNode* overlayLayer() const;
    gannet::GNRepeatForever* makeBobAction() const;

    void setHealthBars(int32_t minimum);
    void refreshStatus();
    void refreshBar(GNColoredProgressTimer* back, GNColoredProgressTimer* bar, gannet::GNSprite* icon,
                    int32_t value, int32_t maximum, bool warning);
    void placeStatusIcon(gannet::GNLabelAtlas* label, gannet::GNSprite* icon, int32_t column, bool twoColumns);
    void placeSlotIcons(int32_t count, int32_t column, bool twoColumns);
    void placeAircraftContainer();

    bool isObserving() const;
    bool isOwnedByActivePlayer() const;
    int32_t boardingIcon(const Unit* selected) const;
    int32_t supplyIcon(TaskData* task) const;
    void showDamagePreview(TaskData* task);
    void hideDamagePreview(bool observing);
    void startDamageBlink();
    void stopDamageBlink();

    // The reactions run the overlay's operations and keep its flags.
    friend class HUDReactions;

    Unit* mUnit = nullptr;
    gannet::GNRetained<NodeContainer> mContainer;
    gannet::GNRetained<gannet::GNNode> mFullGroup;
    gannet::GNRetained<gannet::GNSprite> mTriangle;
    gannet::GNRetained<gannet::GNSprite> mShotTriangle;
    gannet::GNRetained<gannet::GNLabelAtlas> mActionPointsLabel;
    gannet::GNRetained<gannet::GNSprite> mAttackMarker;
    gannet::GNRetained<GNColoredProgressTimer> mHealthBar;
    gannet::GNRetained<GNColoredProgressTimer> mPreviewBar;
    gannet::GNRetained<gannet::GNSprite> mFactionFlag;
    gannet::GNRetained<gannet::GNSprite> mSmallWings;
    gannet::GNRetained<gannet::GNSprite> mStatusPanel;
    gannet::GNRetained<gannet::GNSprite> mSuppliesIcon;
    gannet::GNRetained<GNColoredProgressTimer> mSuppliesBar;
    gannet::GNRetained<GNColoredProgressTimer> mSuppliesBackBar;
    gannet::GNRetained<gannet::GNSprite> mCountdownIcon;
    gannet::GNRetained<gannet::GNSprite> mAmmoIcon;
    gannet::GNRetained<GNColoredProgressTimer> mAmmoBar;
    gannet::GNRetained<GNColoredProgressTimer> mAmmoBackBar;
    gannet::GNRetained<gannet::GNSprite> mFuelIcon;
    gannet::GNRetained<GNColoredProgressTimer> mFuelBar;
    gannet::GNRetained<GNColoredProgressTimer> mFuelBackBar;
    std::array<gannet::GNRetained<gannet::GNSprite>, 3> mSlotIcons;
    gannet::GNRetained<gannet::GNLabelAtlas> mPlaneTurnsLabel;
    gannet::GNRetained<gannet::GNSprite> mLeftWing;
    gannet::GNRetained<gannet::GNSprite> mRightWing;
    gannet::GNRetained<gannet::GNNode> mCompactGroup;
    gannet::GNRetained<gannet::GNSprite> mEnemyBadge;
    gannet::GNRetained<GNColoredProgressTimer> mCompactHealthBar;
    gannet::GNRetained<GNColoredProgressTimer> mCompactPreviewBar;
    std::array<gannet::GNRetained<gannet::GNSprite>, kActionIconCount> mActionIcons;
    float mRestHeight = 0.0f;
    bool mCompactShown = false;
    bool mPanelOpen = false;
    gannet::GNRetained<gannet::GNRepeatForever> mBobAction;
    bool mBobbing = false;
    bool mReplayRunning = false;
    bool mAttackTargetShown = false;
    bool mHasActed = false;
    bool mSuppressed = false;
    UnitTileMarks mTileMarks;
    gannet::GNRetained<HexMap> mMap;
    bool mDamagePreview = false;
    // While building: the frames that were not there, for one log line.
    std::string mMissingFrames;
};

} // namespace kestrelmoor
