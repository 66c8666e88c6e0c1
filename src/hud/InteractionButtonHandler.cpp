/*
 * Turns taps on the selected unit's interaction buttons into tasks, messages and payments. The
 * button callbacks go through dispatchPress, which looks up the selection and picks the on or off
 * half from the button's new state. The on half usually switches the other buttons off, checks a
 * price or another condition and ends in turnedOn; the off half defaults to turnedOff. One-shot
 * presses and several refusals call activate() on their own button, which re-enters the same
 * callback in the off state, so the off task and message follow while the on half is still
 * running.
 */
#include "src/hud/InteractionButtonHandler.h"

#include "gannet/label_nodes/GNLabelAtlas.h"
#include "service/l10n/Language.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/Subtitle.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/BuilderComponent.h"
#include "src/units/DetectMineComponent.h"
#include "src/units/DisarmMineComponent.h"
#include "src/units/GameQueries.h"
#include "src/units/MinelayerComponent.h"
#include "src/units/SonarComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransformComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/IBattleScene.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace kestrelmoor {

namespace {

constexpr int32_t kRefusalSubtitleTag = 1;
// An absolute amount of gold: the two purchases that use it cost 100 each, and 90 of that goes to
// the pot.
constexpr float kGoldPotShare = 90.0f;
// A factor, unlike the constant above: resupply multiplies it by the price, so a price of 50 adds
// 45 to the pot.
constexpr float kResupplyGoldPotShare = 0.9f;
// Reaches showTooltip as the button id, not as a style argument.
constexpr int kAttackTooltipStyle = 3;
const char* const kOutOfGold = "T_POPUP_OUT_OF_GOLD";
const char* const kOutOfGoldForResupply = "T_POPUP_OUT_OF_GOLD_RESUPPLY";

void dispatchUnitMessage(int32_t id, int32_t param1, Unit* unit) {
    UnitMessage message(id, param1, 0, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// The first and second int of tasks 111 and 112 for a mode: a build option names its template apart.
std::pair<int32_t, int32_t> taskParamsOf(int32_t mode) {
    // Tags from the builder's base up to, but not including, the transform base are split: with
    // bases 2000 and 3000, tag 2005 gives {2000, 5}, while 3001 stays {3001, 0}.
    if (mode >= BuilderComponent::kModeBase && mode < TransformComponent::kModeBase) {
        return {BuilderComponent::kModeBase, mode - BuilderComponent::kModeBase};
    }
    return {mode, 0};
}

void setMode(Unit* unit, int32_t mode) {
    unit->getContext()->setInt("unit.interactionmode", mode);
}

// Zero for a unit without an owner, so a positive price is refused, while a price of zero still
// passes and pay() then does nothing.
int32_t totalGold(const Unit* unit) {
    const Player* owner = unit->getPlayer();
    return owner ? owner->getTotalGold() : 0;
}

// The task goes out before the mode is stored and the message after it, so message listeners can
// read the new mode. onRotateButton stores the mode beforehand so that the task finds it too.
void enterMode(Unit* unit, int32_t mode) {
    const auto [first, second] = taskParamsOf(mode);
    TaskData::send(unit, kButtonOnTask, first, second);
    setMode(unit, mode);
    InteractionButtonHandler::setSceneInteractionMode(true);
    dispatchUnitMessage(kInteractionModeEnteredEvent, mode, unit);
}

// The common success of a button switched on.
void turnedOn(MenuButtonToggleSprite* button, Unit* unit) {
    InteractionButtonHandler::giveInputToScene();
    enterMode(unit, button->getTag());
}

// The common path of a button switched off.
void turnedOff(MenuButtonToggleSprite* button, Unit* unit) {
    const int32_t mode = button->getTag();
    const auto [first, second] = taskParamsOf(mode);
    TaskData::send(unit, kButtonOffTask, first, second);
    // -1 stands for no mode. It is stored before the message goes out, so listeners must take the
    // mode that was left from the message.
    setMode(unit, -1);
    dispatchUnitMessage(kInteractionModeLeftEvent, mode, unit);
}

void showTooltipOf(const char* key, int buttonId, const Unit* unit) {
    const std::string text = mvutil::Language::getString(key);
    GlobalHud* hud = GlobalHud::current();
    if (hud && !text.empty()) {
        hud->showTooltip(text, buttonId, unit->getId());
    }
}

bool ownedByActivePlayerAndSelected(const Unit* unit) {
    // The owner test comes first so that an ownerless unit cannot match an unset active player.
    return unit->getPlayer() && unit->getPlayer() == getGameContext()->getObject("active.player") &&
           unit == getGameContext()->getObject("active.selection");
}

// Counts the owner's units that carry a mine component, stopping at the limit.
int32_t countMines(const Player* owner) {
    int32_t mines = 0;
    if (!owner) {
        return mines;
    }
    for (const Unit* unit : owner->getUnits()) {
        // The count rises only for units with a mine component and the loop ends at the limit, so
        // the result is capped: it tells whether the limit is reached, not by how much it is
        // exceeded.
        if (unit->getMineComponent() && ++mines >= MinelayerComponent::kMineLimit) {
            break;
        }
    }
    return mines;
}

// The text that says why the unit cannot lay a mine now, empty when it can.
std::string mineLayingRefusal(Unit* unit, MinelayerComponent* layer) {
    const int32_t price = layer ? layer->getMinePrice() : 0;
    const bool noTile = layer && !layer->canLayMine();
    SupplyComponent* supply = unit->getSupplyComponent();
    // A unit without a supply component is not held to be short of supply, just as one without an
    // attack handler counts as having the ammo.
    const bool lacksSupply = layer && supply && supply->getSupplyLoad() < price;
    AttackHandlerComponent* handler = unit->getAttackHandler();
    const bool hasAmmo = !handler || handler->getAmmo() >= price;
    const bool usesAmmo = layer && layer->paysWithAmmo();
    // Only the resource the layer pays with counts: at a price of 10, with a supply load of 4 and
    // 12 ammo, a layer that pays with ammo may lay and one that pays with supply is refused.
    if (!((usesAmmo && !hasAmmo) || (lacksSupply && !usesAmmo) || noTile)) {
        return std::string();
    }
    if (noTile) {
        return "T_TILE_INVALID";
    }
    return lacksSupply && !usesAmmo ? "T_INSUFFICIENT_RESSOURCE" : "T_INSUFFICIENT_AMMO";
}

} // namespace

void InteractionButtonHandler::giveInputToScene() {
    GlobalHud* hud = GlobalHud::current();
    if (!hud) {
        return;
    }
    hud->deactivateControlHandler();
    if (IBattleScene* scene = hud->getScene()) {
        scene->addInputDelegate();
        scene->setInputDelegateActive(true);
    }
}

void InteractionButtonHandler::setSceneInteractionMode(bool active) {
    if (GlobalHud* hud = GlobalHud::current(); hud && hud->getScene()) {
        hud->getScene()->setInteractionModeActive(active);
    }
}

template <typename TurnOn, typename TurnOff>
void InteractionButtonHandler::dispatchPress(MenuButton* sender, TurnOn&& turnOn, TurnOff&& turnOff) {
    auto* button = dynamic_cast<MenuButtonToggleSprite*>(sender);
    // Looked up afresh on each press, the re-entry from a callback's own activate() included, so
    // the press acts on whichever unit is selected at that moment.
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    if (!button || !unit) {
        return;
    }
    // What the tap sets off may release either of them.
    gannet::GNRetained<Unit> keepUnit(unit);
    gannet::GNRetained<MenuButtonToggleSprite> keepButton(button);
    // The button has already flipped when its callback runs, so this is the new state, not the one
    // before the tap.
    if (button->isToggled()) {
        turnOn(button, unit);
    } else {
        turnOff(button, unit);
    }
}

template <typename TurnOn>
void InteractionButtonHandler::dispatchPress(MenuButton* sender, TurnOn&& turnOn) {
    dispatchPress(sender, std::forward<TurnOn>(turnOn), turnedOff);
}

void InteractionButtonHandler::showPopup(const std::string& text) {
    if (getGameContext()->getInt("game.mode") == kLocalMultiplayer) {
        return;
    }
    mShownPopups.push_back(text);
    if (GlobalHud* hud = GlobalHud::current()) {
        hud->showVisitShopPopup(mvutil::Language::getString(text));
    }
}

void InteractionButtonHandler::showSubtitle(const std::string& text) {
    // The key is kept first, so it is recorded even when a missing HUD or an empty translation
    // keeps the subtitle from showing.
    mShownSubtitles.push_back(text);
    GlobalHud* hud = GlobalHud::current();
    const std::string shown = mvutil::Language::getString(text);
    if (!hud || shown.empty()) {
        return;
    }
    hud->showSubtitleText(shown, 0, 2.0f, 0.0f);
    if (Subtitle* subtitle = hud->getSubtitle()) {
        subtitle->setTag(kRefusalSubtitleTag);
    }
}

// Charges without checking the balance; callers compare the price with the owner's gold first. A
// share of 0 leaves the pot alone. The purchase event goes out whatever the game mode, while the
// profile counts only the local player's spending outside local multiplayer.
void InteractionButtonHandler::pay(Unit* unit, int32_t price, float goldPotShare, uint32_t purchaseType) {
    Player* owner = unit->getPlayer();
    if (!owner) {
        return;
    }
    owner->addGold(-price);
    GlobalHud* hud = GlobalHud::current();
    if (goldPotShare > 0.0f && hud && hud->getScene()) {
        hud->getScene()->addToGoldPot(goldPotShare);
    }
    const int32_t gameMode = getGameContext()->getInt("game.mode");
    trackPurchaseEvent(price, purchaseType, gameMode, -1);
    if (gameMode != kLocalMultiplayer && owner == getLocalPlayer()) {
        PlayerProfile::sharedInstance()->reportGoldSpent(price);
    }
}

void InteractionButtonHandler::untoggleAllExcept(const std::vector<int32_t>& modes) {
    // The buttons are gathered and retained before the first is activated, since a callback may
    // change the action bar or release a button.
    std::vector<gannet::GNRetained<MenuButtonToggleSprite>> buttons;
    if (GlobalHud* hud = GlobalHud::current()) {
        for (MenuButton* button : hud->getActionBarButtons()) {
            if (auto* toggle = dynamic_cast<MenuButtonToggleSprite*>(button)) {
                buttons.emplace_back(toggle);
            }
        }
    }
    for (const auto& button : buttons) {
        // The state is read at each button's turn: activating one that an earlier callback had
        // already switched off would switch it on again.
        if (button->isToggled() && std::find(modes.begin(), modes.end(), button->getTag()) == modes.end()) {
            button->activate();
        }
    }
}

void InteractionButtonHandler::untoggleOthers(int32_t mode) {
    untoggleAllExcept({mode});
}

// Runs the on half and, through the final activate(), the off half in one press. With 100 gold and
// a price of 100 the order is payment, paid(), on task, mode and message, then off task, mode -1
// and the left message. With 99 gold the popup replaces the steps up to the mode, and the rest
// still follows.
void InteractionButtonHandler::announcedOneShot(MenuButtonToggleSprite* button, Unit* unit, int32_t price,
                                                uint32_t purchaseType, const std::function<void()>& paid) {
    const int32_t mode = button->getTag();
    untoggleOthers(mode);
    if (totalGold(unit) >= price) {
        pay(unit, price, 0.0f, purchaseType);
        paid();
        TaskData::send(unit, kButtonOnTask, mode);
        setMode(unit, mode);
    } else {
        showPopup(kOutOfGold);
    }
    dispatchUnitMessage(kInteractionModeEnteredEvent, mode, unit);
    button->activate();
}

void InteractionButtonHandler::onFortifyButton(MenuButton* sender) {
    dispatchPress(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        announcedOneShot(button, unit, kFortifyPrice, kPurchaseFortify, [unit] { TaskData::send(unit, kFortifyTask); });
    });
}

void InteractionButtonHandler::onCamouflageButton(MenuButton* sender) {
    dispatchPress(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        untoggleOthers(button->getTag());
        if (totalGold(unit) >= kCamouflagePrice) {
            pay(unit, kCamouflagePrice, kGoldPotShare, kPurchaseCamouflage);
            turnedOn(button, unit);
        } else {
            showPopup(kOutOfGold);
        }
        // Runs after a refusal too: the tap has already switched the button on, and this switches
        // it off through the callback, which puts the stored mode back to -1.
        button->activate();
    });
}

