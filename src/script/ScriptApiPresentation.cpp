#include "src/script/ScriptApiPresentation.h"

#include "gannet/base/GNArray.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControllerManager.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/scenes/GameQueries.h"
#include "src/scenes/GameScene.h"
#include "src/script/ScriptApiHelpers.h"
#include "src/script/ScriptManager.h"
#include "src/units/Unit.h"

#include <vector>

namespace kestrelmoor {

namespace {

// Bodies of the functions that take no argument, or only a button, and act at once.
template <void (ScriptManager::*Act)()> int managerAction(lua_State* L) {
    checkManagerCall(L, {});
    (scriptManager()->*Act)();
    return returnNothing(L);
}

template <int32_t Id> int hudMessage(lua_State* L) {
    checkManagerCall(L, {});
    dispatchMessageNow(Id);
    return returnNothing(L);
}

template <int32_t Id> int hudButtonMessage(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    dispatchMessageNow(Id, readInt(L, 2));
    return returnNothing(L);
}

void sendMapTask(int32_t taskId, int32_t param1, int32_t param2) {
    if (HexMap* map = HexMap::currentMap) {
        TaskData task(taskId, param1, param2);
        map->sendTask(&task);
    }
}

// Map, camera and sound.

int revealFogOfWar(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean});
    scriptManager()->revealFogOfWar(readInt(L, 2), readInt(L, 3), readInt(L, 4), readBoolean(L, 5));
    return returnNothing(L);
}

int setAnimationSpeed(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    getGameContext()->setFloat("animation.speed", readFloat(L, 2));
    return returnNothing(L);
}

int getCurrentCameraPosition(lua_State* L) {
    checkManagerCall(L, {});
    HexMap* map = HexMap::currentMap;
    return returnObject(L, map ? map->getTileAtScreenCentre() : nullptr, "HexTile");
}

int getNearestFogArea(lua_State* L) {
    checkCall(L, "ScriptManager.getNearestFowArea",
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean});
    const std::vector<HexTile*> area =
        scriptManager()->getNearestFogArea(readInt(L, 2), readInt(L, 3), readInt(L, 4), readBoolean(L, 5));
    if (area.empty()) {
        return returnObject(L, nullptr, "GNArray");
    }
    gannet::GNArray* tiles = gannet::GNArray::create();
    for (HexTile* tile : area) {
        tiles->addObject(tile);
    }
    return returnObject(L, tiles, "GNArray");
}

int playSound(lua_State* L) {
    checkManagerCall(L, {kGNLuaString});
    SoundSystem::sharedInstance()->playSound(readString(L, 2));
    return returnNothing(L);
}

// Tile markers.

HexTile* mapTile(int32_t column, int32_t row) {
    HexMap* map = HexMap::currentMap;
    return map ? map->getTileAt(column, row) : nullptr;
}

// A marked enemy unit hiding under camouflage shows itself.
void showScriptMarker(int32_t column, int32_t row, float scale) {
    HexTile* tile = mapTile(column, row);
    if (!tile) {
        return;
    }
    tile->showMarkerAnimation(scale);
    for (Unit* unit : tile->getUnits()) {
        if (!unit || unit->getHealth() <= 0) {
            continue;
        }
        if (unit->isCamouflaged() && (!unit->getPlayer() || unit->getPlayer() != getLocalPlayer())) {
            TaskData reveal(kRevealTask, 1, 0);
            unit->sendTask(&reveal);
        }
        break;
    }
}

int showMarkerAt(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    showScriptMarker(readInt(L, 2), readInt(L, 3), 1.0f);
    return returnNothing(L);
}

int showScaledMarkerAt(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    showScriptMarker(readInt(L, 2), readInt(L, 3), readFloat(L, 4));
    return returnNothing(L);
}

int hideMarkerAt(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    if (HexTile* tile = mapTile(readInt(L, 2), readInt(L, 3))) {
        tile->hideMarkerAnimation();
    }
    return returnNothing(L);
}

int removeAllMarkers(lua_State* L) {
    checkManagerCall(L, {});
    if (HexMap* map = HexMap::currentMap) {
        for (int32_t column = 0; column < map->getWidth(); ++column) {
            for (int32_t row = 0; row < map->getHeight(); ++row) {
                if (HexTile* tile = map->getTileAt(column, row)) {
                    tile->hideMarkerAnimation();
                }
            }
        }
    }
    return returnNothing(L);
}

// Cutscenes, blocking, popups and subtitles.

int continueAfterCutscene(lua_State* L) {
    checkManagerCall(L, {kGNLuaString});
    scriptManager()->continueAfterCutscene(readString(L, 2));
    return returnNothing(L);
}

