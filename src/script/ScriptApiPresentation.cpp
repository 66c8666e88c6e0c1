/*
 * Gives mission scripts their hold on what the player sees and hears: camera, fog, sounds, tile
 * markers, cutscenes, subtitles, HUD buttons, controller cursor and tutorial finger. Every body
 * checks its arguments first, then passes the request on by one of a few routes: a message for the
 * HUD, a task or direct call on the current map, the battle's scene, or the script manager.
 * Requests that find no map or scene mostly do nothing, without an error. Bodies that go through
 * the script manager count on one running. Functions that map straight onto a manager method have
 * no body here and appear only in the row table.
 */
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
#include "src/scenes/GameScene.h"
#include "src/script/ScriptApiBinder.h"
#include "src/script/ScriptApiHelpers.h"
#include "src/script/ScriptManager.h"
#include "src/units/GameQueries.h"
#include "src/units/Unit.h"

#include <vector>

namespace kestrelmoor {

namespace {

// Bodies of the functions that take no argument, or only a button, and tell the HUD.
template <int32_t Id> int hudMessage(lua_State* L) {
    // An empty list still checks two things: the class table at position 1 and that nothing
    // follows at position 2.
    checkManagerCall(L, {});
    dispatchMessageNow(Id);
    return returnNothing(L);
}

// The message id is fixed at compile time, so each row is a function of its own; the button number
// travels as the message's parameter.
template <int32_t Id> int hudButtonMessage(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    dispatchMessageNow(Id, readInt(L, 2));
    return returnNothing(L);
}

void sendMapTask(int32_t taskId, int32_t param1, int32_t param2) {
    // Without a current map the task is dropped. It lives on this stack frame, so the map must not
    // keep the pointer.
    if (HexMap* map = HexMap::currentMap) {
        TaskData task(taskId, param1, param2);
        map->sendTask(&task);
    }
}

// Map, camera and sound.

int setAnimationSpeed(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    // The speed is left in the game context under this key, not handed to any running animation
    // here.
    getGameContext()->setFloat("animation.speed", readFloat(L, 2));
    return returnNothing(L);
}

int getCurrentCameraPosition(lua_State* L) {
    checkManagerCall(L, {});
    HexMap* map = HexMap::currentMap;
    // Nil when there is no current map.
    return returnObject(L, map ? map->getTileAtScreenCentre() : nullptr, "HexTile");
}

int getNearestFogArea(lua_State* L) {
    // checkCall with an explicit class table stands in for checkManagerCall because the message
    // carries a fixed name that differs from the Lua one.
    checkCall(L, "ScriptManager.getNearestFowArea",
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean});
    // Each reader takes its own position and pops nothing, so the order in which C++ evaluates
    // them does not matter.
    const std::vector<HexTile*> area =
        scriptManager()->getNearestFogArea(readInt(L, 2), readInt(L, 3), readInt(L, 4), readBoolean(L, 5));
    // Scripts get nil, not an empty array, when no area is found, so they must test for nil before
    // using the result.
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
    // Null without a map; the marker functions treat that the same as having no tile to mark.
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
        // A unit without an owner counts as foreign. It has its own test because comparing two
        // nulls would call it the local player's when there is no local player.
        if (unit->isCamouflaged() && (!unit->getPlayer() || unit->getPlayer() != getLocalPlayer())) {
            TaskData reveal(kRevealTask, 1, 0);
            unit->sendTask(&reveal);
        }
        // Only the first living unit is considered, whether or not it was revealed; the ones
        // skipped above are null or dead.
        break;
    }
}

int showMarkerAt(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    // The plain marker is the scaled one at factor 1.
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
    // A position without a tile is passed over without an error.
    if (HexTile* tile = mapTile(readInt(L, 2), readInt(L, 3))) {
        tile->hideMarkerAnimation();
    }
    return returnNothing(L);
}