void InteractionButtonHandler::onAttackSelectButton(MenuButton* sender) {
    auto hasAttack = [](Unit* unit) { return unit->getAttackFor(nullptr) != nullptr; };
    dispatchPress(
        sender,
        [this, hasAttack](MenuButtonToggleSprite* button, Unit* unit) {
            if (!hasAttack(unit)) {
                return;
            }
            untoggleAllExcept({kAttackSelectMode, kSilentRunMode});
            showTooltipOf("T_INTERACTIVE_BUTTON_ATTACK_SELECT", kAttackTooltipStyle, unit);
            if (AttackHandlerComponent* handler = unit->getAttackHandler()) {
                // Set before the tasks go out; onSilentRunButton also reads this flag to decide
                // whether it may send the movement range task.
                handler->setAttackMode(true);
            }
            if (ownedByActivePlayerAndSelected(unit)) {
                TaskData::send(unit, kMovementRangeTask, 0);
            }
            turnedOn(button, unit);
        },
        [hasAttack](MenuButtonToggleSprite* button, Unit* unit) {
            if (!hasAttack(unit)) {
                return;
            }
            AttackHandlerComponent* handler = unit->getAttackHandler();
            // The movement range is handed back only if attack mode is still on, so switching off
            // after something else ended that mode sends no range task.
            if (handler && handler->isAttackMode()) {
                handler->setAttackMode(false);
                if (ownedByActivePlayerAndSelected(unit)) {
                    TaskData::send(unit, kMovementRangeTask, 1);
                }
            }
            if (GlobalHud* hud = GlobalHud::current()) {
                hud->dismissTooltip();
            }
            TaskData::send(unit, kCancelInteractionTask);
            turnedOff(button, unit);
        });
}

