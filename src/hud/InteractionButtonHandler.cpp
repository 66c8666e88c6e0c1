#include "src/hud/InteractionButtonHandler.h"

#include "service/l10n/Language.h"
#include "src/hud/GlobalHud.h"
#include "src/menus/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/hud/InteractionButton.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameQueries.h"
#include "src/scenes/GameScene.h"
#include "src/services/AnalyticsEvents.h"
#include "src/units/Unit.h"
#include "src/units/DetectMineComponent.h"
#include "src/units/DisarmMineComponent.h"
#include "src/units/MinelayerComponent.h"
#include "src/units/SonarComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/UnitCamouflage.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/units/UnitSupplyable.h"

#include <string>

namespace kestrelmoor {

namespace {

constexpr int32_t kSilentRunMode = 9;
constexpr int32_t kGoldPotShare = 90;
constexpr int32_t kLocalMultiplayer = 1;
const char* const kOutOfGold = "T_POPUP_OUT_OF_GOLD";
const char* const kOutOfGoldForResupply = "T_POPUP_OUT_OF_GOLD_RESUPPLY";

void sendTask(Unit* unit, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
    TaskData task(id, param1, param2);
    unit->sendTask(&task);
}

void dispatchMode(int32_t id, int32_t mode, Unit* unit) {
    UnitMessage message(id, mode, 0, unit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

} // namespace

bool InteractionButtonHandler::takeSender(MenuButton* sender, MenuButtonToggleSprite** button, Unit** unit) {
    *button = dynamic_cast<MenuButtonToggleSprite*>(sender);
    *unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    return *button && *unit;
}

void InteractionButtonHandler::turnedOff(MenuButtonToggleSprite* button, Unit* unit) {
    const int32_t mode = button->getTag();
    sendTask(unit, kButtonOffTask, mode);
    unit->getContext()->setInt("unit.interactionmode", -1);
    dispatchMode(kInteractionModeLeftEvent, mode, unit);
}

void InteractionButtonHandler::turnedOn(MenuButtonToggleSprite* button, Unit* unit) {
    const int32_t mode = button->getTag();
    sendTask(unit, kButtonOnTask, mode);
    unit->getContext()->setInt("unit.interactionmode", mode);
    dispatchMode(kInteractionModeEnteredEvent, mode, unit);
}

template <typename TurnOn>
void InteractionButtonHandler::whenTurnedOn(MenuButton* sender, TurnOn&& turnOn) {
    MenuButtonToggleSprite* button = nullptr;
    Unit* unit = nullptr;
    if (!takeSender(sender, &button, &unit)) {
        return;
    }
    // What the tap sets off may release either of them.
    gannet::GNRetained<Unit> keepUnit(unit);
    gannet::GNRetained<MenuButtonToggleSprite> keepButton(button);
    if (!button->isToggled()) {
        turnedOff(button, unit);
        return;
    }
    turnOn(button, unit);
}

void InteractionButtonHandler::showPopup(const std::string& text) {
    mShownPopups.push_back(text);
    if (GlobalHud* hud = GameScene::getGlobalHud()) {
        hud->showVisitShopPopup(mvutil::Language::getString(text));
    }
}

void InteractionButtonHandler::showSubtitle(const std::string& text) {
    mShownSubtitles.push_back(text);
}

bool InteractionButtonHandler::pay(Unit* unit, int32_t price, int32_t goldPotShare, uint32_t purchaseType) {
    Player* owner = unit->getPlayer();
    if (!owner || owner->getGold() + owner->getMatchGold() < price) {
        showPopup(kOutOfGold);
        return false;
    }
    owner->addGold(-price);
    GlobalHud* hud = GameScene::getGlobalHud();
    if (goldPotShare > 0 && hud && hud->getScene()) {
        hud->getScene()->addToGoldPot(static_cast<float>(goldPotShare));
    }
    const int32_t gameMode = getGameContext()->getInt("game.mode");
    trackPurchaseEvent(price, purchaseType, gameMode, -1);
    if (gameMode != kLocalMultiplayer && owner == getLocalPlayer()) {
        PlayerProfile::sharedInstance()->reportGoldSpent(price);
    }
    return true;
}

void InteractionButtonHandler::onModeButton(MenuButton* sender) {
    whenTurnedOn(sender, turnedOn);
}

void InteractionButtonHandler::onCamouflageButton(MenuButton* sender) {
    whenTurnedOn(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        if (!pay(unit, kCamouflagePrice, kGoldPotShare, kPurchaseCamouflage)) {
            button->setToggled(false);
            return;
        }
        turnedOn(button, unit);
        // The camouflage runs in full once chosen: the button goes off again at once.
        button->activate();
    });
}

void InteractionButtonHandler::onFortifyButton(MenuButton* sender) {
    whenTurnedOn(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        const int32_t mode = button->getTag();
        if (pay(unit, kFortifyPrice, 0, kPurchaseFortify)) {
            sendTask(unit, kFortifyTask);
            sendTask(unit, kButtonOnTask, mode);
            unit->getContext()->setInt("unit.interactionmode", mode);
        }
        dispatchMode(kInteractionModeEnteredEvent, mode, unit);
        button->activate();
    });
}

void InteractionButtonHandler::onSilentRunButton(MenuButton* sender) {
    MenuButtonToggleSprite* button = nullptr;
    Unit* unit = nullptr;
    if (!takeSender(sender, &button, &unit)) {
        return;
    }
    UnitCamouflage* camouflage = unit->getCamouflageComponent();
    if (!camouflage) {
        return;
    }
    camouflage->setModeActive(!camouflage->isCamouflageModeActive());
    sendTask(unit, kMovementRangeTask, -1);
    sendTask(unit, kSilentRunToggledTask, camouflage->isCamouflageModeActive() ? 1 : 0);
}

void InteractionButtonHandler::onPaidSilentRunButton(MenuButton* sender) {
    MenuButtonToggleSprite* button = nullptr;
    Unit* unit = nullptr;
    if (!takeSender(sender, &button, &unit)) {
        return;
    }
    gannet::GNRetained<Unit> keepUnit(unit);
    if (!button->isToggled()) {
        sendTask(unit, kButtonOffTask, kSilentRunMode);
        return;
    }
    if (!pay(unit, kSilentRunPrice, kGoldPotShare, kPurchaseHideFromSonar)) {
        button->setToggled(false);
        return;
    }
    UnitCamouflage* camouflage = unit->getCamouflageComponent();
    if (camouflage && camouflage->isSilentRunAvailable()) {
        camouflage->setSilentRunPaid(true);
        Message bought(kSilentRunBoughtEvent, 0, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&bought);
    }
    sendTask(unit, kButtonOnTask, kSilentRunMode);
    dispatchMode(kUnitButtonsChangedEvent, kSilentRunMode, unit);
    dispatchMode(kInteractionModeEnteredEvent, kSilentRunMode, unit);
}

namespace {

int32_t countMines(const Player* owner) {
    int32_t mines = 0;
    for (const Unit* unit : owner ? owner->getUnits() : std::vector<Unit*>()) {
        if (unit->getMineComponent() && ++mines >= MinelayerComponent::kMineLimit) {
            break;
        }
    }
    return mines;
}

// The text that says why the unit cannot lay a mine now, empty when it can.
std::string mineLayingRefusal(Unit* unit, MinelayerComponent* layer) {
    if (!layer->canLayMine()) {
        return "T_TILE_INVALID";
    }
    const int32_t price = layer->getMinePrice();
    if (layer->paysWithAmmo()) {
        AttackHandlerComponent* handler = unit->getAttackHandler();
        return handler && handler->getAmmo() >= price ? std::string() : "T_INSUFFICIENT_AMMO";
    }
    SupplyComponent* supply = unit->getSupplyComponent();
    return supply && supply->getSupplyLoad() >= price ? std::string() : "T_INSUFFICIENT_RESSOURCE";
}

} // namespace

void InteractionButtonHandler::onMineLayingButton(MenuButton* sender) {
    whenTurnedOn(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        if (countMines(unit->getPlayer()) >= MinelayerComponent::kMineLimit) {
            showSubtitle("T_MULTIPLAYER_LIMIT_REACHED");
            button->activate();
            return;
        }
        MinelayerComponent* layer = unit->getMinelayerComponent();
        const std::string refusal =
            layer && layer->hasPayer() ? mineLayingRefusal(unit, layer) : "T_TILE_INVALID";
        if (!refusal.empty()) {
            showSubtitle(refusal);
            button->setToggled(false);
            return;
        }
        turnedOn(button, unit);
    });
}

