#pragma once

// The HUD's unit action bar: the selected unit's interaction buttons in an icon selection bar between three
// wing sprites above the player panel, their cost marks, and the interaction ids that scripts disable or
// highlight. The HUD forwards its action-bar operations and messages here. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class CarrierWheel;
class GlobalHud;
class IconSelectionBar;
class MenuButton;
class Message;
class Unit;

class UnitActionBar : public gannet::GNObject {
public:
    static constexpr int32_t kPulseActionTag = 100;
    static constexpr int32_t kGoldMarkerTag = 20;
    static constexpr int32_t kSupplyMarkerTag = 21;
    static constexpr int32_t kAmmunitionMarkerTag = 22;
    static constexpr int32_t kCostLabelTag = 23;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr int kSpacing = 6;

    ~UnitActionBar() override;

    // Adds the bar (z 1) and the wings to the HUD, y0 above its foot; autoreleased, null when the bar
    // cannot be made. The HUD is not retained (it holds the bar).
    static UnitActionBar* create(GlobalHud* hud, float y0);

    // When the unit is the active selection: hide, fill, values.
    void refresh(Unit* unit, bool untoggle);
    void fill(Unit* unit);
    void hide(bool untoggle);
    // After every fill and every gold change; a null unit marks gold prices only.
    void updateValues(Unit* unit);
    void resetToggles();
    void highlight(int32_t id);
    void stopHighlighting(int32_t id);
    void setCarrierWheel(CarrierWheel* wheel);
    void giveInputToController();
    // The game messages that concern the bar; false for the others.
    bool onGameEvent(Message* message);

    const std::vector<MenuButton*>& getButtons() const { return mButtons; }
    IconSelectionBar* getIconBar() const { return mIconBar.get(); }
    gannet::GNSprite* getLeftWing() const { return mLeftWing.get(); }
    gannet::GNSprite* getMiddleWing() const { return mMiddleWing.get(); }
    gannet::GNSprite* getRightWing() const { return mRightWing.get(); }
    const std::vector<int32_t>& getDisabledIds() const { return mDisabledIds; }
    const std::vector<int32_t>& getHighlightedIds() const { return mHighlightedIds; }
    const std::vector<int32_t>& getBuildIds() const { return mBuildIds; }
    CarrierWheel* getCarrierWheel() const { return mCarrierWheel; }

    // Middle-wing width for n buttons of width w in a window W wide whose right wing is ww wide, and the
    // bar's width; each at most W - 2 ww.
    static float wingWidthFor(size_t count, float buttonWidth, float windowWidth, float wingWidth);
    static float barWidthFor(size_t count, float buttonWidth, float windowWidth, float wingWidth);
    // Exactly the ids a script's "disable all" covers.
    static std::vector<int32_t> allInteractionIds();

private:
    bool initWithHud(GlobalHud* hud, float y0);
    std::vector<MenuButton*> offeredButtons(Unit* unit);
    void releaseControlHandler(Unit* unit);
    void clearButtons(bool untoggle);
    void foldWings();
    void spreadWings(float wingWidth);
    void showButtons();
    void refreshSelection(bool untoggle);
    void highlightOnSelectionWheel();
    void onScriptPermission(int32_t id, int32_t interactionId);
    bool isReplaySkipped(int32_t id) const;

    GlobalHud* mHud = nullptr;
    float mY0 = 0.0f;
    gannet::GNRetained<IconSelectionBar> mIconBar;
    gannet::GNRetained<gannet::GNSprite> mLeftWing;
    gannet::GNRetained<gannet::GNSprite> mMiddleWing;
    gannet::GNRetained<gannet::GNSprite> mRightWing;
    // Not owned: the bar's buttons belong to the unit components.
    std::vector<MenuButton*> mButtons;
    std::vector<int32_t> mBuildIds;
    int32_t mBuildCount = 0;
    std::vector<int32_t> mDisabledIds;
    std::vector<int32_t> mHighlightedIds;
    CarrierWheel* mCarrierWheel = nullptr;
};

} // namespace kestrelmoor