void InteractionButtonHandler::onRotateButton(MenuButton* sender) {
    dispatchPress(
        sender,
        [this](MenuButtonToggleSprite* button, Unit* unit) {
            untoggleOthers(button->getTag());
            TaskData::send(unit, kMovementRangeTask, 0);
            // The steps of turnedOn are spelled out here because the mode has to be stored before
            // enterMode sends the on task; enterMode then stores the same value again.
            giveInputToScene();
            // The mode is in place before the components hear of it.
            setMode(unit, button->getTag());
            enterMode(unit, button->getTag());
        },
        [](MenuButtonToggleSprite* button, Unit* unit) {
            TaskData::send(unit, kMovementRangeTask, 1);
            turnedOff(button, unit);
        });
}

void InteractionButtonHandler::onSupplySelectButton(MenuButton* sender) {
    auto tooltip = [](Unit* unit) { showTooltipOf("T_INTERACTIVE_BUTTON_SELECT", kSupplySelectMode, unit); };
    dispatchPress(
        sender,
        [this, tooltip](MenuButtonToggleSprite* button, Unit* unit) {
            tooltip(unit);
            untoggleOthers(button->getTag());
            turnedOn(button, unit);
        },
        [tooltip](MenuButtonToggleSprite* button, Unit* unit) {
            tooltip(unit);
            turnedOff(button, unit);
        });
}