void InteractionButtonHandler::onMineDetectionButton(MenuButton* sender) {
    whenTurnedOn(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        DetectMineComponent* detector = unit->getDetectMineComponent();
        if (!detector || !pay(unit, detector->getDetectCost(), 0, kPurchaseDetectMine)) {
            dispatchMode(kInteractionModeEnteredEvent, DetectMineComponent::kMode, unit);
            button->setToggled(false);
            turnedOff(button, unit);
            return;
        }
        turnedOn(button, unit);
        button->activate();
    });
}

void InteractionButtonHandler::onSonarButton(MenuButton* sender) {
    whenTurnedOn(sender, [this](MenuButtonToggleSprite* button, Unit* unit) {
        SonarComponent* sonar = unit->getSonarComponent();
        if (!sonar || !pay(unit, sonar->getSonarCost(), 0, kPurchaseRadar)) {
            button->setToggled(false);
            return;
        }
        turnedOn(button, unit);
        button->activate();
    });
}

void InteractionButtonHandler::onMineDisarmingButton(MenuButton* sender) {
    whenTurnedOn(sender, [](MenuButtonToggleSprite* button, Unit* unit) {
        DisarmMineComponent* disarmer = unit->getDisarmMineComponent();
        Player* owner = unit->getPlayer();
        if (!disarmer || !owner || owner->getGold() + owner->getMatchGold() < disarmer->getDisarmCost() ||
            !disarmer->markMines(true)) {
            button->setToggled(false);
            return;
        }
        turnedOn(button, unit);
    });
}

