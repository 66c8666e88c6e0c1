#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/GameSingleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class MenuButton;
class MenuButtonToggleSprite;
class Unit;

// Carries a tap on a selected unit's interaction button to the unit: turned on, the unit gets task 111 with
// the button's tag as its mode and message 69 goes out; turned off, task 112 and message 70. One-shot
// buttons turn off again at once. Paid buttons take the price from the unit's owner first. One per battle,
// destroyed when the battle is left. Main thread only.
class InteractionButtonHandler : public gannet::GNObject, public GameSingleton<InteractionButtonHandler> {
public:
    static constexpr int32_t kCamouflagePrice = 100;
    static constexpr int32_t kFortifyPrice = 100;
    static constexpr int32_t kSilentRunPrice = 100;

    static void purge() { purgeSharedInstance(); }

    // A button that turns an interaction mode on and off (the rotate button).
    void onModeButton(MenuButton* sender);
    // Camouflage: 100 gold, 90 of them into the gold pot; one-shot.
    void onCamouflageButton(MenuButton* sender);
    // Fortify: 100 gold; one-shot; "T_POPUP_OUT_OF_GOLD" when the owner has less.
    void onFortifyButton(MenuButton* sender);
    // Silent running switched for free.
    void onSilentRunButton(MenuButton* sender);
    // Silent running bought for the turn: 100 gold, 90 into the gold pot.
    void onPaidSilentRunButton(MenuButton* sender);
    // One resupply step, or everything, bought at the unit's price; 90 % into the gold pot; one-shot.
    void onResupplyButton(MenuButton* sender, bool full);

    // Mine laying: turned on when the unit can lay a mine somewhere and pay for it, its owner having fewer
    // than 20 mines; otherwise a 2 s subtitle says why and the button goes off.
    void onMineLayingButton(MenuButton* sender);
    // Mine detection: the detector's price in gold, then the search runs; one-shot. Without the gold the
    // popup shows and the mode is left again at once.
    void onMineDetectionButton(MenuButton* sender);
    // Sonar: the sonar's price in gold, then the ping runs; one-shot. Without the gold the popup shows and
    // the button goes off without a callback.
    void onSonarButton(MenuButton* sender);
    // Mine disarming: turned on while the owner has the gold and a mine is on offer; the disarming pays.
    void onMineDisarmingButton(MenuButton* sender);

    // A builder's option (tag 2000 + the built template): turned on when the builder has a tile for it and
    // the supply load to pay; otherwise a subtitle says why and the button goes off again.
    void onBuildButton(MenuButton* sender);
    // A transformation (tag 3000 + its index): turned on when the owner's gold reaches its price, else the
    // out-of-gold popup and off again; the transformation pays when it happens.
    void onTransformButton(MenuButton* sender);

    // A refusal: the subtitle (tag 1) for 2 s, or the shop popup; the keys are kept for the tests below.
    void showPopup(const std::string& text);
    void showSubtitle(const std::string& text);

    // The texts of the popups shown, oldest first.
    const std::vector<std::string>& getShownPopups() const { return mShownPopups; }
    // The texts of the subtitles shown, oldest first.
    const std::vector<std::string>& getShownSubtitles() const { return mShownSubtitles; }

private:
    friend class GameSingleton<InteractionButtonHandler>;
    InteractionButtonHandler() = default;

    // The sender as a toggle button and the selected unit; false when either is missing.
    static bool takeSender(MenuButton* sender, MenuButtonToggleSprite** button, Unit** unit);
    static void turnedOff(MenuButtonToggleSprite* button, Unit* unit);
    static void turnedOn(MenuButtonToggleSprite* button, Unit* unit);
    // Takes the sender and keeps the unit and button alive; a button toggled off leaves the mode, one toggled
    // on goes to turnOn(button, unit).
    template <typename TurnOn>
    static void whenTurnedOn(MenuButton* sender, TurnOn&& turnOn);
    // The HUD's and the unit's builder's other buttons that are on go off through their own callbacks.
    static void turnOffOtherButtons(MenuButtonToggleSprite* button);
    // The controller leaves the HUD's buttons for the map while a target is chosen.
    static void deactivateHudControls();
    // Takes the price from the unit's owner (and the share into the gold pot) and reports the purchase;
    // false, with the popup, when the owner's gold brought in and earned does not reach it.
    bool pay(Unit* unit, int32_t price, int32_t goldPotShare, uint32_t purchaseType);

    std::vector<std::string> mShownPopups;
    std::vector<std::string> mShownSubtitles;
};

} // namespace kestrelmoor