int removeAllMarkers(lua_State* L) {
    checkManagerCall(L, {});
    if (HexMap* map = HexMap::currentMap) {
        // No list of marked tiles is kept here, so the whole map is swept: a map of 40 by 30 means
        // 1200 lookups. Positions without a tile are skipped.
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

int blockInteractionButton(lua_State* L) {
    // The message uses the shorter name blockButton, so the check is spelled out with the class
    // table at position 1 and the button at 2.
    checkCall(L, "ScriptManager.blockButton", {classTable("ScriptManager"), kGNLuaNumber});
    // Blocking goes through the script manager, while disableInteractionButton sends the HUD a
    // message; the two are separate routes, and this call does not send that message itself.
    scriptManager()->blockInteractionButton(readInt(L, 2));
    return returnNothing(L);
}

int unblockInteractionButton(lua_State* L) {
    checkCall(L, "ScriptManager.unblockButton", {classTable("ScriptManager"), kGNLuaNumber});
    scriptManager()->unblockInteractionButton(readInt(L, 2));
    return returnNothing(L);
}

int displaySubtitleAutoWithCallback(lua_State* L) {
    checkManagerCall(L, {kGNLuaString, kGNLuaString});
    // No launch id is taken here: 0 and a null Lua state are passed instead. Ids from nextLaunchId
    // start at 2, so 0 is not mistaken for the first of them.
    scriptManager()->displaySubtitleAuto(readString(L, 2), readString(L, 3), 0, nullptr);
    return returnNothing(L);
}

int displaySubtitleAutoEx(lua_State* L) {
    checkManagerCall(L, {kGNLuaString, kGNLuaBoolean});
    const std::string key = readString(L, 2);
    const bool wait = readBoolean(L, 3);
    // Taken after the check, so a call refused for its arguments uses up no id.
    const int32_t launchId = nextLaunchId();
    // The subtitle is started before returnLaunch, because a waiting call yields there and nothing
    // after it would run. The second text is empty, in the place where
    // displaySubtitleAutoWithCallback passes the script's.
    scriptManager()->displaySubtitleAuto(key, "", launchId, L);
    return returnLaunch(L, launchId, wait);
}

// Game controller.

int isControllerConnected(lua_State* L) {
    checkManagerCallClosedByBang(L, {});
    // Having no controller manager is answered as not connected.
    const ControllerManager* controllers = ControllerManager::peekSharedInstance();
    return returnBoolean(L, controllers && controllers->isControllerConnected());
}

int setControllerCursorEnabled(lua_State* L) {
    checkManagerCallClosedByBang(L, {kGNLuaBoolean});
    // The arguments are checked even when there is no scene; the request is then dropped without
    // an error.
    if (GameScene* scene = scriptManager()->getScene()) {
        scene->setControllerCursorEnabled(readBoolean(L, 2));
    }
    return returnNothing(L);
}

int setControllerCursorPosition(lua_State* L) {
    checkManagerCallClosedByBang(L, {kGNLuaNumber, kGNLuaNumber});
    if (GameScene* scene = scriptManager()->getScene()) {
        // The cursor is placed by selecting the tile in the scene.
        scene->selectTileAt(readInt(L, 2), readInt(L, 3));
    }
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
    // Sends the task for this one tile alone and leaves the other tiles unmentioned, so calls can
    // follow one another to name several.
    sendMapTask(kEnableTileTask, readInt(L, 2), readInt(L, 3));
    return returnNothing(L);
}

int enableAllTiles(lua_State* L) {
    checkManagerCall(L, {});
    // This task concerns the whole map, so both parameters are 0.
    sendMapTask(kEnableAllTilesTask, 0, 0);
    return returnNothing(L);
}

// Rows with bound or boundClosedByBang name a ScriptManager method directly; the others use the
// bodies above, which reach the map, scene or HUD or need a message or arguments of their own. The
// HUD rows come mostly in pairs that undo each other and differ only in the message id, so a new
// pair needs two ids and no new body.
const ScriptApiRows kPresentationRows = {
    {"revealFogOfWar", bound<&ScriptManager::revealFogOfWar>},
    {"setAnimationSpeed", setAnimationSpeed},
    {"getCurrentCameraPosition", getCurrentCameraPosition},
    {"getNearestFogArea", getNearestFogArea},
    {"playSound", playSound},
    {"showMarkerAt", showMarkerAt},
    {"showScaledMarkerAt", showScaledMarkerAt},
    {"hideMarkerAt", hideMarkerAt},
    {"removeAllMarkers", removeAllMarkers},
    {"startCutscene", bound<&ScriptManager::startCutscene>},
    {"stopCutscene", bound<&ScriptManager::stopCutscene>},
    {"continueAfterCutscene", bound<&ScriptManager::continueAfterCutscene>},
    {"blockUI", bound<&ScriptManager::blockUI>},
    {"blockInteractionButton", blockInteractionButton},
    {"unblockInteractionButton", unblockInteractionButton},
    {"preparePopupText", bound<&ScriptManager::preparePopupText>},
    {"addPopupTextParameter", bound<&ScriptManager::addPopupTextParameter>},
    {"displayPopup", bound<&ScriptManager::displayPopup>},
    // Positions 3 and 4 of these two are not looked at.
    {"displaySubtitle", bound<&ScriptManager::displaySubtitle, 5>},
    {"dismissSubtitle", bound<&ScriptManager::dismissSubtitle, 5>},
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
    {"showControllerButtonAtTile", boundClosedByBang<&ScriptManager::showControllerButtonAtTile>},
    // Position 5 is not looked at.
    {"showControllerButtonAtUnit", boundClosedByBang<&ScriptManager::showControllerButtonAtUnit, 6>},
    {"hideControllerButton", boundClosedByBang<&ScriptManager::hideControllerButton>},
    {"showFingerAtTile", bound<&ScriptManager::showFingerAtTile>},
    {"showFingerAtUnit", bound<&ScriptManager::showFingerAtUnit>},
    {"moveFingerToTile", bound<&ScriptManager::moveFingerToTile>},
    {"moveFingerToUnit", bound<&ScriptManager::moveFingerToUnit>},
    {"clickFinger", bound<&ScriptManager::clickFinger>},
    {"loopFingerClicks", bound<&ScriptManager::loopFingerClicks>},
    {"stopFingerClicks", bound<&ScriptManager::stopFingerClicks>},
    {"hideFinger", bound<&ScriptManager::hideFinger>},
    {"disableAllTilesExcept", disableAllTilesExcept},
    {"enableAdditionalTile", enableAdditionalTile},
    {"enableAllTiles", enableAllTiles},
};

} // namespace

void registerScriptApiPresentation(lua_State* L) {
    // All the rows go into the ScriptManager table, the same one the checks expect at position 1,
    // so scripts call them with a colon.
    addScriptApiFunctions(L, "ScriptManager", kPresentationRows);
}

} // namespace kestrelmoor