void InteractionButtonHandler::onResupplyButton(MenuButton* sender, bool full) {
    whenTurnedOn(sender, [this, full](MenuButtonToggleSprite* button, Unit* unit) {
        const int32_t price = full ? unit->getFullResupplyPrice() : unit->getResupplyPrice();
        Player* owner = unit->getPlayer();
        const int32_t gameMode = getGameContext()->getInt("game.mode");
        if (!owner || owner->getGold() + owner->getMatchGold() < price) {
            if (gameMode != kLocalMultiplayer) {
                showPopup(kOutOfGoldForResupply);
            }
        } else {
            const int32_t mode = button->getTag();
            if (full) {
                unit->supplyFully();
            } else {
                unit->supplyOnce();
            }
            UnitInteractionTaskData effect(kResuppliedTask, unit, nullptr);
            unit->sendTask(&effect);
            sendTask(unit, kUnitPlacedTask);
            sendTask(unit, kMovementRangeTask, -1);
            owner->addGold(-price);
            GlobalHud* hud = GameScene::getGlobalHud();
            if (hud && hud->getScene()) {
                hud->getScene()->addToGoldPot(static_cast<float>(price) * 0.9f);
            }
            trackPurchaseEvent(price, full ? kPurchaseInstantSupplyFull : kPurchaseInstantSupplySingle, gameMode, -1);
            if (gameMode != kLocalMultiplayer && owner == getLocalPlayer()) {
                PlayerProfile::sharedInstance()->reportGoldSpent(price);
            }
            sendTask(unit, kButtonOnTask, mode);
            dispatchMode(kPaidResupplyEvent, full ? 1 : 0, unit);
            if (!full) {
                dispatchMode(kInteractionModeEnteredEvent, mode, unit);
            }
            unit->getContext()->setInt("unit.interactionmode", mode);
        }
        if (gannet::GNLabelAtlas* label =
                dynamic_cast<gannet::GNLabelAtlas*>(button->getChildByTag(InteractionButton::kPriceLabelTag))) {
            label->setString(std::to_string(price).c_str());
        }
        // One-shot: the button goes off again at once.
        button->activate();
    });
}

} // namespace kestrelmoor