void InteractionButtonHandler::resupply(MenuButton* sender, bool full) {
    dispatchPress(sender, [this, full](MenuButtonToggleSprite* button, Unit* unit) {
        const int32_t mode = button->getTag();
        untoggleOthers(mode);
        // Read once, before supplying, so the amount checked, charged and written on the label is
        // the same even if supplying changes the unit's price.
        const int32_t price = full ? unit->getFullResupplyPrice() : unit->getResupplyPrice();
        if (totalGold(unit) >= price) {
            if (full) {
                unit->supplyFully();
            } else {
                unit->supplyOnce();
            }
            UnitInteractionTaskData effect(kResuppliedTask, unit, nullptr);
            unit->sendTask(&effect);
            TaskData::send(unit, kUnitPlacedTask);
            TaskData::send(unit, kMovementRangeTask, -1);
            pay(unit, price, static_cast<float>(price) * kResupplyGoldPotShare,
                full ? kPurchaseInstantSupplyFull : kPurchaseInstantSupplySingle);
            TaskData::send(unit, kButtonOnTask, mode);
            dispatchUnitMessage(kPaidResupplyEvent, full ? 1 : 0, unit);
            if (!full) {
                dispatchUnitMessage(kInteractionModeEnteredEvent, mode, unit);
            }
            setMode(unit, mode);
        } else {
            showPopup(kOutOfGoldForResupply);
        }
        if (auto* label = dynamic_cast<gannet::GNLabelAtlas*>(button->getChildByTag(InteractionButton::kPriceLabelTag))) {
            label->setString(std::to_string(price).c_str());
        }
        button->activate();
    });
}

