#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/GameSingleton.h"
#include "src/object/MessageAndTaskIds.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrelmoor {

class MenuButton;
class MenuButtonToggleSprite;
class Unit;

// Carries a tap on a selected unit's interaction button to the unit: turned on, the unit gets task 111 with
// the button's tag as its mode, "unit.interactionmode" holds the tag and message 69 goes out; turned off,
// task 112, -1 and message 70. One-shot buttons turn off again at once. Paid buttons take the price from the
// unit's owner first. Each callback does nothing for a sender that is no toggle button or without a selected
// unit. One per battle, destroyed when the battle is left. Main thread only.
class InteractionButtonHandler : public gannet::GNObject, public GameSingleton<InteractionButtonHandler> {
public:
    static constexpr int32_t kCamouflagePrice = 100;
    static constexpr int32_t kFortifyPrice = 100;
    static constexpr int32_t kSilentRunPrice = 100;
    static constexpr int32_t kFortifyMode = ::kestrelmoor::kFortifyMode;
    static constexpr int32_t kCamouflageMode = ::kestrelmoor::kCamouflageMode;
    static constexpr int32_t kAttackSelectMode = ::kestrelmoor::kAttackMode;
    static constexpr int32_t kRotateMode = ::kestrelmoor::kRotateMode;
    static constexpr int32_t kSupplySelectMode = ::kestrelmoor::kSupplyMode;
    static constexpr int32_t kSilentRunMode = ::kestrelmoor::kSilentRunMode;

    static void purge() { purgeSharedInstance(); }

    // Fortify: 100 gold; one-shot; message 69 even when the popup refuses.
    void onFortifyButton(MenuButton* sender);
    // Camouflage: 100 gold, 90 of them into the gold pot; one-shot.
    void onCamouflageButton(MenuButton* sender);
    // Attack select keeps the paid silent run on; its tooltip explains the choice of a target.
    void onAttackSelectButton(MenuButton* sender);
    void onRotateButton(MenuButton* sender);
    // Supply select shows its tooltip on every press.
    void onSupplySelectButton(MenuButton* sender);
    // One resupply step, or everything, at the unit's price; 90 % into the gold pot; one-shot.
    void onResupplyStepButton(MenuButton* sender);
    void onFullResupplyButton(MenuButton* sender);
    // Sonar: the sonar's price; one-shot. Without the gold the button goes off without its callback.
    void onSonarButton(MenuButton* sender);
    // Silent running switched for free: no mode is stored.
    void onSilentRunButton(MenuButton* sender);
    // Silent running bought: 100 gold, 90 into the gold pot; the button stays on.
    void onPaidSilentRunButton(MenuButton* sender);
    // Mine laying: refused with a subtitle at the mine limit, without a tile or without the price.
    void onLayMinesButton(MenuButton* sender);
    // Mine detection: the detector's price; one-shot.
    void onDetectMinesButton(MenuButton* sender);
    // Mine clearing: needs the clearing price in gold brought into the match, and a mine to clear.
    void onClearMinesButton(MenuButton* sender);
    // A transformation (tag 3000 + its index): needs the owner's gold for its price, which it pays later.
    void onTransformButton(MenuButton* sender);
    // A builder's option (tag 2000 + the built template): turned on when the builder has a tile for it and
    // the supply load to pay; otherwise a subtitle says why and the button goes off again.
    void onBuildButton(MenuButton* sender);

    // A target is chosen on the map next: the controller leaves the HUD's buttons and the scene takes the
    // platform input.
    static void giveInputToScene();
    // The battle scene's interaction flag, which the map control reads.
    static void setSceneInteractionMode(bool active);

    // Every toggled button on the HUD's action bar whose tag differs goes off through its callback.
    void untoggleOthers(int32_t mode);
    void untoggleAllExcept(const std::vector<int32_t>& modes);

    // A refusal: the subtitle (tag 1) for 2 s, or the shop popup (never in local multiplayer); the keys are
    // kept for the tests below.
    void showPopup(const std::string& text);
    void showSubtitle(const std::string& text);

    // The texts of the popups shown, oldest first.
    const std::vector<std::string>& getShownPopups() const { return mShownPopups; }
    // The texts of the subtitles shown, oldest first.
    const std::vector<std::string>& getShownSubtitles() const { return mShownSubtitles; }

private:
    friend class GameSingleton<InteractionButtonHandler>;
    InteractionButtonHandler() = default;

    // Takes the sender and keeps the unit and button alive; a button toggled off goes to turnOff(button,
    // unit), one toggled on to turnOn(button, unit).
    template <typename TurnOn, typename TurnOff>
    static void dispatchPress(MenuButton* sender, TurnOn&& turnOn, TurnOff&& turnOff);
    template <typename TurnOn>
    static void dispatchPress(MenuButton* sender, TurnOn&& turnOn);
    // Pays the price from the unit's owner, grows the gold pot and reports the purchase.
    static void pay(Unit* unit, int32_t price, float goldPotShare, uint32_t purchaseType);
    void resupply(MenuButton* sender, bool full);
    // A one-shot button that announces itself (message 69) whether or not the price was paid; paid runs
    // between the payment and task 111.
    void announcedOneShot(MenuButtonToggleSprite* button, Unit* unit, int32_t price, uint32_t purchaseType,
                          const std::function<void()>& paid);

    std::vector<std::string> mShownPopups;
    std::vector<std::string> mShownSubtitles;
};

} // namespace kestrelmoor