int blockUI(lua_State* L) {
    checkManagerCall(L, {kGNLuaBoolean});
    scriptManager()->blockUI(readBoolean(L, 2));
    return returnNothing(L);
}

int blockInteractionButton(lua_State* L) {
    checkCall(L, "ScriptManager.blockButton", {classTable("ScriptManager"), kGNLuaNumber});
    scriptManager()->blockInteractionButton(readInt(L, 2));
    return returnNothing(L);
}

int unblockInteractionButton(lua_State* L) {
    checkCall(L, "ScriptManager.unblockButton", {classTable("ScriptManager"), kGNLuaNumber});
    scriptManager()->unblockInteractionButton(readInt(L, 2));
    return returnNothing(L);
}

int addPopupTextParameter(lua_State* L) {
    checkManagerCall(L, {kGNLuaString, kGNLuaString});
    scriptManager()->addPopupTextParameter(readString(L, 2), readString(L, 3));
    return returnNothing(L);
}

int displayPopup(lua_State* L) {
    checkManagerCall(L, {kGNLuaString, kGNLuaString, kGNLuaString});
    scriptManager()->displayPopup(readString(L, 2), readString(L, 3), readString(L, 4));
    return returnNothing(L);
}

// Positions 3 and 4 are not looked at.
int displaySubtitle(lua_State* L) {
    checkManagerCall(L, {kGNLuaString}, endCheckAt(5));
    scriptManager()->displaySubtitle(readString(L, 2));
    return returnNothing(L);
}

int dismissSubtitle(lua_State* L) {
    checkManagerCall(L, {}, endCheckAt(5));
    scriptManager()->dismissSubtitle();
    return returnNothing(L);
}

int displaySubtitleAutoWithCallback(lua_State* L) {
    checkManagerCall(L, {kGNLuaString, kGNLuaString});
    scriptManager()->displaySubtitleAuto(readString(L, 2), readString(L, 3), 0, nullptr);
    return returnNothing(L);
}

int displaySubtitleAutoEx(lua_State* L) {
    checkManagerCall(L, {kGNLuaString, kGNLuaBoolean});
    const std::string key = readString(L, 2);
    const bool wait = readBoolean(L, 3);
    const int32_t launchId = nextLaunchId();
    scriptManager()->displaySubtitleAuto(key, "", launchId, L);
    return returnLaunch(L, launchId, wait);
}

// Game controller.

int isControllerConnected(lua_State* L) {
    checkManagerCallClosedByBang(L, {});
    const ControllerManager* controllers = ControllerManager::peekSharedInstance();
    return returnBoolean(L, controllers && controllers->isControllerConnected());
}

int setControllerCursorEnabled(lua_State* L) {
    checkManagerCallClosedByBang(L, {kGNLuaBoolean});
    if (GameScene* scene = scriptManager()->getScene()) {
        scene->setControllerCursorEnabled(readBoolean(L, 2));
    }
    return returnNothing(L);
}

int setControllerCursorPosition(lua_State* L) {
    checkManagerCallClosedByBang(L, {kGNLuaNumber, kGNLuaNumber});
    if (GameScene* scene = scriptManager()->getScene()) {
        scene->selectTileAt(readInt(L, 2), readInt(L, 3));
    }
    return returnNothing(L);
}

int showControllerButtonAtTile(lua_State* L) {
    checkManagerCallClosedByBang(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    scriptManager()->showControllerButtonAtTile(readInt(L, 2), readInt(L, 3), readInt(L, 4), readFloat(L, 5));
    return returnNothing(L);
}

// Position 5 is not looked at.
int showControllerButtonAtUnit(lua_State* L) {
    checkManagerCallClosedByBang(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber}, endCheckAt(6));
    scriptManager()->showControllerButtonAtUnit(readInt(L, 2), readInt(L, 3), readFloat(L, 4));
    return returnNothing(L);
}

int hideControllerButton(lua_State* L) {
    checkManagerCallClosedByBang(L, {});
    scriptManager()->hideControllerButton();
    return returnNothing(L);
}

// Tutorial finger.

int showFingerAtTile(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    scriptManager()->showFingerAtTile(readInt(L, 2), readInt(L, 3), readFloat(L, 4));
    return returnNothing(L);
}

int showFingerAtUnit(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    scriptManager()->showFingerAtUnit(readInt(L, 2), readFloat(L, 3));
    return returnNothing(L);
}

int moveFingerToTile(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    scriptManager()->moveFingerToTile(readInt(L, 2), readInt(L, 3));
    return returnNothing(L);
}

int moveFingerToUnit(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    scriptManager()->moveFingerToUnit(readInt(L, 2));
    return returnNothing(L);
}

int loopFingerClicks(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    scriptManager()->loopFingerClicks(readFloat(L, 2));
    return returnNothing(L);
}