void InteractionButtonHandler::onResupplyStepButton(MenuButton* sender) {
    resupply(sender, false);
}

void InteractionButtonHandler::onFullResupplyButton(MenuButton* sender) {
    resupply(sender, true);
}

void InteractionButtonHandler::onSonarButton(MenuButton* sender) {
    dispatchPress(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        untoggleOthers(button->getTag());
        SonarComponent* sonar = unit->getSonarComponent();
        const int32_t price = sonar ? sonar->getSonarCost() : 0;
        if (totalGold(unit) < price) {
            showPopup(kOutOfGold);
            // setToggled skips the callback, so a refused press sends neither the off task nor the
            // left message for this button.
            button->setToggled(false);
            return;
        }
        pay(unit, price, 0.0f, kPurchaseRadar);
        turnedOn(button, unit);
        button->activate();
    });
}

void InteractionButtonHandler::onDetectMinesButton(MenuButton* sender) {
    dispatchPress(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        DetectMineComponent* detector = unit->getDetectMineComponent();
        // announcedOneShot does not hand the input to the scene as turnedOn does, so the paid step
        // does it, and only after a payment.
        announcedOneShot(button, unit, detector ? detector->getDetectCost() : 0, kPurchaseDetectMine,
                         giveInputToScene);
    });
}

void InteractionButtonHandler::onSilentRunButton(MenuButton* sender) {
    // One handler serves both directions because the camouflage is flipped from its own state,
    // while the button's state only picks the message.
    auto press = [](MenuButtonToggleSprite* button, Unit* unit) {
        dispatchUnitMessage(button->isToggled() ? kInteractionModeEnteredEvent : kInteractionModeLeftEvent,
                            button->getTag(), unit);
        UnitCamouflage* camouflage = unit->getCamouflageComponent();
        if (camouflage) {
            camouflage->setModeActive(!camouflage->isCamouflageModeActive());
        }
        AttackHandlerComponent* handler = unit->getAttackHandler();
        // While a target is being chosen, the movement range stays as onAttackSelectButton set it.
        if (!(handler && handler->isAttackMode())) {
            TaskData::send(unit, kMovementRangeTask, -1);
        }
        // Read after the flip, so the task carries the new state; it is 0 without a camouflage
        // component.
        TaskData::send(unit, kSilentRunToggledTask, camouflage && camouflage->isCamouflageModeActive() ? 1 : 0);
    };
    dispatchPress(sender, press, press);
}

void InteractionButtonHandler::onPaidSilentRunButton(MenuButton* sender) {
    dispatchPress(
        sender,
        [this](MenuButtonToggleSprite* button, Unit* unit) {
            const int32_t mode = button->getTag();
            untoggleOthers(mode);
            if (totalGold(unit) < kSilentRunPrice) {
                showPopup(kOutOfGold);
                button->activate();
                return;
            }
            UnitCamouflage* camouflage = unit->getCamouflageComponent();
            if (camouflage && camouflage->isSilentRunAvailable()) {
                camouflage->setSilentRunPaid(true);
                Message bought(kSilentRunBoughtEvent, 0, 0);
                GameEventDispatcher::sharedInstance()->dispatchEvent(&bought);
            }
            pay(unit, kSilentRunPrice, kGoldPotShare, kPurchaseHideFromSonar);
            TaskData::send(unit, kButtonOnTask, mode);
            dispatchUnitMessage(kUnitButtonsChangedEvent, mode, unit);
            dispatchUnitMessage(kInteractionModeEnteredEvent, mode, unit);
        },
        [](MenuButtonToggleSprite* button, Unit* unit) {
            // The bought silent run stays: the mode is left as it is.
            dispatchUnitMessage(kInteractionModeLeftEvent, button->getTag(), unit);
            TaskData::send(unit, kButtonOffTask, button->getTag());
        });
}

