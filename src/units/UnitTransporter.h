#pragma once

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/SpriteFrameToggleComponent.h"
#include "src/units/UnitTransport.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexTile;
class MenuButton;
class MenuButtonToggleSprite;
class SpriteFrameToggleComponent;
class Unit;

// The transporter's side of a transport, registered as "transporter": while the unit is selected it marks
// the own units that can board, boards the one chosen with two taps, marks the tiles where the unit of the
// place mode may be put down and unloads it there. A bunker ("Occupyable") changes side with its occupant.
// Main thread only.
class UnitTransporter : public UnitTransport {
public:
    ~UnitTransporter() override;
    void cleanup() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    void clearSelection() override;
    float onLoaded(bool animate, Unit* partner) override;
    void afterLoaded() override;
    float onUnloaded(bool animate, Unit* partner, HexTile* tile) override;
    void afterUnloaded() override;

    virtual bool findUnloadTiles(bool countOnly);
    virtual bool findLoadableUnits(bool onlyInLoadingMode, bool countOnly);
    // The cargo shown on the transporter; the seconds are for transporters that fade it in.
    virtual void addCargoVisual(Unit* cargo, float fadeSeconds);
    virtual void removeCargoVisual(float fadeSeconds);
    virtual void addCargoIcons();
    virtual void refreshCargoIcons();
    virtual void createPlaceButtons();

    // The place-unit buttons of the selected unit's transporter, its icons refreshed; empty without one.
    static std::vector<MenuButtonToggleSprite*> getActiveSelectionPlaceButtons();
    // A place-unit button was toggled.
    void onPlaceButtonToggled(MenuButton* sender);

    bool isPlacing() const { return mPlacing; }
    int32_t getPlaceIndex() const { return mPlaceIndex; }
    // Not retained by the caller.
    std::vector<Unit*> getLoadCandidates() const;
    std::vector<HexTile*> getUnloadCandidates() const;
    gannet::GNSprite* getCargoSprite() const { return mCargoSprite.get(); }
    std::vector<MenuButtonToggleSprite*> getPlaceButtons() const;
    size_t getCargoIconCount() const { return mCargoIcons.size(); }
    SpriteFrameToggleComponent* getCargoIcon(size_t index) const {
        return index < mCargoIcons.size() ? mCargoIcons[index].get() : nullptr;
    }

protected:
    void addUnloadCandidate(HexTile* tile) { mUnloadCandidates.emplace_back(tile); }

    std::vector<gannet::GNRetained<MenuButtonToggleSprite>> mPlaceButtons;

private:
    void dropCandidates();
    void onUnloadTilesFrame(float dt);
    void onLoadableUnitsFrame(float dt);
    void unscheduleFrames();
    void setTargetsFlag(bool any);
    void dropCargoSprite();
    void releasePlaceButtons();

    std::vector<gannet::GNRetained<Unit>> mLoadCandidates;
    std::vector<gannet::GNRetained<SpriteFrameToggleComponent>> mCargoIcons;
    gannet::GNRetained<gannet::GNSprite> mCargoSprite;
    std::vector<gannet::GNRetained<HexTile>> mUnloadCandidates;
    int32_t mPlaceIndex = 0;
    bool mPlacing = false;
};

} // namespace kestrelmoor