// Tiles that accept taps.

int disableAllTilesExcept(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    const int32_t column = readInt(L, 2);
    const int32_t row = readInt(L, 3);
    sendMapTask(kEnableAllTilesTask, 0, 0);
    sendMapTask(kEnableTileTask, column, row);
    return returnNothing(L);
}

int enableAdditionalTile(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    sendMapTask(kEnableTileTask, readInt(L, 2), readInt(L, 3));
    return returnNothing(L);
}

int enableAllTiles(lua_State* L) {
    checkManagerCall(L, {});
    sendMapTask(kEnableAllTilesTask, 0, 0);
    return returnNothing(L);
}

const ScriptApiRows kPresentationRows = {
    {"revealFogOfWar", revealFogOfWar},
    {"setAnimationSpeed", setAnimationSpeed},
    {"getCurrentCameraPosition", getCurrentCameraPosition},
    {"getNearestFogArea", getNearestFogArea},
    {"playSound", playSound},
    {"showMarkerAt", showMarkerAt},
    {"showScaledMarkerAt", showScaledMarkerAt},
    {"hideMarkerAt", hideMarkerAt},
    {"removeAllMarkers", removeAllMarkers},
    {"startCutscene", managerAction<&ScriptManager::startCutscene>},
    {"stopCutscene", managerAction<&ScriptManager::stopCutscene>},
    {"continueAfterCutscene", continueAfterCutscene},
    {"blockUI", blockUI},
    {"blockInteractionButton", blockInteractionButton},
    {"unblockInteractionButton", unblockInteractionButton},
    {"preparePopupText", managerAction<&ScriptManager::preparePopupText>},
    {"addPopupTextParameter", addPopupTextParameter},
    {"displayPopup", displayPopup},
    {"displaySubtitle", displaySubtitle},
    {"dismissSubtitle", dismissSubtitle},
    {"displaySubtitleAutoWithCallback", displaySubtitleAutoWithCallback},
    {"displaySubtitleAutoEx", displaySubtitleAutoEx},
    {"enableEndTurnButton", hudMessage<kEnableEndTurnEvent>},
    {"disableEndTurnButton", hudMessage<kDisableEndTurnEvent>},
    {"enableSkipCutsceneButton", hudMessage<kEnableSkipCutsceneEvent>},
    {"disableSkipCutsceneButton", hudMessage<kDisableSkipCutsceneEvent>},
    {"enableSkipReplayButton", hudMessage<kEnableSkipReplayEvent>},
    {"disableSkipReplayButton", hudMessage<kDisableSkipReplayEvent>},
    {"enableInteractionButton", hudButtonMessage<kEnableInteractionButtonEvent>},
    {"disableInteractionButton", hudButtonMessage<kDisableInteractionButtonEvent>},
    {"enableAllInteractionButtons", hudMessage<kEnableEveryInteractionButtonEvent>},
    {"disableAllInteractionButtons", hudMessage<kDisableEveryInteractionButtonEvent>},
    {"startHighlightingInteractionButton", hudButtonMessage<kHighlightInteractionButtonEvent>},
    {"stopHighlightingInteractionButton", hudButtonMessage<kStopHighlightingInteractionButtonEvent>},
    {"startHighlightingEndTurnButton", hudMessage<kHighlightEndTurnEvent>},
    {"stopHighlightingEndTurnButton", hudMessage<kStopHighlightingEndTurnEvent>},
    {"isControllerConnected", isControllerConnected},
    {"setControllerCursorEnabled", setControllerCursorEnabled},
    {"setControllerCursorPosition", setControllerCursorPosition},
    {"showControllerButtonAtTile", showControllerButtonAtTile},
    {"showControllerButtonAtUnit", showControllerButtonAtUnit},
    {"hideControllerButton", hideControllerButton},
    {"showFingerAtTile", showFingerAtTile},
    {"showFingerAtUnit", showFingerAtUnit},
    {"moveFingerToTile", moveFingerToTile},
    {"moveFingerToUnit", moveFingerToUnit},
    {"clickFinger", managerAction<&ScriptManager::clickFinger>},
    {"loopFingerClicks", loopFingerClicks},
    {"stopFingerClicks", managerAction<&ScriptManager::stopFingerClicks>},
    {"hideFinger", managerAction<&ScriptManager::hideFinger>},
    {"disableAllTilesExcept", disableAllTilesExcept},
    {"enableAdditionalTile", enableAdditionalTile},
    {"enableAllTiles", enableAllTiles},
};

} // namespace

void registerScriptApiPresentation(lua_State* L) {
    addScriptApiFunctions(L, "ScriptManager", kPresentationRows);
}

} // namespace kestrelmoor