void InteractionButtonHandler::onLayMinesButton(MenuButton* sender) {
    dispatchPress(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        untoggleOthers(button->getTag());
        MinelayerComponent* layer = unit->getMinelayerComponent();
        // The limit covers all the owner's units, not just this one, and is tested before the tile
        // and the price, so its subtitle wins.
        if (countMines(unit->getPlayer()) >= MinelayerComponent::kMineLimit) {
            showSubtitle("T_MULTIPLAYER_LIMIT_REACHED");
            button->activate();
            return;
        }
        const std::string refusal = mineLayingRefusal(unit, layer);
        if (!refusal.empty()) {
            showSubtitle(refusal);
            // Goes off without the callback here, whereas the limit above uses activate() and so
            // sends the off task and message.
            button->setToggled(false);
            return;
        }
        turnedOn(button, unit);
    });
}

void InteractionButtonHandler::onClearMinesButton(MenuButton* sender) {
    dispatchPress(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        untoggleOthers(button->getTag());
        if (DisarmMineComponent* disarmer = unit->getDisarmMineComponent()) {
            // Gold earned in the match does not count here.
            const Player* owner = unit->getPlayer();
            // With a cost of 50, 40 gold brought in and 30 earned, the press is refused, though
            // totalGold would give 70. An ownerless unit is refused as well.
            const bool goldShort = !owner || owner->getGold() < disarmer->getDisarmCost();
            if (goldShort || !disarmer->markMines(false)) {
                button->setToggled(false);
                return;
            }
        }
        turnedOn(button, unit);
    });
}

void InteractionButtonHandler::onTransformButton(MenuButton* sender) {
    dispatchPress(
        sender,
        [this](MenuButtonToggleSprite* button, Unit* unit) {
            untoggleOthers(button->getTag());
            // The tag carries the index: 3002 asks for transformation 2. A missing one is refused
            // with the same popup as missing gold.
            TransformComponent* transform =
                unit->getTransformComponent(button->getTag() - TransformComponent::kModeBase);
            if (!transform || totalGold(unit) < transform->getGoldCost()) {
                showPopup(kOutOfGold);
                button->activate();
                return;
            }
            turnedOn(button, unit);
        },
        [](MenuButtonToggleSprite* button, Unit* unit) {
            // A target chosen on the way is dropped first.
            TaskData::send(unit, kCancelInteractionTask);
            turnedOff(button, unit);
        });
}

void InteractionButtonHandler::onBuildButton(MenuButton* sender) {
    dispatchPress(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        untoggleOthers(button->getTag());
        const int32_t templateId = button->getTag() - BuilderComponent::kModeBase;
        BuilderComponent* builder = unit->getBuilderComponent();
        SupplyComponent* supply = unit->getSupplyComponent();
        // The order guards the later tests: getSupplyCost is reached only with a builder that can
        // build the template. At a cost of 50, a load of 49 is refused and 50 passes; a unit
        // without a supply component is refused whatever the cost.
        const char* refusal = !builder || !builder->canBuild(templateId) ? "T_SUBTITLE_REINFORCMENT"
                              : !supply || supply->getSupplyLoad() < builder->getSupplyCost(templateId)
                                  ? "T_INSUFFICIENT_RESSOURCE"
                                  : nullptr;
        if (refusal) {
            showSubtitle(refusal);
            button->activate();
            return;
        }
        turnedOn(button, unit);
    });
}

} // namespace kestrelmoor
